#pragma once

#include "engine/core/Color.h"

#include <cstdint>

namespace vn::detail {

// The arithmetic a property tween does on its value type: the change over the
// whole duration (delta), the value part way and the value at the end of a by
// tween. Floats and vectors use their own operators.
template <typename T>
struct TweenValue {
    using Delta = T;

    static Delta difference(const T& to, const T& from) { return to - from; }
    static Delta amount(const T& by) { return by; }
    static T at(const T& start, const Delta& delta, float progress) {
        return start + delta * progress;
    }
    static T end(const T& start, const Delta& delta) { return start + delta; }
};

// Colours change red, green and blue by signed amounts; each channel stays within
// [0, 255] and the alpha of a result is 255 (a node's colour keeps its own alpha).
template <>
struct TweenValue<Color> {
    struct Delta {
        int r = 0;
        int g = 0;
        int b = 0;
    };

    static Delta difference(const Color& to, const Color& from) {
        return {to.r - from.r, to.g - from.g, to.b - from.b};
    }
    static Delta amount(const Color& by) { return {by.r, by.g, by.b}; }
    static Color at(const Color& start, const Delta& delta, float progress) {
        return {channel(static_cast<float>(delta.r) * progress + static_cast<float>(start.r)),
                channel(static_cast<float>(delta.g) * progress + static_cast<float>(start.g)),
                channel(static_cast<float>(delta.b) * progress + static_cast<float>(start.b)), 255};
    }
    static Color end(const Color& start, const Delta& delta) {
        return {channel(static_cast<float>(start.r + delta.r)),
                channel(static_cast<float>(start.g + delta.g)),
                channel(static_cast<float>(start.b + delta.b)), 255};
    }

private:
    // Limited to [0, 255] and truncated; not-a-number (a curve divided by a zero
    // duration) gives 0 rather than an undefined conversion.
    static std::uint8_t channel(float value) {
        if (!(value > 0.0f)) {
            return 0;
        }
        if (value >= 255.0f) {
            return 255;
        }
        return static_cast<std::uint8_t>(value);
    }
};

} // namespace vn::detail
