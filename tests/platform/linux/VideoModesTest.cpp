#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("VideoModesTest"));

using Modes = std::pair<vn::Vector2<int>, vn::Vector2<int>>;

// The virtual screen of the test run (xvfb-run -s "-screen 0 1920x1080x24 -noreset").
const Modes screen{{1920, 1080}, {1920, 1080}};

TEST(VideoModesTest, MonitorInRangeGivesItsCurrentMode) {
    EXPECT_EQ(vn::getCurrentVideoModes(nullptr, 0), screen);
}

TEST(VideoModesTest, MonitorOutOfRangeAsksTheCoresWindowOrThePrimaryMonitor) {
    for (const int monitor : {1, 7, -1}) {
        EXPECT_EQ(vn::getCurrentVideoModes(nullptr, monitor), screen) << "no core";

        vn::Core windowless;
        EXPECT_EQ(vn::getCurrentVideoModes(&windowless, monitor), screen) << "no window";

        vn::Core windowed;
        windowed.initializeWindow("Windowed", false, 0, {320, 200}, false);
        EXPECT_EQ(vn::getCurrentVideoModes(&windowed, monitor), screen) << "windowed";

        vn::Core fullScreen;
        fullScreen.initializeWindow("FullScreen", true, 0, {320, 200}, false);
        ASSERT_NE(glfwGetWindowMonitor(fullScreen.getWindow()), nullptr);
        EXPECT_EQ(vn::getCurrentVideoModes(&fullScreen, monitor), screen) << "full screen";
    }
}

} // namespace
