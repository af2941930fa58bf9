#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Transformation.h"
#include "engine/core/Vector.h"

#include <array>
#include <cmath>

// The arithmetic that sprites and quads share: texture coordinates of a rectangle,
// premultiplied vertex colours, and corners placed by a node's transformation.
//
// Corner order of a drawable's four vertices, in node-local coordinates with (w, h) the
// node size and y growing downwards; the index pattern draws (0, 1, 2) and (2, 3, 0):
//
//   3 (0, 0) ---- 2 (w, 0)
//     |         /   |
//     |      /      |
//   0 (0, h) ---- 1 (w, h)

namespace vn::detail {

// Texture coordinates normalised to 0..0x7FFF of the four corners that show rect (x, y
// from the top-left corner of the texture, in pixels) of a texture of textureSize
// pixels. v counts from the bottom edge (rows go bottom row first). A rotated frame of
// width w and height h occupies h x w pixels of its texture and is turned back by its
// corners; flipped mirrors horizontally (x) and vertically (y). Each term is truncated
// to an integer and the v subtraction wraps on 16 bits, so rectangles reaching outside
// the texture wrap rather than clamp. An empty texture size gives all zeros.
[[nodiscard]] std::array<Vector2<short>, 4>
textureCoordinates(Rect<int> rect, Vector2<float> textureSize, Vector2<bool> flipped, bool rotated);

// The vertex colour of a node colour under premultiplied alpha: red, green and blue
// times opacity, truncated; alpha the colour's alpha byte, or 0 when additive (with the
// premultiplied blend mode an alpha of 0 adds light).
[[nodiscard]] Color premultipliedColor(Color color, float opacity, bool additive);

// The point transformed by m (z only when is3D); x and y rounded to whole pixels, halves
// away from zero, unless subpixel. Inline: every drawn corner of every frame goes through it.
[[nodiscard]] inline Vector3<float> placeCorner(const Transformation& m, Vector2<float> point,
                                                bool is3D, bool subpixel) {
    Vector3<float> placed = multiply(m, point, is3D);
    if (!subpixel) {
        placed.x = std::round(placed.x);
        placed.y = std::round(placed.y);
    }
    return placed;
}

// The smallest box holding the points' x and y: (left, top, width, height). Coordinates
// that are NaN are passed over (as std::fmin and std::fmax do).
[[nodiscard]] Rect<float> boundingBox(const std::array<Vector3<float>, 4>& points);

} // namespace vn::detail
