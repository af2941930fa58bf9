#include "engine/core/detail/TweenerHooks.h"

#include "engine/animation/TweenBase.h"
#include "engine/animation/Tweener.h"
#include "engine/scene/Node.h"

namespace vn::detail {

void TweenerDeleter::operator()(Tweener* tweener) const {
    delete tweener;
}

TweenerPointer createTweener(Core* core) {
    return TweenerPointer(new Tweener(core));
}

void tickTweener(Tweener* tweener, float step) {
    if (tweener != nullptr) {
        tweener->tick(step);
    }
}

void sweepStoppedTweens() {
    deleteRemovedTweens();
}

void stopTweens(Tweener* tweener, Object* target) {
    if (tweener != nullptr) {
        tweener->stopAll(target);
    }
}

void forgetTweenTarget(Tweener* tweener, Object* target) {
    if (tweener != nullptr) {
        tweener->forget(target);
    }
}

TweenBase* findTween(Tweener* tweener, const Node* target, int tag) {
    return tweener != nullptr ? tweener->get(target, tag) : nullptr;
}

void playTween(Tweener* tweener, TweenBase* tween, Node* target, int tag) {
    if (tween == nullptr) {
        return;
    }
    tween->setTarget(target);
    // Without a tweener the tween cannot run: play stops it, so the sweep frees it.
    tween->play(tweener, tag);
}

void stopTween(Tweener* tweener, Node* target, int tag) {
    if (tweener != nullptr) {
        tweener->stop(target, tag);
    }
}

void stopTweens(Tweener* tweener, Node* target, int tag) {
    if (tweener != nullptr) {
        tweener->stopAll(target, tag);
    }
}

} // namespace vn::detail
