// The pointer on a Retina screen: the windowing library gives its position in points, and
// the game's coordinates are the framebuffer's pixels, two a point there. The macOS build of
// the input callbacks (compiled into this test with the macOS branch on) multiplies by the
// window's content scale, here 2 from an X server of the test's own that says so (Xft.dpi
// 192, as a screen of twice the usual density).
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/detail/Callbacks.h"
#include "engine/render/Renderer.h"
#include "platform/gpu/Gpu.h"
#include "tests/support/TwiceDenseScreen.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

static_assert(VN_MACOS == 1, "the macOS branch of the callbacks is the one under test");

testing::Environment* const screen =
    testing::AddGlobalTestEnvironment(new vn::test::TwiceDenseScreen);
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

// The window goes to a screen of scale 1 and back, as GLFW tells it: the content scale, then
// the framebuffer's new size, both from inside the event polling. The window keeps its size in
// points (320 x 200, a framebuffer of 640 x 400 at scale 2).
TEST(MacPointerTest, ThePointerAndThePictureFollowTheScreensScale) {
    const struct {
        bool highDpi;
        vn::Vector2<float> expected; // for the pointer at (100, 50) points, at every scale
    } cases[] = {
        {false, {200.0f, 100.0f}},
        {true, {100.0f, 50.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.highDpi ? "high-DPI mode" : "full size");
        vn::Core core;
        core.initializeWindow("Pointer", false, 0, {640, 400}, false);
        core.initialize("/MacPointerTest", 1.6f, 1.7777778f, c.highDpi, false, false, -1.0f, 1.0f,
                        10.0f, 10000.0f);
        GLFWwindow* window = core.getWindow();
        const GLFWwindowcontentscalefun scaleChanged =
            glfwSetWindowContentScaleCallback(window, nullptr);
        glfwSetWindowContentScaleCallback(window, scaleChanged);
        const GLFWframebuffersizefun framebufferResized =
            glfwSetFramebufferSizeCallback(window, nullptr);
        glfwSetFramebufferSizeCallback(window, framebufferResized);
        ASSERT_NE(scaleChanged, nullptr);
        ASSERT_NE(framebufferResized, nullptr);

        vn::Vector2<float> moved{-1.0f, -1.0f};
        core.getEventDispatcher()->mouseMoved.attach(&core, [&moved](vn::Vector2<float> at) {
            moved = at;
            return true;
        });
        for (const float scale : {1.0f, 2.0f}) {
            SCOPED_TRACE(scale);
            const vn::Vector2<int> framebuffer{static_cast<int>(320 * scale),
                                               static_cast<int>(200 * scale)};
            scaleChanged(window, scale, scale);
            framebufferResized(window, framebuffer.x, framebuffer.y);
            EXPECT_FLOAT_EQ(core.getContentScale(), scale);
            // The next frame draws the whole picture into the framebuffer as it is now.
            EXPECT_EQ(core.getRenderer()->getBackBufferSize(), framebuffer);
            EXPECT_EQ(platform::gpu::getResolution().width,
                      static_cast<std::uint32_t>(framebuffer.x));
            EXPECT_EQ(core.getRenderer()->getFramebufferViewport(),
                      (vn::Rect<std::uint16_t>(0, 0, static_cast<std::uint16_t>(framebuffer.x),
                                               static_cast<std::uint16_t>(framebuffer.y))));
            EXPECT_EQ(core.getRenderer()->getFullViewport().width, c.highDpi ? 320 : 640)
                << "the layout stays";
            // The pointer lands where the picture shows it.
            vn::callbacks::mousePosition(window, 100.0, 50.0);
            EXPECT_EQ(moved, c.expected);
            EXPECT_EQ(core.getRenderer()->toLogicalWindow(100.0 * scale, 50.0 * scale), c.expected);
        }
    }
}

} // namespace
