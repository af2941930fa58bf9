// The game's display source as the macOS build compiles it (its branch on, in this test),
// over the macOS platform functions and the recording Cocoa double: a Retina screen is
// measured in points at its backing scale, and the game lists, checks and asks for windows
// whose sizes are pixels on it.
#include "game/shell/DisplaySource.h"

#include "game/shell/GameData.h"
#include "game/shell/Resolutions.h"
#include "game/shell/VideoSettings.h"
#include "game/shell/app/Program.h"
#include "tests/platform/macos/CocoaDouble.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

static_assert(VN_MACOS == 1, "the macOS branch of the display source is the one under test");

using platform::macos::test::cocoa;
using Size = vn::Vector2<int>;

testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("MacDisplaySourceTest"));

VideoSettings windowed(int x, int y) {
    VideoSettings video;
    video.fullscreen = false;
    video.display = 0;
    video.x = x;
    video.y = y;
    return video;
}

class MacDisplaySourceTest : public platform::macos::test::CocoaTest {};

TEST_F(MacDisplaySourceTest, ARetinaScreenIsMeasuredInPointsAtItsBackingScale) {
    // A panel of 2880 x 1800 pixels: 1440 x 900 points, 25 of them taken by the menu bar.
    cocoa().screenFrames = platform::macos::ScreenFrames{1440.0, 900.0, 1440.0, 875.0};
    cocoa().backingScale = 2.0;
    int count = 0;
    ASSERT_NE(glfwGetMonitors(&count), nullptr);
    DisplaySource& displays = getDisplaySource();
    EXPECT_EQ(displays.getCurrentSize(nullptr, 0), (std::pair<Size, Size>{{1440, 900}, {1440, 875}}));
    EXPECT_FLOAT_EQ(displays.getContentScale(0), 2.0f);
    EXPECT_FLOAT_EQ(displays.getContentScale(count), 2.0f) << "past the list: the first display";

    GameData data;
    initializeResolutions(&data);
    std::vector<std::string> list;
    int selected = -1;
    updateResolutions(&data, windowed(2560, 1600), list, selected);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "1280 x 720");
    EXPECT_EQ(list[static_cast<std::size_t>(selected)], "2560 x 1600");
    EXPECT_EQ(checkWindowSettings(nullptr, windowed(2560, 1600)), "");
    EXPECT_EQ(checkWindowSettings(nullptr, windowed(2882, 1800)),
              "a window of 2882 x 1800 does not fit the display of 2880 x 1800");
    EXPECT_EQ(windowSizeOnDisplay(windowed(2560, 1600)), Size(1280, 800));
    VideoSettings full;
    full.fullscreen = true;
    EXPECT_EQ(effectiveWidth(nullptr, full), 2880);
}

TEST_F(MacDisplaySourceTest, AScreenOfOrdinaryDensityOrNoneIsMeasuredInPixels) {
    cocoa().screenFrames = platform::macos::ScreenFrames{1920.0, 1080.0, 1920.0, 1055.0};
    for (const std::optional<double> backingScale : {std::optional<double>(1.0), std::optional<double>()}) {
        cocoa().backingScale = backingScale;
        EXPECT_FLOAT_EQ(getDisplaySource().getContentScale(0), 1.0f);
        EXPECT_EQ(windowSizeOnDisplay(windowed(1600, 900)), Size(1600, 900));
        EXPECT_EQ(checkWindowSettings(nullptr, windowed(1922, 1080)),
                  "a window of 1922 x 1080 does not fit the display of 1920 x 1080");
    }
}

} // namespace
