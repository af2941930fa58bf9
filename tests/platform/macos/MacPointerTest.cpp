// The pointer on a Retina screen: the windowing library gives its position in points, and
// the game's coordinates are the framebuffer's pixels, two a point there. The macOS build of
// the input callbacks (compiled into this test with the macOS branch on) multiplies by the
// window's content scale, here 2 from an X server of the test's own that says so (Xft.dpi
// 192, as a screen of twice the usual density).
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/detail/Callbacks.h"
#include "tests/support/WindowingSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

static_assert(VN_MACOS == 1, "the macOS branch of the callbacks is the one under test");

// Before the windowing library connects: it reads the screen's density once, at its start.
class TwiceDenseScreen : public testing::Environment {
public:
    void SetUp() override {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X server";
        const char resources[] = "Xft.dpi:\t192\n";
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(resources),
                        static_cast<int>(std::strlen(resources)));
        XCloseDisplay(display);
    }
};

testing::Environment* const screen = testing::AddGlobalTestEnvironment(new TwiceDenseScreen);
testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("MacPointerTest"));

TEST(MacPointerTest, ThePointerIsInPixelsAtContentScaleTwo) {
    const struct {
        bool highDpi;
        vn::Vector2<float> expected; // for the pointer at (100, 50) points
    } cases[] = {
        {false, {200.0f, 100.0f}},
        // Rendering at half size: half of the pixels.
        {true, {100.0f, 50.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highDpi ? "high-DPI mode" : "full size");
        vn::Core core;
        core.initializeWindow("Pointer", false, 0, {640, 400}, false);
        core.initialize("/MacPointerTest", 1.6f, 1.7777778f, c.highDpi, false, false, -1.0f, 1.0f,
                        10.0f, 10000.0f);
        ASSERT_FLOAT_EQ(core.getContentScale(), 2.0f) << "the screen's density was not taken";
        vn::Vector2<float> moved{-1.0f, -1.0f};
        core.getEventDispatcher()->mouseMoved.attach(&core, [&moved](vn::Vector2<float> at) {
            moved = at;
            return true;
        });
        vn::callbacks::mousePosition(core.getWindow(), 100.0, 50.0);
        EXPECT_EQ(moved, c.expected);
    }
}

} // namespace
