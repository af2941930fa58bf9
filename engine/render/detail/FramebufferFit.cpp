/*
 * Fits the fixed logical window into a framebuffer of any size and converts between the two
 * spaces. fitToFramebuffer picks either the exact integer multiple from the corner or a centred
 * viewport that keeps the window's aspect, together with its scale. toLogicalWindow and
 * toFramebuffer then read only that fit's viewport origin and scale, so they must be given a fit
 * made from the current framebuffer size.
 */
#include "engine/render/detail/FramebufferFit.h"

#include <algorithm>
#include <cmath>

namespace vn::detail {

namespace {

// Clamping to 0..65535 before narrowing keeps negative or oversized values from wrapping in the
// viewport's 16-bit fields.
std::uint16_t toViewport(long long value) {
    return static_cast<std::uint16_t>(std::clamp(value, 0LL, 0xFFFFLL));
}

} // namespace

FramebufferFit fitToFramebuffer(Vector2<int> window, Vector2<int> framebuffer, int divisor) {
    const int width = std::max(framebuffer.x, 0);
    const int height = std::max(framebuffer.y, 0);
    if (window.x <= 0 || window.y <= 0 || width == 0 || height == 0) {
        return {{0, 0, toViewport(width), toViewport(height)}, static_cast<double>(divisor)};
    }
    // Example: a 640x360 window in a 1281x720 framebuffer with divisor 2 gives 1281 / 2 = 640 and
    // 720 / 2 = 360, so the viewport is 1280x720 from the corner and the odd column stays outside.
    if (width / divisor == window.x && height / divisor == window.y) {
        return {{0, 0, toViewport(window.x * divisor), toViewport(window.y * divisor)},
                static_cast<double>(divisor)};
    }
    // Example: a 640x360 window in 1000x700 gives scale min(1.5625, 1.944) = 1.5625, a fitted
    // 1000x563 (562.5 rounded up), offset (0, 68).
    const double scale = std::min(static_cast<double>(width) / window.x,
                                  static_cast<double>(height) / window.y);
    // The min keeps a rounding up from reaching past the framebuffer.
    const long long fittedWidth = std::min<long long>(std::llround(window.x * scale), width);
    const long long fittedHeight = std::min<long long>(std::llround(window.y * scale), height);
    return {{toViewport((width - fittedWidth) / 2), toViewport((height - fittedHeight) / 2),
             toViewport(fittedWidth), toViewport(fittedHeight)},
            scale};
}

Vector2<float> toLogicalWindow(const FramebufferFit& fit, double x, double y) {
    return {static_cast<float>((x - fit.viewport.x) / fit.scale),
            static_cast<float>((y - fit.viewport.y) / fit.scale)};
}

Rect<std::uint16_t> toFramebuffer(const FramebufferFit& fit, const Rect<std::uint16_t>& area) {
    // Both edges rounded, so that neighbouring areas share their edge.
    const auto edge = [&fit](std::uint16_t origin, int logical) {
        return origin + std::llround(logical * fit.scale);
    };
    const long long left = edge(fit.viewport.x, area.x);
    const long long top = edge(fit.viewport.y, area.y);
    const long long right = edge(fit.viewport.x, area.x + area.width);
    const long long bottom = edge(fit.viewport.y, area.y + area.height);
    // Width and height are differences of rounded edges: at scale 1.5 an area at x 1, width 1
    // gives left 2 (1.5 rounded), right 3, width 1.
    return {toViewport(left), toViewport(top), toViewport(right - left), toViewport(bottom - top)};
}

} // namespace vn::detail
