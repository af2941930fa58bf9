/*
 * Converts colours between 8-bit RGB and HSV and blends two colours. All three functions produce
 * alpha 255, and results are truncated to whole channel values rather than rounded.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace vn {

Color::HSV Color::toHSV() const {
    const float red = r / 255.0f;
    const float green = g / 255.0f;
    const float blue = b / 255.0f;
    const float max = std::max({red, green, blue});
    const float min = std::min({red, green, blue});
    const float delta = max - min;

    // Example (255, 128, 0): max 1, min 0, delta 1, so saturation is 1, value is 1 and hue is 60 ×
    // 0.502 ≈ 30.1.
    HSV hsv{0.0f, max == 0.0f ? 0.0f : delta / max, max};
    // Greys, black included, have no hue. They leave it at 0 and skip the division by a zero
    // delta.
    if (max == min) {
        return hsv;
    }
    if (max == red) {
        // fmod keeps the sign, so magenta-ish reds come out slightly negative.
        hsv.hue = 60.0f * std::fmod((green - blue) / delta, 6.0f);
    } else if (max == green) {
        hsv.hue = 60.0f * ((blue - red) / delta + 2.0f);
    } else {
        hsv.hue = 60.0f * ((red - green) / delta + 4.0f);
    }
    return hsv;
}

Color Color::fromHSV(float hue, float saturation, float value) {
    const float k = hue / 60.0f;
    // The sector is the 60-degree slice the hue falls in, and f is the position inside it. For hue
    // 90, k is 1.5, giving sector 1 and f 0.5.
    const int sector = static_cast<int>(k);
    const float f = k - sector;
    const float p = (1.0f - saturation) * value;
    const float q = (1.0f - f * saturation) * value;
    const float t = (1.0f - (1.0f - f) * saturation) * value;

    float red = p;
    float green = p;
    float blue = p;
    switch (sector) {
    case 0:
        red = value;
        green = t;
        break;
    case 1:
        red = q;
        green = value;
        break;
    case 2:
        green = value;
        blue = t;
        break;
    case 3:
        green = q;
        blue = value;
        break;
    case 4:
        red = t;
        blue = value;
        break;
    case 5:
        red = value;
        blue = q;
        break;
    default:
        break;
    }
    // Truncates, so a value of 0.999 becomes 254, not 255.
    const auto channel = [](float x) {
        return static_cast<std::uint8_t>(static_cast<int>(x * 255.0f));
    };
    return {channel(red), channel(green), channel(blue), 255};
}

Color Color::merge(Color a, Color b, float t) {
    // std::clamp passes NaN through unchanged, so NaN is replaced before clamping.
    if (std::isnan(t)) {
        t = 1.0f;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const auto mix = [t](std::uint8_t x, std::uint8_t y) {
        // Example: a.r 200, b.r 100 and t 0.25 give 200 × 0.75 + 100 × 0.25 = 175.
        return static_cast<std::uint8_t>(static_cast<int>(x * (1.0f - t) + y * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

} // namespace vn
