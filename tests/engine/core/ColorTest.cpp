/*
 * Checks vn::Color construction, packing into an unsigned int, HSV conversion in both directions,
 * and linear merging. Hue is compared in degrees, and saturation and value in the range 0 to 1.
 * The round trip feeds toHSV's output back into fromHSV and expects every channel within one step,
 * because fromHSV truncates.
 */
#include "engine/core/Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vn::Color;

TEST(ColorTest, DefaultsAndConstructors) {
    // A default colour is opaque white. Two arguments give a grey level and an alpha.
    EXPECT_EQ(Color(), Color(255, 255, 255, 255));
    EXPECT_EQ(Color(150, 255), Color(150, 150, 150, 255));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 3, 5));
}

TEST(ColorTest, PacksRedGreenBlueAlphaFromTheTopByte) {
    // Red is the top byte: 10, 20, 30 and 40 are 0x0A, 0x14, 0x1E and 0x28.
    EXPECT_EQ(static_cast<unsigned int>(Color(10, 20, 30, 40)), 0x0A141E28u);
    EXPECT_EQ(static_cast<unsigned int>(Color(0, 0, 0, 255)), 0x000000FFu);
    EXPECT_EQ(static_cast<unsigned int>(Color()), 0xFFFFFFFFu);
}

struct HsvCase {
    Color color;
    float hue;
    float saturation;
    float value;
};

TEST(ColorTest, ToHsv) {
    // Grey and black have zero saturation and a hue of 0. For 255, 0, 128 the hue is 60 x fmod((0
    // - 128) / 255, 6) = -30.1176.
    const HsvCase cases[] = {
        {{255, 0, 0, 255}, 0.0f, 1.0f, 1.0f},
        {{0, 255, 0, 255}, 120.0f, 1.0f, 1.0f},
        {{0, 0, 255, 255}, 240.0f, 1.0f, 1.0f},
        {{255, 255, 0, 255}, 60.0f, 1.0f, 1.0f},
        {{128, 128, 128, 255}, 0.0f, 0.0f, 128 / 255.0f},
        {{0, 0, 0, 255}, 0.0f, 0.0f, 0.0f},
        // Red is the maximum and blue exceeds green: fmod keeps the sign.
        {{255, 0, 128, 255}, -30.117647f, 1.0f, 1.0f},
    };
    for (const HsvCase& c : cases) {
        const Color::HSV hsv = c.color.toHSV();
        SCOPED_TRACE(static_cast<unsigned int>(c.color));
        EXPECT_NEAR(hsv.hue, c.hue, 1e-3f);
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-6f);
        EXPECT_NEAR(hsv.value, c.value, 1e-6f);
    }
}

TEST(ColorTest, FromHsv) {
    // Channels are truncated. Hue 300.1 is in sector 5 with a fraction of 0.00167, so blue is 255
    // x 0.99833 = 254.57, stored as 254. At 360 with saturation 0.5, p is 0.5 and every channel is
    // 127. A hue of -60 also falls outside the sectors and gives black.
    const HsvCase cases[] = {
        {{0, 255, 0, 255}, 120.0f, 1.0f, 1.0f},
        {{255, 0, 0, 255}, 0.0f, 1.0f, 1.0f},
        {{255, 0, 254, 255}, 300.1f, 1.0f, 1.0f},
        // Sector 6 is outside the six sectors: everything becomes p.
        {{0, 0, 0, 255}, 360.0f, 1.0f, 1.0f},
        {{127, 127, 127, 255}, 360.0f, 0.5f, 1.0f},
        {{0, 0, 0, 255}, -60.0f, 1.0f, 1.0f},
    };
    for (const HsvCase& c : cases) {
        SCOPED_TRACE(c.hue);
        EXPECT_EQ(Color::fromHSV(c.hue, c.saturation, c.value), c.color);
    }
}

TEST(ColorTest, HsvRoundTripLosesAtMostTruncation) {
    // Hues in [0, 300): green or blue is the maximum, or red with green >= blue.
    const Color colors[] = {{200, 100, 50, 255}, {10, 200, 30, 255}, {40, 90, 250, 255},
                            {250, 250, 10, 255}, {90, 20, 200, 255}, {77, 77, 77, 255}};
    for (const Color& color : colors) {
        const Color::HSV hsv = color.toHSV();
        const Color back = Color::fromHSV(hsv.hue, hsv.saturation, hsv.value);
        SCOPED_TRACE(static_cast<unsigned int>(color));
        // One step of error allows for the truncation in fromHSV.
        EXPECT_NEAR(back.r, color.r, 1);
        EXPECT_NEAR(back.g, color.g, 1);
        EXPECT_NEAR(back.b, color.b, 1);
        EXPECT_EQ(back.a, 255);
    }
}

TEST(ColorTest, MergeClampsAndTruncates) {
    const Color black(0, 0, 0, 255);
    const Color white(255, 255, 255, 255);
    // Halfway between 0 and 255 is 127.5, truncated to 127. Factors below 0 or above 1 are
    // clamped, and NaN gives the second colour.
    EXPECT_EQ(Color::merge(black, white, 0.5f), Color(127, 127, 127, 255));
    EXPECT_EQ(Color::merge(black, white, -3.0f), black);
    EXPECT_EQ(Color::merge(black, white, 7.0f), white);
    EXPECT_EQ(Color::merge(black, white, std::nanf("")), white);
    // Alpha is always opaque, whatever the inputs carry.
    EXPECT_EQ(Color::merge(Color(10, 0), Color(30, 0), 0.5f), Color(20, 20, 20, 255));
}

} // namespace
