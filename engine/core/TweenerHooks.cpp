#include "engine/core/TweenerHooks.h"

namespace vn::detail {

void TweenerDeleter::operator()(Tweener* /*tweener*/) const {
    // createTweener makes no tweener yet, so there is never one to delete.
}

TweenerPointer createTweener(Core* /*core*/) {
    return nullptr;
}

void tickTweener(Tweener* /*tweener*/, float /*step*/) {}

void sweepStoppedTweens() {}

void stopTweens(Tweener* /*tweener*/, Object* /*target*/) {}

TweenBase* findTween(Tweener* /*tweener*/, const Node* /*target*/, int /*tag*/) {
    return nullptr;
}

void playTween(Tweener* /*tweener*/, TweenBase* /*tween*/, Node* /*target*/, int /*tag*/) {}

void stopTween(Tweener* /*tweener*/, Node* /*target*/, int /*tag*/) {}

void stopTweens(Tweener* /*tweener*/, Node* /*target*/, int /*tag*/) {}

} // namespace vn::detail
