/*
 * Builds calls and callback tweens with new and hands them back unplayed; once played, the engine
 * owns and frees them, and each factory only constructs.
 */
#include "engine/animation/Tweens.h"

#include <utility>

namespace vn::tweens {

TweenBase::Instant* call(std::function<void(void*)> function, void* user, SkipFrames skip) {
    return new TweenBase::Instant(std::move(function), user, skip);
}

TweenBase::Instant* removeSelf(Node* node, SkipFrames skip) {
    return new TweenBase::Instant(
        [](void* user) {
            auto* self = static_cast<Node*>(user);
            // A removeSelf made for a null node does nothing when reached, rather than asking a
            // missing node for its parent.
            if (self == nullptr) {
                return;
            }
            if (Node* parent = self->getParent()) {
                parent->detach(self, true, true);
            }
        },
        node, skip);
}

Tween<Callback>* tween(std::function<void(float)> callback, float from, float to, float duration,
                       ease::Function ease, int repeat, float delay, SkipFrames skip) {
    return new Tween<Callback>(std::move(callback), from, to, duration, ease, repeat, delay, skip);
}

} // namespace vn::tweens
