#pragma once

#include "engine/core/System.h"
#include "engine/core/Vector.h"

namespace vn {

// The sizes of one display that window sizes are measured against: the display's size and
// its usable part (vn::getCurrentVideoModes).
struct DisplaySizes {
    Vector2<int> display;
    Vector2<int> usable;
};

// True where the platform measures displays and windows in screen points rather than
// pixels (macOS): there a display's sizes are scaled by its content scale
// (vn::getDisplayContentScale) to compare them with window sizes, which the game keeps in
// pixels, and a window of so many pixels is asked of the windowing library in points.
#if VN_MACOS
inline constexpr bool displaySizesInPoints = true;
#else
inline constexpr bool displaySizesInPoints = false;
#endif

// Both sizes times contentScale, each component truncated towards zero: points to pixels.
// A scale that is not a positive number counts as 1 (the sizes come back as they were).
[[nodiscard]] DisplaySizes scaleDisplaySizes(const DisplaySizes& sizes, float contentScale);

// A window size in pixels in the units of a display of that content scale: each component
// divided by contentScale, to the nearest whole unit. The inverse of the scaling above for
// every size that the scale divides (at scale 2, every even size); a scale that is not a
// positive number counts as 1.
[[nodiscard]] Vector2<int> toDisplayUnits(Vector2<int> pixels, float contentScale);

} // namespace vn
