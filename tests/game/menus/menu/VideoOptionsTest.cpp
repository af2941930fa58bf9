/*
 * Checks the pure helpers behind the video options page, called directly without a scene. They
 * turn a frame-rate text into a limit and pick the frame-rate row for a vsync and limit pair. They
 * map brightness labels to steps and gamma, and merge the pending settings with the stored ones on
 * apply.
 */
#include "game/menus/menu/VideoOptions.h"

#include "game/shell/Config.h"
#include "game/shell/Texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the exact "N FPS" forms give a limit. Any other text, lower case included, and the empty
// string give 0, the unlimited value.
TEST(VideoOptionsTest, FrameRateTextGivesTheLimit) {
    const struct {
        std::string text;
        int limit;
    } cases[] = {{"30 FPS", 30},   {"60 FPS", 60},   {"120 FPS", 120}, {"144 FPS", 144},
                 {"Unlimited", 0}, {"Neomezená", 0}, {"60 fps", 0},    {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(getFrameRateLimit(c.text), c.limit) << c.text;
    }
}

// Row 4 is the last row. Vsync picks it whatever the limit is, and so does a limit with no row of
// its own, such as 0 or 75.
TEST(VideoOptionsTest, FrameRateRowShowsUnlimitedUnderVsync) {
    EXPECT_EQ(getFrameRateIndex(true, 30), 4);
    EXPECT_EQ(getFrameRateIndex(false, 30), 0);
    EXPECT_EQ(getFrameRateIndex(false, 60), 1);
    EXPECT_EQ(getFrameRateIndex(false, 120), 2);
    EXPECT_EQ(getFrameRateIndex(false, 144), 3);
    EXPECT_EQ(getFrameRateIndex(false, 0), 4);
    EXPECT_EQ(getFrameRateIndex(false, 75), 4);
}

TEST(VideoOptionsTest, BrightnessLabelGivesTheGamma) {
    Texts texts;
    // The texts are loaded without game data and are expected to hold 21 brightness labels.
    texts.load(nullptr, 0);
    const std::vector<std::string>& labels = texts.menu.brightnessLabels;
    ASSERT_EQ(labels.size(), 21u);
    // Steps are counted from the middle label: index 13 gives step 3, so index 0 is -10 (gamma
    // 0.75), index 10 is 0 (gamma 1.0) and index 20 is 10 (gamma 1.5).
    EXPECT_FLOAT_EQ(getGammaForStep(getBrightnessStep(labels, labels.front())), 0.75f);
    EXPECT_FLOAT_EQ(getGammaForStep(getBrightnessStep(labels, labels[10])), 1.0f);
    EXPECT_FLOAT_EQ(getGammaForStep(getBrightnessStep(labels, labels.back())), 1.5f);
    EXPECT_EQ(getBrightnessStep(labels, labels[13]), 3);
    // An unknown label falls back to -10, the same step as the first label.
    EXPECT_EQ(getBrightnessStep(labels, "not a label"), -10);
}

TEST(VideoOptionsTest, ApplyKeepsTheStoredLiveOptions) {
    // The pending copy was taken when the page opened; the live rows changed the stored
    // block since then, the restart rows only the copy.
    VideoSettings stored;
    stored.vsync = true;
    stored.framerate = 144;
    stored.gamma = 7;
    stored.camera = false;
    stored.minimize = false;
    VideoSettings pending;
    pending.display = 1;
    pending.fullscreen = false;
    pending.x = 1600;
    pending.y = 900;
    pending.lowResolution = true;
    pending.vsync = false;
    pending.framerate = 30;
    pending.gamma = -3;
    pending.camera = true;
    pending.minimize = true;

    // The display, fullscreen, size and lowResolution fields come from pending; vsync, framerate,
    // gamma, camera and minimize keep the stored values.
    const VideoSettings applied = withRestartOptions(stored, pending);
    EXPECT_EQ(applied.display, 1);
    EXPECT_FALSE(applied.fullscreen);
    EXPECT_EQ(applied.x, 1600);
    EXPECT_EQ(applied.y, 900);
    EXPECT_TRUE(applied.lowResolution);
    EXPECT_TRUE(applied.vsync);
    EXPECT_EQ(applied.framerate, 144);
    EXPECT_EQ(applied.gamma, 7);
    EXPECT_FALSE(applied.camera);
    EXPECT_FALSE(applied.minimize);
}

} // namespace
