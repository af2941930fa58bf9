#include "game/menus/menu/VideoOptions.h"

#include "game/shell/Config.h"
#include "game/shell/Texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    texts.load(nullptr, 0);
    const std::vector<std::string>& labels = texts.menu.brightnessLabels;
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_FLOAT_EQ(getGammaForStep(getBrightnessStep(labels, labels.front())), 0.75f);
    EXPECT_FLOAT_EQ(getGammaForStep(getBrightnessStep(labels, labels[10])), 1.0f);
    EXPECT_FLOAT_EQ(getGammaForStep(getBrightnessStep(labels, labels.back())), 1.5f);
    EXPECT_EQ(getBrightnessStep(labels, labels[13]), 3);
    EXPECT_EQ(getBrightnessStep(labels, "not a label"), -10);
}

} // namespace
