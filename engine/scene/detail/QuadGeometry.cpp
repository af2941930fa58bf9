#include "engine/scene/detail/QuadGeometry.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vn::detail {

namespace {

// value truncated towards zero and wrapped to 16 bits. Values beyond any integer (and
// NaN) give 0 rather than an undefined conversion.
std::uint16_t truncate16(float value) {
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f) {
        return 0;
    }
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(value));
}

std::uint8_t scaled(std::uint8_t channel, float opacity) {
    const float value = static_cast<float>(channel) * opacity;
    return value > 0.0f ? static_cast<std::uint8_t>(value < 255.0f ? value : 255.0f) : 0;
}

} // namespace

std::array<Vector2<short>, 4> textureCoordinates(Rect<int> rect, Vector2<float> textureSize,
                                                 Vector2<bool> flipped, bool rotated) {
    const float tw = textureSize.x;
    const float th = textureSize.y;
    if (!(tw > 0.0f) || !(th > 0.0f)) {
        return {};
    }
    // The region of the texture the rectangle occupies.
    const std::int64_t width = rotated ? rect.height : rect.width;
    const std::int64_t height = rotated ? rect.width : rect.height;
    const std::int64_t x = rect.x;
    const std::int64_t y = rect.y;

    // Written as the products and quotients they are: the first term divides before it
    // scales, the second scales before it divides, which truncates differently.
    const std::uint16_t u0 =
        truncate16(static_cast<float>(x + (flipped.x ? width : 0)) / tw * 32767.0f);
    const std::uint16_t u1 =
        truncate16(static_cast<float>((x + (flipped.x ? 0 : width)) * 32767) / tw);
    const auto vA = static_cast<std::uint16_t>(
        0x7FFF - truncate16(static_cast<float>(y + (flipped.y ? height : 0)) / th * 32767.0f));
    const auto vB = static_cast<std::uint16_t>(
        0x7FFF - truncate16(static_cast<float>((y + (flipped.y ? 0 : height)) * 32767) / th));

    const auto corner = [](std::uint16_t u, std::uint16_t v) {
        return Vector2<short>(static_cast<short>(u), static_cast<short>(v));
    };
    if (rotated) {
        return {corner(u0, vA), corner(u0, vB), corner(u1, vB), corner(u1, vA)};
    }
    return {corner(u0, vB), corner(u1, vB), corner(u1, vA), corner(u0, vA)};
}

Color premultipliedColor(Color color, float opacity, bool additive) {
    return {scaled(color.r, opacity), scaled(color.g, opacity), scaled(color.b, opacity),
            additive ? std::uint8_t{0} : color.a};
}

Rect<float> boundingBox(const std::array<Vector3<float>, 4>& points) {
    // What std::fmin and std::fmax give, to the sign of a zero, without calls into the
    // maths library: a NaN is passed over, and of two equal values the bound is kept.
    const auto lower = [](float bound, float value) { return value < bound ? value : bound; };
    const auto upper = [](float bound, float value) { return value > bound ? value : bound; };
    float left = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::lowest();
    for (const Vector3<float>& point : points) {
        left = lower(left, point.x);
        top = lower(top, point.y);
        right = upper(right, point.x);
        bottom = upper(bottom, point.y);
    }
    return {left, top, right - left, bottom - top};
}

} // namespace vn::detail
