#include "engine/animation/Tweener.h"

#include "engine/animation/TweenBase.h"
#include "engine/core/Core.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace vn {

namespace {

bool targets(const TweenBase* tween, const void* object) {
    // A node's address is that of its Object part, which is what an object's
    // destructor passes.
    return static_cast<const void*>(tween->getTarget()) == object;
}

} // namespace

Tweener::Tweener(Core* core) : core(core) {}

Tweener::~Tweener() {
    std::vector<TweenBase*> left;
    left.swap(tweens);
    for (TweenBase* tween : left) {
        tween->setTweener(nullptr);
    }
    // Tweens still running belong to nobody once the tweener is gone: hand them to
    // the sweep instead of leaking them.
    for (TweenBase* tween : left) {
        tween->stop();
    }
}

void Tweener::add(TweenBase* tween) {
    tweens.push_back(tween);
}

bool Tweener::remove(TweenBase* tween) {
    if (ticking) {
        tween->setRemoved(true);
        return false;
    }
    const auto found = std::find(tweens.begin(), tweens.end(), tween);
    if (found == tweens.end()) {
        return false;
    }
    *found = tweens.back();
    tweens.pop_back();
    return true;
}

bool Tweener::tick(float step) {
    // Ends the tick even when a tween throws (an empty callback function).
    struct EndOfTick {
        Tweener& tweener;
        ~EndOfTick() { tweener.endTick(); }
    } endOfTick{*this};

    ticking = true;
    // By index: tweens played during the tick append to the list and may move it.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenBase* tween = tweens[i];
        if (!tween->isRemoved()) {
            tween->tick(step);
        }
    }
    return true;
}

void Tweener::endTick() {
    for (std::size_t i = 0; i < tweens.size();) {
        TweenBase* tween = tweens[i];
        if (tween->isRemoved()) {
            tween->setRemoved(false);
            tweens[i] = tweens.back();
            tweens.pop_back();
        } else {
            ++i;
        }
    }
    ticking = false;
}

TweenBase* Tweener::get(const void* object, int tag) const {
    for (TweenBase* tween : tweens) {
        if (!tween->isStopped() && tween->getTag() == tag && targets(tween, object)) {
            return tween;
        }
    }
    return nullptr;
}

void Tweener::stop(const void* object, int tag) {
    if (TweenBase* tween = get(object, tag)) {
        tween->stop();
    }
}

template <typename Match>
void Tweener::stopMatching(Match match) {
    // Collected first: outside a tick every stop takes its tween out of the list.
    std::vector<TweenBase*> matching;
    for (TweenBase* tween : tweens) {
        if (!tween->isStopped() && match(tween)) {
            matching.push_back(tween);
        }
    }
    for (TweenBase* tween : matching) {
        tween->stop();
    }
}

void Tweener::stopAll(const void* object) {
    stopMatching([object](const TweenBase* tween) { return targets(tween, object); });
}

void Tweener::stopAll(const void* object, int tag) {
    stopMatching([object, tag](const TweenBase* tween) {
        return tween->getTag() == tag && targets(tween, object);
    });
}

void Tweener::forget(const void* object) {
    stopAll(object);
    for (TweenBase* tween : tweens) {
        if (!tween->isStopped()) {
            tween->forgetTarget(object);
        }
    }
}

namespace detail {

Tweener* tweenerOf(Node* node) {
    return node->getCore() != nullptr ? node->getCore()->getTweener() : nullptr;
}

} // namespace detail

} // namespace vn
