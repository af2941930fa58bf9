#include "platform/macos/Screens.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::macos::ScreenFrames;
using Size = vn::Vector2<int>;

TEST(ScreensTest, ScreenFramesGiveTheSizesInWholePoints) {
    const struct {
        std::optional<ScreenFrames> screen;
        Size display;
        Size usable;
    } cases[] = {
        // A Retina panel of 2880 x 1800 pixels is 1440 x 900 points; menu bar and dock
        // take their part of the second size.
        {ScreenFrames{1440.0, 900.0, 1440.0, 805.0}, {1440, 900}, {1440, 805}},
        {ScreenFrames{1512.0, 982.0, 1511.9, 944.75}, {1512, 982}, {1511, 944}},
        // No screen for the monitor: the video mode, twice.
        {std::nullopt, {2560, 1440}, {2560, 1440}},
        {ScreenFrames{std::numeric_limits<double>::quiet_NaN(), 1e300, -5.5, 0.0},
         {0, 0},
         {-5, 0}},
    };
    for (const auto& c : cases) {
        const auto [display, usable] = platform::macos::videoModesOf(c.screen, {2560, 1440});
        EXPECT_EQ(display, c.display);
        EXPECT_EQ(usable, c.usable);
    }
}

TEST(ScreensTest, MonitorOutsideTheListIsTheFirst) {
    EXPECT_EQ(platform::macos::chooseMonitor(1, 2), 1);
    EXPECT_EQ(platform::macos::chooseMonitor(2, 2), 0);
    EXPECT_EQ(platform::macos::chooseMonitor(-1, 2), 0);
    EXPECT_EQ(platform::macos::chooseMonitor(0, 0), 0);
}

TEST(ScreensTest, ContentScaleIsTheBackingScaleOrOne) {
    EXPECT_EQ(platform::macos::contentScaleOf(2.0), 2.0f);
    EXPECT_EQ(platform::macos::contentScaleOf(1.0), 1.0f);
    EXPECT_EQ(platform::macos::contentScaleOf(std::nullopt), 1.0f);
    EXPECT_EQ(platform::macos::contentScaleOf(0.0), 1.0f);
    EXPECT_EQ(platform::macos::contentScaleOf(std::numeric_limits<double>::quiet_NaN()), 1.0f);
}

} // namespace
