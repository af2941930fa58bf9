#pragma once

#include "engine/core/Vector.h"

#include <array>
#include <cstddef>

// The corners of a screen-edge bar (side 0 top, 1 right, 2 bottom, 3 left) of that
// thickness, clockwise from the top left; the story scenes frame the view with four:
//
//   +----------------+   top: (0, 0) to (w, d); right and left run between the
//   |                |   top and bottom bars, a pixel into each, d wide
//   +----------------+
[[nodiscard]] inline std::array<vn::Vector2<float>, 4>
frameBar(std::size_t side, vn::Vector2<float> size, float thickness) {
    const float w = size.x;
    const float h = size.y;
    const float d = thickness;
    switch (side) {
    case 0:
        return {{{0.0f, 0.0f}, {w, 0.0f}, {w, d}, {0.0f, d}}};
    case 1:
        return {{{w - d, d - 1.0f}, {w, d - 1.0f}, {w, h - d + 1.0f}, {w - d, h - d + 1.0f}}};
    case 2:
        return {{{0.0f, h - d}, {w, h - d}, {w, h}, {0.0f, h}}};
    default:
        return {{{0.0f, d - 1.0f}, {d, d - 1.0f}, {d, h - d + 1.0f}, {0.0f, h - d + 1.0f}}};
    }
}
