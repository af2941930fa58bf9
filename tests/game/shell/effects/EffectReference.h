#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The game's effects computed on the processor, fragment by fragment, from their
// formulas, to check what the GPU draws. Colours are linear, 0..1.
namespace reference {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

// An RGBA8 picture as textures hold it: rows from the bottom, 4 bytes a pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    Image(int width, int height)
        : width(width), height(height), bytes(std::size_t(width) * height * 4) {}

    // Channel c of texel (i, j), j counted from the bottom row.
    std::uint8_t& at(int i, int j, int c) { return bytes[(std::size_t(j) * width + i) * 4 + c]; }
    // The texel with indices clamped to the picture, as 0..1 values.
    [[nodiscard]] Vec4 texel(int i, int j) const;
    // What linear filtering with clamping to the edge reads at (u, v), v from the bottom.
    [[nodiscard]] Vec4 sample(Vec2 uv) const;
};

// What one fragment sees: its texture coordinates, its window position (origin at the
// bottom left, at the pixel centre) and its vertex colour.
struct Fragment {
    Vec2 uv;
    Vec2 position;
    Vec4 color;
};

// The colour-grading uniforms.
struct Grading {
    Vec4 curve; // colorCurve
    Vec4 shift; // colorShift
    Vec4 temp1; // colorTemp1
    Vec4 temp2; // colorTemp2
};

// alphaOnly: the black shadow blur; else the colour ("Flat") blur. axis 0 is u, 1 is v.
[[nodiscard]] Vec4 blur(const Image& texture, const Fragment& f, int axis, bool alphaOnly);
[[nodiscard]] Vec3 grade(Vec3 s, const Grading& g);
[[nodiscard]] Vec4 color(const Image& texture, const Fragment& f, const Grading& g);
// graded: the coloured variant.
[[nodiscard]] Vec4 aberration(const Image& texture, const Fragment& f, Vec4 curve, Vec4 properties,
                              const Grading* graded);
[[nodiscard]] Vec4 circleSaturation(const Image& texture, const Fragment& f, Vec4 center,
                                    Vec4 properties);
[[nodiscard]] Vec4 lighting(const Image& texture, const Fragment& f, Vec4 properties, float noise);
[[nodiscard]] Vec4 gamma(const Image& texture, const Fragment& f, Vec4 amount);
[[nodiscard]] Vec4 shadows(const Image& texture, const Fragment& f, Vec4 amount);
// outro: "OutroFixedShadows" with its properties; viewTexelY: 1 / the view's height.
[[nodiscard]] Vec4 fixedShadows(const Image& mask, const Image& light, const Fragment& f,
                                float viewTexelY, const Vec4* outro);
// viewTexel: 1 / the view's size.
[[nodiscard]] Vec4 sharpen(const Image& texture, const Fragment& f, Vec2 viewTexel);
[[nodiscard]] Vec4 sticker(const Image& texture, const Fragment& f);

} // namespace reference
