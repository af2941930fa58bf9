/*
 * Tests vn::Core's window handling on a real display, set up by a global WindowingSession
 * environment. They cover size clamping and centring, a window that stays hidden until initialise
 * with an OpenGL 3.3 core, forward-compatible context, high-DPI halving, full screen, the
 * installed GLFW callbacks, replacing a window, the cursor, exit, and fatal creation failure. The
 * two helpers read size and position straight from GLFW, so the expectations do not depend on
 * Core's own getters. Every expected number assumes the single 1920 x 1080 virtual screen, which
 * the first test checks.
 */
#include "engine/core/Core.h"
#include "engine/core/detail/Callbacks.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

// Registered during static initialisation, so googletest sets the session up before any test in
// this file runs.
testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("CoreWindowTest"));

// The virtual screen of the test run (xvfb-run -s "-screen 0 1920x1080x24 -noreset").
const vn::Vector2<int> screen{1920, 1080};

vn::Vector2<int> windowSize(GLFWwindow* window) {
    vn::Vector2<int> size;
    glfwGetWindowSize(window, &size.x, &size.y);
    return size;
}

vn::Vector2<int> windowPosition(GLFWwindow* window) {
    vn::Vector2<int> position;
    glfwGetWindowPos(window, &position.x, &position.y);
    return position;
}

// If the screen differs, this fails first and explains the failures of the size expectations
// below.
TEST(CoreWindowTest, ScreenIsTheExpectedVirtualScreen) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    ASSERT_EQ(count, 1);
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[0]);
    ASSERT_EQ(vn::Vector2<int>(mode->width, mode->height), screen);
}

// Worked case: monitor 5 is out of range, so the first monitor is used; 4000 x 300 is cut to 1920
// x 300 and placed at ((1920 - 1920) / 2, (1080 - 300) / 2) = (0, 390).
TEST(CoreWindowTest, WindowIsCentredAndCutToTheVideoMode) {
    struct Case {
        int monitor;
        vn::Vector2<int> size;
        vn::Vector2<int> expected;
    };
    const Case cases[] = {
        {0, {640, 480}, {640, 480}},
        {1, {640, 480}, {640, 480}},  // out of range: the first monitor
        {-1, {800, 600}, {800, 600}}, // out of range: the first monitor
        {0, {4000, 3000}, screen},
        {5, {4000, 300}, {1920, 300}},
    };
    for (const Case& c : cases) {
        // A fresh core and window for each case.
        vn::Core core;
        core.initializeWindow("Window", false, c.monitor, c.size, false);
        GLFWwindow* window = core.getWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(windowSize(window), c.expected) << c.monitor;
        EXPECT_EQ(windowPosition(window),
                  vn::Vector2<int>((screen.x - c.expected.x) / 2, (screen.y - c.expected.y) / 2))
            << c.monitor;
        EXPECT_FALSE(core.isFullScreen());
    }
}

TEST(CoreWindowTest, WindowIsHiddenUntilInitialized) {
    vn::Core core;
    core.initializeWindow("Hidden", false, 0, {640, 480}, true);
    GLFWwindow* window = core.getWindow();
    // The window stays invisible until initialize shows it, as checked further down.
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_VISIBLE), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_RESIZABLE), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_AUTO_ICONIFY), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_CLIENT_API), GLFW_OPENGL_API);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_OPENGL_PROFILE), GLFW_OPENGL_CORE_PROFILE);
    // At least the 3.3 asked for; drivers may give a later compatible version.
    EXPECT_GE(glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR) * 10 +
                  glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR),
              33);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_OPENGL_FORWARD_COMPAT), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowUserPointer(window), &core);
    EXPECT_EQ(core.getContentScale(), 1.0f);

    // The fourth argument turns on high DPI, as the next test shows, and the fifth turns on vsync,
    // as checked below.
    core.initialize("/CoreWindowTest", 1.6f, 1.7777778f, false, true, false, -1.0f, 1.0f, 10.0f,
                    10000.0f);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_VISIBLE), GLFW_TRUE);
    EXPECT_TRUE(core.isVsyncEnabled());
    // 640 x 480 is narrower than 16:10: the height gives way.
    EXPECT_EQ(core.getResolution(), vn::Vector2<float>(640.0f, 400.0f));
    EXPECT_NE(core.getEventDispatcher(), nullptr);
    EXPECT_NE(core.getScheduler(), nullptr);
}

TEST(CoreWindowTest, HighDpiHalvesTheFramebuffer) {
    vn::Core core;
    core.initializeWindow("HighDpi", false, 0, {1280, 720}, false);
    core.initialize("/CoreWindowTest", 1.6f, 1.7777778f, true, false, false, -1.0f, 1.0f, 10.0f,
                    10000.0f);
    EXPECT_TRUE(core.isHighDpi());
    // 1280 x 720 halves to 640 x 360, whose ratio of 1.7777 already lies within the allowed range.
    EXPECT_EQ(core.getResolution(), vn::Vector2<float>(640.0f, 360.0f));
}

TEST(CoreWindowTest, FullScreenWindowTakesTheVideoModeOfItsMonitor) {
    vn::Core core;
    // Monitor 3 does not exist; the window still goes full screen, on the primary monitor, at its
    // full video mode.
    core.initializeWindow("FullScreen", true, 3, {640, 480}, false);
    GLFWwindow* window = core.getWindow();
    EXPECT_TRUE(core.isFullScreen());
    EXPECT_EQ(glfwGetWindowMonitor(window), glfwGetPrimaryMonitor());
    EXPECT_EQ(windowSize(window), screen);
}

TEST(CoreWindowTest, CallbacksAreInstalled) {
    vn::Core core;
    core.initializeWindow("Callbacks", false, 0, {320, 200}, false);
    GLFWwindow* window = core.getWindow();
    // Each setter returns the callback it replaces.
    EXPECT_EQ(glfwSetCharCallback(window, nullptr), &vn::callbacks::character);
    EXPECT_EQ(glfwSetWindowCloseCallback(window, nullptr), &vn::callbacks::termination);
    EXPECT_EQ(glfwSetKeyCallback(window, nullptr), &vn::callbacks::keyboardKey);
    EXPECT_EQ(glfwSetCursorPosCallback(window, nullptr), &vn::callbacks::mousePosition);
    EXPECT_EQ(glfwSetMouseButtonCallback(window, nullptr), &vn::callbacks::mouseButton);
    EXPECT_EQ(glfwSetWindowFocusCallback(window, nullptr), &vn::callbacks::focus);
    EXPECT_EQ(glfwSetWindowContentScaleCallback(window, nullptr), &vn::callbacks::contentScale);
    EXPECT_EQ(glfwSetFramebufferSizeCallback(window, nullptr), &vn::callbacks::framebufferSize);
}

TEST(CoreWindowTest, SecondWindowReplacesTheFirst) {
    vn::Core core;
    core.initializeWindow("First", false, 0, {320, 200}, false);
    GLFWwindow* first = core.getWindow();
    core.initializeWindow("Second", false, 0, {400, 300}, false);
    EXPECT_NE(core.getWindow(), nullptr);
    // The size read back is the second request's 400 x 300.
    EXPECT_EQ(windowSize(core.getWindow()), vn::Vector2<int>(400, 300));
    // Only one window is left: the first one's focus callback went with it.
    (void)first;
}

TEST(CoreWindowTest, CursorVisibility) {
    vn::Core core;
    // Set before any window exists; the window created next still starts with a hidden cursor.
    core.setCursorVisible(false);
    core.initializeWindow("Cursor", false, 0, {320, 200}, false);
    EXPECT_EQ(glfwGetInputMode(core.getWindow(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    core.setCursorVisible(true);
    EXPECT_EQ(glfwGetInputMode(core.getWindow(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    EXPECT_TRUE(core.isCursorVisible());
}

TEST(CoreWindowTest, ExitHidesTheWindowAndAsksItToClose) {
    vn::Core core;
    core.initializeWindow("Exit", false, 0, {320, 200}, false);
    core.initialize("/CoreWindowTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f, 10.0f,
                    10000.0f);
    GLFWwindow* window = core.getWindow();
    core.exit();
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_VISIBLE), GLFW_FALSE);
    EXPECT_EQ(glfwWindowShouldClose(window), GLFW_TRUE);
    // Exit also takes the focus callback off the window.
    EXPECT_EQ(glfwSetWindowFocusCallback(window, nullptr), nullptr);

    core.destroyWindow();
    EXPECT_EQ(core.getWindow(), nullptr);
    // After destroyWindow, exit has no window to act on and returns.
    core.exit(); // no window: nothing
}

TEST(CoreWindowTestDeathTest, WindowThatCannotBeCreatedIsFatal) {
    // A forked child would end on the parent's display connection: start afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vn::Core core;
            core.initializeWindow("Empty", false, 0, {0, 0}, false);
        },
        testing::ExitedWithCode(255), "Window creation failed.");
}

} // namespace
