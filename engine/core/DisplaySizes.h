#pragma once

#include "engine/core/System.h"
#include "engine/core/Vector.h"

namespace vn {

// The sizes a list of window sizes for one display is made from: the display's size and
// its usable part (vn::getCurrentVideoModes) and the window size of the settings.
struct DisplaySizes {
    Vector2<int> display;
    Vector2<int> usable;
    Vector2<int> window;
};

// True where the platform measures display sizes in screen points rather than pixels
// (macOS): there the sizes are scaled by the display's content scale
// (vn::getDisplayContentScale) before window sizes are compared with them.
#if VN_MACOS
inline constexpr bool displaySizesInPoints = true;
#else
inline constexpr bool displaySizesInPoints = false;
#endif

// Every size times contentScale, each component truncated towards zero. A scale that
// is not a positive number counts as 1 (the sizes come back as they were).
[[nodiscard]] DisplaySizes scaleDisplaySizes(const DisplaySizes& sizes, float contentScale);

} // namespace vn
