#include "engine/core/DisplaySizes.h"

#include <cmath>
#include <limits>

namespace vn {

namespace {

int scaled(int value, float scale) {
    const double result = std::trunc(static_cast<double>(value) * static_cast<double>(scale));
    // A size times a huge scale stays a size rather than overflowing.
    if (result >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (result <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(result);
}

Vector2<int> scaled(Vector2<int> size, float scale) {
    return {scaled(size.x, scale), scaled(size.y, scale)};
}

} // namespace

DisplaySizes scaleDisplaySizes(const DisplaySizes& sizes, float contentScale) {
    if (!(contentScale > 0.0f) || std::isinf(contentScale)) {
        return sizes;
    }
    return {scaled(sizes.display, contentScale), scaled(sizes.usable, contentScale),
            scaled(sizes.window, contentScale)};
}

} // namespace vn
