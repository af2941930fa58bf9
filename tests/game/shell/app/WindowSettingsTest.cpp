#include "game/shell/Config.h"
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

// The player's settings stay as they are whatever the window opens with: a fallback is held
// apart (GameData::windowFallback) and the window in use is read through windowSettings.
TEST(WindowSettingsTest, RefusedSettingsFallBackKeepingThePlayersChoice) {
    FixedDisplaySource displays = twoDisplays();
    const ScopedDisplaySource scoped(displays);
    GameData data;
    PassState state;

    // Accepted settings: no fallback, and one left from an earlier pass goes.
    data.windowFallback = windowed(0, 1280, 800);
    data.config.video = windowed(1, 1280, 720);
    chooseWindowSettings(nullptr, data, state);
    EXPECT_FALSE(data.windowFallback);
    EXPECT_TRUE(data.windowSettings().equals(nullptr, windowed(1, 1280, 720)));

    // No window opened yet: the defaults' window part, with the player's live options.
    VideoSettings chosen = windowed(4, 1024, 600);
    chosen.vsync = false;
    chosen.gamma = 4;
    chosen.framerate = 144;
    chosen.camera = false;
    chosen.noise = false;
    chosen.minimize = false;
    chosen.lowResolution = true;
    data.config.video = chosen;
    chooseWindowSettings(nullptr, data, state);
    ASSERT_TRUE(data.windowFallback);
    const VideoSettings defaults;
    const VideoSettings window = data.windowSettings();
    EXPECT_EQ(window.display, defaults.display);
    EXPECT_EQ(window.fullscreen, defaults.fullscreen);
    EXPECT_EQ(window.x, defaults.x);
    EXPECT_EQ(window.y, defaults.y);
    EXPECT_EQ(window.lowResolution, defaults.lowResolution);
    EXPECT_FALSE(window.vsync) << "live options stay";
    EXPECT_EQ(window.gamma, 4);
    EXPECT_EQ(window.framerate, 144);
    EXPECT_FALSE(window.camera);
    EXPECT_FALSE(window.noise);
    EXPECT_FALSE(window.minimize);
    Config expected;
    expected.video = chosen;
    EXPECT_EQ(data.config.videoText(), expected.videoText()) << "the player's choice is kept";

    // A live option changed meanwhile is the window's too: only the window part is held.
    data.config.video.gamma = -2;
    EXPECT_EQ(data.windowSettings().gamma, -2);

    // After a window: the window it opened with.
    state.lastWindow = windowed(1, 1280, 800);
    data.config.video = windowed(1, 1920, 1080);
    chooseWindowSettings(nullptr, data, state);
    EXPECT_TRUE(data.windowSettings().equals(nullptr, windowed(1, 1280, 800)));
    EXPECT_EQ(data.config.video.x, 1920);

    // A last window that no longer fits (its display went away): the defaults.
    state.lastWindow = windowed(1, 1280, 800);
    displays.displays.pop_back();
    data.config.video = windowed(1, 1280, 800);
    chooseWindowSettings(nullptr, data, state);
    EXPECT_EQ(data.windowSettings().display, 0);
    EXPECT_TRUE(data.windowSettings().fullscreen);
    EXPECT_TRUE(checkWindowSettings(nullptr, data.windowSettings()).empty());
    EXPECT_EQ(data.config.video.display, 1);
}

} // namespace
