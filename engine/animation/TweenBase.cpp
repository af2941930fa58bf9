#include "engine/animation/TweenBase.h"

#include "engine/animation/Group.h"
#include "engine/animation/Tweener.h"

#include <utility>

namespace vn {

std::vector<TweenBase*> removedTweens;

namespace {

// Frees what the last sweep did not reach. Defined after removedTweens, so it is
// destroyed before the list.
struct FinalSweep {
    FinalSweep() = default;
    FinalSweep(const FinalSweep&) = delete;
    FinalSweep& operator=(const FinalSweep&) = delete;
    ~FinalSweep() { deleteRemovedTweens(); }
} finalSweep;

} // namespace

void deleteRemovedTweens() {
    // Index loop: a destructor that stopped another tween would append to the list.
    for (std::size_t i = 0; i < removedTweens.size(); ++i) {
        delete removedTweens[i];
    }
    removedTweens.clear();
}

void TweenBase::play(Tweener* tweener, int tag) {
    if (tweener == nullptr) {
        stop();
        return;
    }
    if (!inTweener) {
        inTweener = true;
        tweener->add(this);
    }
    this->tag = tag;
    this->tweener = tweener;
    reset(true);
}

void TweenBase::reset(bool) {}

bool TweenBase::stop() {
    if (!stopped) {
        stopped = true;
        removedTweens.push_back(this);
    }
    return tweener != nullptr && tweener->remove(this);
}

void TweenBase::tick(float) {}

void TweenBase::forgetTarget(const void* object) {
    if (target != nullptr && static_cast<const void*>(target) == object) {
        target = nullptr;
        targetGone = true;
    }
}

TweenBase::Instant::Instant(Function function, void* user, SkipFrames skip)
    : function(std::move(function)), skipFrames(skip) {
    target = static_cast<Node*>(user);
}

void TweenBase::Instant::tick(float) {
    if (skipFrames >= 1) {
        --skipFrames;
        return;
    }
    // A call for an object that was destroyed meanwhile is not made.
    if (!targetGone) {
        function(target);
    }
    // The function may have stopped this call's group, and with it this call
    // (a removeSelf that destroys the node the group runs on): the group is over.
    if (stopped) {
        return;
    }
    if (parent != nullptr) {
        parent->next();
    } else {
        stop();
    }
}

} // namespace vn
