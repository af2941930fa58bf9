#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

#include <cstdint>

namespace vn::detail {

// Where the picture of the logical window goes in the window's framebuffer: the screen's
// view rectangle in framebuffer pixels and the framebuffer pixels a logical window pixel.
//
//   +----+---------------+----+  the framebuffer
//   |    |               |    |
//   |bar |   viewport    | bar|  the logical window scaled by `scale`, centred; the
//   |    |               |    |  bars (beside it, or above and below) stay black
//   +----+---------------+----+
//
// The logical window is fixed for a pass of the engine: the game lays everything out in
// it. The framebuffer is not: a window moved to a screen of another density (or whose
// screen changed its density) gets a framebuffer of another size under the same layout.
struct FramebufferFit {
    Rect<std::uint16_t> viewport;
    double scale = 1.0;

    bool operator==(const FramebufferFit&) const = default;
};

// The logical window of window.x x window.y logical pixels in a framebuffer of
// framebuffer.x x framebuffer.y pixels. divisor is the framebuffer pixels a logical pixel
// the window was made for (2 in high-DPI mode, else 1): a framebuffer that gives the window
// by integer division is that one, and holds the window at divisor pixels a logical pixel
// from its corner (a last odd row or column is left out). Any other framebuffer is filled
// as far as the window's aspect allows. An empty window or framebuffer keeps divisor pixels a
// logical pixel over the whole framebuffer.
[[nodiscard]] FramebufferFit fitToFramebuffer(Vector2<int> window, Vector2<int> framebuffer,
                                              int divisor);

// A point in framebuffer pixels as a point in logical window pixels under the fit (outside
// the viewport it lies outside the window).
[[nodiscard]] Vector2<float> toLogicalWindow(const FramebufferFit& fit, double x, double y);

// A rectangle in logical window pixels as the framebuffer pixels it covers under the fit.
[[nodiscard]] Rect<std::uint16_t> toFramebuffer(const FramebufferFit& fit,
                                                const Rect<std::uint16_t>& area);

} // namespace vn::detail
