#pragma once

#include <cstdint>

namespace vn {

// Four 8-bit channels in the order red, green, blue, alpha.
struct Color {
    struct HSV {
        float hue;        // degrees; toHSV gives [-60, 300)
        float saturation; // 0..1
        float value;      // 0..1
    };

    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    // Opaque white.
    constexpr Color() = default;
    // Grey (grey, grey, grey) with the given alpha.
    constexpr Color(std::uint8_t grey, std::uint8_t alpha) : r(grey), g(grey), b(grey), a(alpha) {}
    constexpr Color(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}

    constexpr bool operator==(const Color&) const = default;

    // Packed as 0xRRGGBBAA.
    constexpr operator unsigned int() const {
        return (unsigned(r) << 24) | (unsigned(g) << 16) | (unsigned(b) << 8) | unsigned(a);
    }

    [[nodiscard]] HSV toHSV() const;
    // Opaque colour from hue (degrees), saturation and value (0..1). A hue outside
    // [0, 360) lands outside the six sectors and gives the grey (p, p, p).
    [[nodiscard]] static Color fromHSV(float hue, float saturation, float value);
    // a * (1 - t) + b * t per colour channel, truncated; t clamped to [0, 1] (NaN counts
    // as 1); alpha 255.
    [[nodiscard]] static Color merge(Color a, Color b, float t);
};

} // namespace vn
