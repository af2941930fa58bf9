#include "game/shell/DisplaySource.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two displays: 1920 x 1080 and 1280 x 1024.
FixedDisplaySource twoDisplays() {
    return FixedDisplaySource(
        {{{1920, 1080}, {1920, 1080}, {}, 1.0f}, {{1280, 1024}, {1280, 1024}, {}, 1.0f}});
}

VideoSettings windowed(int display, int x, int y) {
    VideoSettings video;
    video.fullscreen = false;
    video.display = display;
    video.x = x;
    video.y = y;
    return video;
}

TEST(WindowSettingsTest, WhatTheDisplaysCannotTake) {
    FixedDisplaySource displays = twoDisplays();
    const ScopedDisplaySource scoped(displays);
    VideoSettings fullOnSecond;
    fullOnSecond.display = 1;
    VideoSettings fullOnThird;
    fullOnThird.display = 2;
    const struct {
        const char* name;
        VideoSettings video;
        bool refused;
    } cases[] = {
        {"the defaults", VideoSettings{}, false},
        {"full screen on the second display", fullOnSecond, false},
        {"full screen on a display not connected", fullOnThird, true},
        {"a window as large as its display", windowed(0, 1920, 1080), false},
        {"a window wider than its display", windowed(1, 1440, 900), true},
        {"a window taller than its display", windowed(0, 1600, 1200), true},
        {"a window on a display not connected", windowed(5, 1280, 720), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!checkWindowSettings(nullptr, c.video).empty(), c.refused) << c.name;
    }
    // Without any display known nothing can be checked: the engine decides.
    FixedDisplaySource none;
    const ScopedDisplaySource noDisplays(none);
    EXPECT_EQ(checkWindowSettings(nullptr, windowed(3, 5000, 5000)), "");
}

TEST(WindowSettingsTest, WindowsAreCheckedInPixelsOnDisplaysMeasuredInPoints) {
    // 1440 x 900 points at two pixels a point: 2880 x 1800 pixels.
    FixedDisplaySource displays({{{1440, 900}, {1440, 875}, {}, 2.0f}});
    const ScopedDisplaySource scoped(displays);
    const struct {
        VideoSettings video;
        const char* refusal; // empty: accepted
    } cases[] = {
        {windowed(0, 2560, 1600), ""},
        {windowed(0, 1600, 900), ""},
        {windowed(0, 2880, 1800), ""},
        {windowed(0, 2882, 1800), "a window of 2882 x 1800 does not fit the display of 2880 x 1800"},
        {windowed(0, 2560, 1802), "a window of 2560 x 1802 does not fit the display of 2880 x 1800"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkWindowSettings(nullptr, c.video), c.refusal)
            << c.video.x << " x " << c.video.y;
    }
}

TEST(WindowSettingsTest, RefusedSettingsFallBackKeepingTheLiveOptions) {
    FixedDisplaySource displays = twoDisplays();
    const ScopedDisplaySource scoped(displays);
    GameData data;
    PassState state;

    // Accepted settings stay as they are.
    data.config.video = windowed(1, 1280, 720);
    chooseWindowSettings(nullptr, data, state);
    EXPECT_TRUE(data.config.video.equals(nullptr, windowed(1, 1280, 720)));

    // No window opened yet: the defaults' window part.
    data.config.video = windowed(4, 1280, 720);
    data.config.video.vsync = false;
    data.config.video.gamma = 4;
    data.config.video.framerate = 144;
    data.config.video.camera = false;
    data.config.video.lowResolution = true;
    chooseWindowSettings(nullptr, data, state);
    const VideoSettings defaults;
    EXPECT_EQ(data.config.video.display, defaults.display);
    EXPECT_EQ(data.config.video.fullscreen, defaults.fullscreen);
    EXPECT_EQ(data.config.video.x, defaults.x);
    EXPECT_EQ(data.config.video.y, defaults.y);
    EXPECT_EQ(data.config.video.lowResolution, defaults.lowResolution);
    EXPECT_FALSE(data.config.video.vsync) << "live options stay";
    EXPECT_EQ(data.config.video.gamma, 4);
    EXPECT_EQ(data.config.video.framerate, 144);
    EXPECT_FALSE(data.config.video.camera);

    // After a window: the window it opened with.
    state.lastWindow = windowed(1, 1280, 800);
    data.config.video = windowed(1, 1920, 1080);
    chooseWindowSettings(nullptr, data, state);
    EXPECT_TRUE(data.config.video.equals(nullptr, windowed(1, 1280, 800)));

    // A last window that no longer fits (its display went away): the defaults.
    state.lastWindow = windowed(1, 1280, 800);
    displays.displays.pop_back();
    data.config.video = windowed(1, 1280, 800);
    chooseWindowSettings(nullptr, data, state);
    EXPECT_EQ(data.config.video.display, 0);
    EXPECT_TRUE(data.config.video.fullscreen);
    EXPECT_TRUE(checkWindowSettings(nullptr, data.config.video).empty());
}

} // namespace
