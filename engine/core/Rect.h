#pragma once

#include "engine/core/Vector.h"

namespace vn {

// Axis-aligned rectangle: top-left corner (x, y) and its size. Used with int,
// float and unsigned short.
template <typename T>
struct Rect {
    T x{};
    T y{};
    T width{};
    T height{};

    constexpr Rect() = default;
    constexpr Rect(T x, T y, T width, T height) : x(x), y(y), width(width), height(height) {}

    constexpr bool operator==(const Rect&) const = default;

    // Strictly inside: a point on any edge is outside.
    [[nodiscard]] constexpr bool contains(const Vector2<T>& point) const {
        return x < point.x && point.x < x + width && y < point.y && point.y < y + height;
    }
};

} // namespace vn
