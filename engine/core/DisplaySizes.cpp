#include "engine/core/DisplaySizes.h"

#include <cmath>
#include <limits>

namespace vn {

namespace {

bool isUsableScale(float scale) {
    return scale > 0.0f && !std::isinf(scale);
}

// A size computed in double, kept within int rather than overflowing.
int toSize(double value) {
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

Vector2<int> scaled(Vector2<int> size, float scale) {
    const auto one = [scale](int value) {
        return toSize(std::trunc(static_cast<double>(value) * static_cast<double>(scale)));
    };
    return {one(size.x), one(size.y)};
}

} // namespace

DisplaySizes scaleDisplaySizes(const DisplaySizes& sizes, float contentScale) {
    if (!isUsableScale(contentScale)) {
        return sizes;
    }
    return {scaled(sizes.display, contentScale), scaled(sizes.usable, contentScale)};
}

Vector2<int> toDisplayUnits(Vector2<int> pixels, float contentScale) {
    if (!isUsableScale(contentScale)) {
        return pixels;
    }
    const auto one = [contentScale](int value) {
        return toSize(std::round(static_cast<double>(value) / static_cast<double>(contentScale)));
    };
    return {one(pixels.x), one(pixels.y)};
}

} // namespace vn
