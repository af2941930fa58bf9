/*
 * Checks how the video settings pick window sizes and compare settings blocks, against displays
 * that a FixedDisplaySource reports through a ScopedDisplaySource. initializeResolutions builds
 * one window-size list per display in GameData, and updateResolutions then turns a VideoSettings
 * block into the text list and chosen index of a menu. The other tests cover the conversion
 * between display units and pixels, the width that counts as wide, the comparison that decides
 * whether a new window is needed, and the gamma of a brightness step.
 */
#include "game/shell/Config.h"
#include "game/shell/DisplaySource.h"
#include "game/shell/GameData.h"
#include "game/shell/Resolutions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Size = vn::Vector2<int>;
using Texts = std::vector<std::string>;

// The common sizes, the 4:3 and 5:4 modes of an ordinary 1080p monitor and its own mode.
const std::vector<Size> monitorModes = {{1024, 768}, {1280, 1024}, {1920, 1080}};

// Gives every display the same three modes at scale 1.0, so only its full and usable sizes differ
// between cases.
FixedDisplaySource::Display display(Size size, Size usable) {
    return {size, usable, monitorModes, 1.0f};
}

struct ResolutionCase {
    const char* name;
    std::vector<FixedDisplaySource::Display> displays;
    // This can differ from displays.size(), so a case can have a list for a display that is gone,
    // or a display past the lists.
    int windowSizeLists; // window-size lists in GameData (the displays at start)
    VideoSettings video;
    Texts list;
    int selected;
};

VideoSettings windowed(int display, int x, int y) {
    VideoSettings video;
    video.fullscreen = false;
    video.display = display;
    video.x = x;
    video.y = y;
    return video;
}

VideoSettings fullScreen(int display) {
    VideoSettings video;
    video.fullscreen = true;
    video.display = display;
    return video;
}

// These are the 16:9 and 16:10 sizes below 1920 x 1080. The monitor's 1280 x 1024, 1024 x 768 and
// 1920 x 1080 are candidates but are not offered.
const Texts offered1080 = {"1280 x 720", "1280 x 800", "1366 x 768",
                           "1440 x 900", "1600 x 900", "1680 x 1050"};

TEST(UpdateResolutionsTest, ListsAndChosenEntry) {
    const FixedDisplaySource::Display hd = display({1920, 1080}, {1920, 1080});
    const FixedDisplaySource::Display taskBar = display({1920, 1080}, {1920, 1040});
    const FixedDisplaySource::Display small = display({1024, 768}, {1024, 768});
    const FixedDisplaySource::Display wide = display({2560, 1440}, {2560, 1440});
    // With the task bar, 1040 pixels of height are usable, so 1680 x 1050 drops out.
    Texts withoutTallest = offered1080;
    withoutTallest.pop_back();

    // Worked selections: 1280 x 1024 sits between 1280 x 800 and 1366 x 768 and keeps index 1.
    // 5000 x 3000 clamps to 1920 x 1080 and keeps index 5 (1680 x 1050). 1500 x 850 and 0 x 0 are
    // appended at index 6.
    const ResolutionCase cases[] = {
        {"the standard 16:9 and 16:10 sizes below the display",
         {hd},
         1,
         windowed(0, 1600, 900),
         offered1080,
         4},
        {"heights must stay below a task bar",
         {taskBar},
         1,
         windowed(0, 1280, 720),
         withoutTallest,
         0},
        {"a size equal to a candidate not offered keeps the last offered entry",
         {hd},
         1,
         windowed(0, 1280, 1024),
         offered1080,
         1},
        {"a size before any offered entry chooses the first",
         {hd},
         1,
         windowed(0, 1024, 768),
         offered1080,
         0},
        {"a size of no candidate is added and chosen",
         {hd},
         1,
         windowed(0, 1500, 850),
         {"1280 x 720", "1280 x 800", "1366 x 768", "1440 x 900", "1600 x 900", "1680 x 1050",
          "1500 x 850"},
         6},
        {"a size larger than the display is clamped to it, a candidate not offered",
         {hd},
         1,
         windowed(0, 5000, 3000),
         offered1080,
         5},
        {"negative sizes become 0",
         {hd},
         1,
         windowed(0, -5, -7),
         {"1280 x 720", "1280 x 800", "1366 x 768", "1440 x 900", "1600 x 900", "1680 x 1050",
          "0 x 0"},
         6},
        {"no candidate fits: only the window's own size",
         {small},
         1,
         windowed(0, 800, 600),
         {"800 x 600"},
         0},
        {"full screen: the display's size alone", {hd}, 1, fullScreen(0), {"1920 x 1080"}, 0},
        {"a display past the lists uses the last one",
         {hd, wide},
         2,
         fullScreen(5),
         {"2560 x 1440"},
         0},
        {"the second display's own list",
         {hd, wide},
         2,
         windowed(1, 1920, 1200),
         {"1280 x 720", "1280 x 800", "1366 x 768", "1440 x 900", "1600 x 900", "1680 x 1050",
          "1920 x 1080", "1920 x 1200"},
         7},
        {"a display gone since start: no candidates",
         {hd},
         2,
         windowed(1, 1440, 900),
         {"1440 x 900"},
         0},
        {"no displays: the window's size, clamped to nothing",
         {},
         0,
         windowed(0, 1280, 720),
         {"0 x 0"},
         0},
    };
    for (const ResolutionCase& c : cases) {
        FixedDisplaySource source(c.displays);
        // The calls below see only c.displays, so a window-size list made for a missing display
        // finds no display.
        const ScopedDisplaySource scoped(source);
        GameData data;
        MonitorModes modes;
        // Lists past the reported displays take monitorModes. With one display and two lists,
        // display 1 still has a list.
        for (int i = 0; i < c.windowSizeLists; ++i) {
            modes.push_back(i < static_cast<int>(c.displays.size()) ? c.displays[i].modes
                                                                    : monitorModes);
        }
        initializeResolutions(&data, modes);
        // The stale entry and the -1 show that updateResolutions replaces the list and always sets
        // an index.
        Texts list = {"left over"};
        int selected = -1;
        updateResolutions(&data, c.video, list, selected);
        EXPECT_EQ(list, c.list) << c.name;
        EXPECT_EQ(selected, c.selected) << c.name;
        // However the list was built, the chosen index must fall inside it.
        EXPECT_LT(selected, static_cast<int>(list.size())) << c.name;
    }
}

// The display is 1440 x 900 points at scale 2, which is 2880 x 1800 pixels. Offered sizes run up
// to 2560 x 1600 because the usable height is 1750 pixels.
TEST(UpdateResolutionsTest, DisplaysInPointsAreScaledToPixelsAndWindowSizesArePixels) {
    // 1440 x 900 points at scale 2: 2880 x 1800 pixels with 2880 x 1750 usable.
    FixedDisplaySource source({{{1440, 900}, {1440, 875}, {{1440, 900}}, 2.0f}});
    const ScopedDisplaySource scoped(source);
    GameData data;
    // With no modes passed, the lists come from the display source itself.
    initializeResolutions(&data);
    const Texts offered = {"1280 x 720",  "1280 x 800",  "1366 x 768",  "1440 x 900",
                           "1600 x 900",  "1680 x 1050", "1920 x 1080", "1920 x 1200",
                           "2560 x 1440", "2560 x 1600"};
    const struct {
        const char* name;
        VideoSettings video;
        Texts list;
        int selected;
    } cases[] = {
        {"a window of an offered size shows as itself", windowed(0, 1600, 900), offered, 4},
        {"the smallest", windowed(0, 1280, 720), offered, 0},
        {"the largest", windowed(0, 2560, 1600), offered, 9},
        {"a window of the display's pixels is its own entry", windowed(0, 2880, 1800),
         [&] {
             // 2880 x 1800 is taller than the 1750 usable pixels, so it is not offered and is
             // appended as the eleventh entry, index 10.
             Texts list = offered;
             list.push_back("2880 x 1800");
             return list;
         }(),
         10},
        {"full screen: the display's pixels", fullScreen(0), {"2880 x 1800"}, 0},
    };
    for (const auto& c : cases) {
        Texts list;
        int selected = -1;
        updateResolutions(&data, c.video, list, selected);
        EXPECT_EQ(list, c.list) << c.name;
        EXPECT_EQ(selected, c.selected) << c.name;
    }
}

// Window sizes are held in pixels, while windowSizeOnDisplay gives the display's units: 2560 x
// 1600 at scale 2 is 1280 x 800.
TEST(VideoSettingsTest, PixelsOfTheWindowAndOfAFullScreen) {
    // Both displays are 1440 x 900 in their own units; the first has two pixels a unit.
    FixedDisplaySource source({{{1440, 900}, {1440, 875}, {}, 2.0f},
                               {{1440, 900}, {1440, 875}, {}, 1.0f}});
    const ScopedDisplaySource scoped(source);
    // The window is asked for in the display's units: half the pixels at scale 2.
    EXPECT_EQ(windowSizeOnDisplay(windowed(0, 2560, 1600)), Size(1280, 800));
    EXPECT_EQ(windowSizeOnDisplay(windowed(1, 1280, 720)), Size(1280, 720));
    // Display 7 does not exist, so the first display's scale of 2 halves the size.
    EXPECT_EQ(windowSizeOnDisplay(windowed(7, 2560, 1440)), Size(1280, 720))
        << "a display past the list is the first one";
    // A full screen renders at the display's pixels: 2880 wide is wide, 1440 is not.
    EXPECT_EQ(effectiveWidth(nullptr, fullScreen(0)), 2880);
    EXPECT_TRUE(isWide(nullptr, fullScreen(0)));
    EXPECT_EQ(effectiveWidth(nullptr, fullScreen(1)), 1440);
    EXPECT_FALSE(isWide(nullptr, fullScreen(1)));
    EXPECT_EQ(effectiveWidth(nullptr, windowed(0, 2560, 1440)), 2560) << "a window's own pixels";
}

// The second display reports an odd 641 x 480 mode, so its list must be whatever getWindowSizes
// makes of exactly those modes.
TEST(UpdateResolutionsTest, WindowSizesComeFromTheDisplaySource) {
    FixedDisplaySource source({display({1920, 1080}, {1920, 1080}),
                               {{800, 600}, {800, 600}, {{800, 600}, {641, 480}}, 1.0f}});
    const ScopedDisplaySource scoped(source);
    GameData data;
    initializeResolutions(&data);
    ASSERT_EQ(data.windowSizes.size(), 2u);
    EXPECT_EQ(data.windowSizes[1], getWindowSizes({{800, 600}, {641, 480}}));
}

struct EqualsCase {
    const char* name;
    VideoSettings a;
    VideoSettings b;
    bool equal;
};

// Takes the block by value and returns the changed copy, so the base settings of each case stay
// untouched.
template <typename Change>
VideoSettings with(VideoSettings video, Change change) {
    change(video);
    return video;
}

// equals decides whether a new window is needed. Only the display, the mode, the window size when
// windowed, and lowResolution on a wide screen take part.
TEST(VideoSettingsTest, EqualsWhenNoNewWindowIsNeeded) {
    // Display 0 is 1920 wide, display 1 is 2560 wide.
    FixedDisplaySource source(
        {display({1920, 1080}, {1920, 1080}), display({2560, 1440}, {2560, 1440})});
    const ScopedDisplaySource scoped(source);
    const VideoSettings window = windowed(0, 1280, 720);
    const VideoSettings full = fullScreen(0);
    const VideoSettings wideFull = fullScreen(1);
    const VideoSettings wideWindow = windowed(0, 2560, 1440);

    // The wide threshold is 2560 pixels: at 2559 wide, lowResolution is ignored. A full screen on
    // the 2560 display counts as wide even though its x and y are left at the defaults.
    const EqualsCase cases[] = {
        {"the same block", window, window, true},
        {"live options and the others do not count", window,
         with(window,
              [](VideoSettings& v) {
                  // The camera, frame rate, gamma, vsync, minimize and noise settings are changed
                  // here, and none of them may make the blocks differ.
                  v.camera = !v.camera;
                  v.framerate = 144;
                  v.gamma = -7;
                  v.vsync = !v.vsync;
                  v.minimize = !v.minimize;
                  v.noise = !v.noise;
              }),
         true},
        {"another display", window, windowed(1, 1280, 720), false},
        {"another mode", window, with(window, [](VideoSettings& v) { v.fullscreen = true; }),
         false},
        {"another window width", window, windowed(0, 1366, 720), false},
        {"another window height", window, windowed(0, 1280, 800), false},
        {"full screen ignores the sizes", full, with(full, [](VideoSettings& v) { v.x = 99; }),
         true},
        {"low resolution on a narrow screen does not count", full,
         with(full, [](VideoSettings& v) { v.lowResolution = true; }), true},
        {"low resolution on a wide full screen counts", wideFull,
         with(wideFull, [](VideoSettings& v) { v.lowResolution = true; }), false},
        {"low resolution on a wide window counts", wideWindow,
         with(wideWindow, [](VideoSettings& v) { v.lowResolution = true; }), false},
        {"2559 is not wide", windowed(0, 2559, 1440),
         with(windowed(0, 2559, 1440), [](VideoSettings& v) { v.lowResolution = true; }), true},
    };
    for (const EqualsCase& c : cases) {
        // Each case is checked in both orders, because the comparison must be symmetric.
        EXPECT_EQ(c.a.equals(nullptr, c.b), c.equal) << c.name;
        EXPECT_EQ(c.b.equals(nullptr, c.a), c.equal) << c.name << " (swapped)";
    }
}

// Above zero each step adds 0.05 (3 gives 1.15, 10 gives 1.5). Step -10 gives 0.75, and -25 gives
// the same 0.75.
TEST(VideoSettingsTest, GammaOfABrightnessStep) {
    EXPECT_FLOAT_EQ(getGammaForStep(-10), 0.75f);
    EXPECT_FLOAT_EQ(getGammaForStep(-25), 0.75f);
    EXPECT_FLOAT_EQ(getGammaForStep(0), 1.0f);
    EXPECT_FLOAT_EQ(getGammaForStep(3), 1.15f);
    EXPECT_FLOAT_EQ(getGammaForStep(10), 1.5f);
}

} // namespace
