#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <cstdint>

namespace vn {

// The vertex the GPU draws, 20 bytes, laid out as the renderer's vertex layout reads it:
//
//   bytes  0-3   color      r, g, b, a (normalised to 0..1)
//   bytes  4-15  position   x, y, z in the space of the draw's projection
//   bytes 16-19  texCoords  u, v as 0..0x7FFF for 0..1
//
// Texture coordinates count v from the bottom row of the texture (textures go bottom row
// first). Quads are four vertices drawn as the triangles (0, 1, 2) and (2, 3, 0).
struct Vertex {
    // White, at the origin, texture coordinates zero.
    constexpr Vertex() = default;
    constexpr Vertex(Color color, Vector3<float> position, Vector2<short> texCoords)
        : color(color), position(position), texCoords(texCoords) {}
    // z and the texture coordinates zero.
    constexpr Vertex(Color color, Vector2<float> position)
        : color(color), position(position.x, position.y, 0.0f) {}

    Color color;
    Vector3<float> position;
    Vector2<short> texCoords;
};

static_assert(sizeof(Vertex) == 20, "the vertex layout has a stride of 20 bytes");

} // namespace vn
