// vn::getCurrentVideoModes of macOS (platform/macos/Platform.cpp) on the monitors of the
// windowing library and the screens of the recording Cocoa double.
#include "engine/core/Platform.h"

#include "tests/platform/macos/CocoaDouble.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

using platform::macos::test::cocoa;
using Sizes = std::pair<vn::Vector2<int>, vn::Vector2<int>>;

testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("MacVideoModesTest"));

class MacVideoModesTest : public platform::macos::test::CocoaTest {
protected:
    void SetUp() override {
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        ASSERT_GT(count, 0) << "the display has no monitor";
        first = monitors[0];
        monitorCount = count;
        const GLFWvidmode* mode = glfwGetVideoMode(first);
        ASSERT_NE(mode, nullptr);
        modeSize = {mode->width, mode->height};
    }

    GLFWmonitor* first = nullptr;
    int monitorCount = 0;
    vn::Vector2<int> modeSize;
};

TEST_F(MacVideoModesTest, ScreenFramesInPointsGiveDisplayAndUsableSize) {
    // A Retina panel of 2880 x 1800 pixels is 1440 x 900 points; the menu bar and the
    // dock take 25 points of its height.
    cocoa().screenFrames = platform::macos::ScreenFrames{1440.0, 900.0, 1440.0, 875.0};
    EXPECT_EQ(vn::getCurrentVideoModes(nullptr, 0), (Sizes{{1440, 900}, {1440, 875}}));
    EXPECT_EQ(cocoa().askedMonitor, first);
}

TEST_F(MacVideoModesTest, IndexOutsideTheListAsksTheFirstMonitor) {
    cocoa().screenFrames = platform::macos::ScreenFrames{1280.5, 800.9, 1280.0, 775.0};
    for (const int index : {-1, monitorCount, 99}) {
        cocoa().askedMonitor = nullptr;
        EXPECT_EQ(vn::getCurrentVideoModes(nullptr, index), (Sizes{{1280, 800}, {1280, 775}}))
            << index;
        EXPECT_EQ(cocoa().askedMonitor, first) << index;
    }
}

TEST_F(MacVideoModesTest, MonitorWithoutAScreenGivesItsVideoModeTwice) {
    cocoa().screenFrames.reset();
    EXPECT_EQ(vn::getCurrentVideoModes(nullptr, 0), (Sizes{modeSize, modeSize}));
}

} // namespace
