#pragma once

#include "engine/animation/Easing.h"
#include "engine/animation/Tween.h"
#include "engine/animation/TweenBase.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Node.h"

#include <functional>

namespace vn {

namespace detail {

// The node operations behind each property tween, called virtually.
inline float getOpacity(Node& node) {
    return node.getOpacity();
}
inline void setOpacity(Node& node, const float& value) {
    node.setOpacity(value);
}
inline Vector2<float> getPosition(Node& node) {
    return node.getPosition();
}
inline void setPosition(Node& node, const Vector2<float>& value) {
    node.setPosition(value);
}
inline float getRotation(Node& node) {
    return node.getRotation();
}
inline void setRotation(Node& node, const float& value) {
    node.setRotation(value);
}
inline Vector3<float> getRotation3D(Node& node) {
    return node.getRotation3D();
}
inline void setRotation3D(Node& node, const Vector3<float>& value) {
    node.setRotation3D(value);
}
inline Vector2<float> getScale(Node& node) {
    return node.getScale();
}
inline void setScale(Node& node, const Vector2<float>& value) {
    node.setScale(value);
}
inline Vector2<float> getSkew(Node& node) {
    return node.getSkew();
}
inline void setSkew(Node& node, const Vector2<float>& value) {
    node.setSkew(value);
}
inline Color getColor(Node& node) {
    return node.getColor();
}
inline void setColor(Node& node, const Color& value) {
    node.setColor(value);
}

} // namespace detail

namespace tweens {

// Makes the tweens of one node property. A by tween adds value to the property, a
// to tween brings it to value; either lasts duration seconds along ease, runs
// 1 + repeat times (repeat -1: for ever), each time after delay seconds, and waits
// skip frames first. Nothing runs until the tween is played (Node::play, or as a
// member of a played group). The tween belongs to the engine from then on.
template <typename P>
struct PropertyTweens {
    using Value = typename P::Value;
    using Type = Tween<P>;

    [[nodiscard]] static Type* by(Node* node, Value value, float duration, ease::Function ease,
                                  int repeat = 0, float delay = 0.0f,
                                  SkipFrames skip = SkipFrames()) {
        return new Type(node, TweenType::By, value, duration, ease, repeat, delay, skip);
    }

    [[nodiscard]] static Type* to(Node* node, Value value, float duration, ease::Function ease,
                                  int repeat = 0, float delay = 0.0f,
                                  SkipFrames skip = SkipFrames()) {
        return new Type(node, TweenType::To, value, duration, ease, repeat, delay, skip);
    }
};

// Opacity, 0 to 1.
using Fade = PropertyTweens<Property<float, detail::getOpacity, detail::setOpacity>>;
using Move = PropertyTweens<Property<Vector2<float>, detail::getPosition, detail::setPosition>>;
// The 2D rotation in degrees.
using Rotate = PropertyTweens<Property<float, detail::getRotation, detail::setRotation>>;
// Degrees about x, y and z.
using Rotate3D =
    PropertyTweens<Property<Vector3<float>, detail::getRotation3D, detail::setRotation3D>>;
using Scale = PropertyTweens<Property<Vector2<float>, detail::getScale, detail::setScale>>;
// Degrees about x and y.
using Skew = PropertyTweens<Property<Vector2<float>, detail::getSkew, detail::setSkew>>;
// Red, green and blue; the node keeps its own alpha.
using Tint = PropertyTweens<Property<Color, detail::getColor, detail::setColor>>;

// A call of function with user when it is reached, after skip frames.
[[nodiscard]] TweenBase::Instant* call(std::function<void(void*)> function, void* user,
                                       SkipFrames skip = SkipFrames());

// A call that detaches node from its parent (from both child lists) when it is
// reached, if it still has a parent; a pooled node is thereby released and
// destroyed.
[[nodiscard]] TweenBase::Instant* removeSelf(Node* node, SkipFrames skip = SkipFrames());

// A tween that calls callback with a value eased from from to to over duration
// seconds, ending with to exactly.
[[nodiscard]] Tween<Callback>* tween(std::function<void(float)> callback, float from, float to,
                                     float duration, ease::Function ease, int repeat = 0,
                                     float delay = 0.0f, SkipFrames skip = SkipFrames());

} // namespace tweens
} // namespace vn
