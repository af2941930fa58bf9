#include "engine/render/detail/FramebufferFit.h"

#include <gtest/gtest.h>

namespace {

using vn::Rect;
using vn::Vector2;
using vn::detail::fitToFramebuffer;
using Viewport = Rect<std::uint16_t>;

TEST(FramebufferFitTest, TheLogicalWindowFillsTheFramebufferAsFarAsItsShapeAllows) {
    const struct {
        const char* what;
        Vector2<int> window;
        Vector2<int> framebuffer;
        int divisor;
        Viewport viewport;
        double scale;
    } cases[] = {
        {"the framebuffer the window was made for", {1440, 900}, {1440, 900}, 1,
         {0, 0, 1440, 900}, 1.0},
        {"high-DPI: an odd last row and column are left out", {960, 540}, {1921, 1081}, 2,
         {0, 0, 1920, 1080}, 2.0},
        {"a Retina window moved to a screen of scale 1", {2880, 1800}, {1440, 900}, 1,
         {0, 0, 1440, 900}, 0.5},
        {"and on to a screen of scale 2", {1440, 900}, {2880, 1800}, 1, {0, 0, 2880, 1800}, 2.0},
        {"high-DPI on a screen of scale 1", {1440, 900}, {1440, 900}, 2, {0, 0, 1440, 900}, 1.0},
        {"taller: bars above and below", {1600, 900}, {1600, 1200}, 1, {0, 150, 1600, 900}, 1.0},
        {"wider: bars beside it, rounded", {1600, 900}, {3200, 1000}, 1, {711, 0, 1778, 1000},
         1000.0 / 900.0},
        {"no window: the whole framebuffer", {0, 0}, {800, 600}, 1, {0, 0, 800, 600}, 1.0},
        {"no framebuffer", {800, 600}, {0, 0}, 2, {0, 0, 0, 0}, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vn::detail::FramebufferFit fit = fitToFramebuffer(c.window, c.framebuffer, c.divisor);
        EXPECT_EQ(fit.viewport, c.viewport);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
    }
}

TEST(FramebufferFitTest, PointsAndAreasMoveWithThePicture) {
    // A 1600 x 900 window shown in a framebuffer of half its size, and in one of another
    // shape, with bars above and below.
    const vn::detail::FramebufferFit half = fitToFramebuffer({1600, 900}, {800, 450}, 1);
    const vn::detail::FramebufferFit taller = fitToFramebuffer({1600, 900}, {1600, 1200}, 1);
    EXPECT_EQ(vn::detail::toLogicalWindow(half, 400.0, 225.0), (Vector2<float>(800.0f, 450.0f)));
    EXPECT_EQ(vn::detail::toLogicalWindow(taller, 10.0, 160.0), (Vector2<float>(10.0f, 10.0f)));
    // A point on a bar lies outside the window.
    EXPECT_LT(vn::detail::toLogicalWindow(taller, 10.0, 100.0).y, 0.0f);

    const Viewport letterbox{100, 50, 1400, 800};
    EXPECT_EQ(vn::detail::toFramebuffer(half, letterbox), (Viewport{50, 25, 700, 400}));
    EXPECT_EQ(vn::detail::toFramebuffer(taller, letterbox), (Viewport{100, 200, 1400, 800}));
    // High-DPI, as the pass began: two pixels a logical pixel, exactly.
    const vn::detail::FramebufferFit twice = fitToFramebuffer({800, 450}, {1600, 900}, 2);
    EXPECT_EQ(vn::detail::toFramebuffer(twice, {80, 45, 640, 360}), (Viewport{160, 90, 1280, 720}));
    EXPECT_EQ(vn::detail::toLogicalWindow(twice, 1001.0, 501.0), (Vector2<float>(500.5f, 250.5f)));
}

} // namespace
