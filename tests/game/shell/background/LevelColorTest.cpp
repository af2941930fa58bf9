#include "game/shell/background/LevelColor.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The hue getRandomColor picked last.
float pick(GameData& data, float minDistance, float maxStep, int recentCount) {
    getRandomColor(&data, minDistance, maxStep, recentCount);
    return data.recentHues[0];
}

TEST(LevelColorTest, TheStartHuesKeepPicksBelow285Degrees) {
    vn::seed(11);
    float highest = 0.0f;
    for (int i = 0; i < 3000; ++i) {
        GameData data;
        highest = std::max(highest, pick(data, 30.0f, 360.0f, 4));
    }
    // -45 stored as it is is 330 degrees from 285 and 30 from it around the circle.
    EXPECT_LE(highest, 285.0f);
    EXPECT_GT(highest, 280.0f) << "maxStep 360 rejects nothing on its own";
}

TEST(LevelColorTest, PicksKeepTheirDistanceAndStep) {
    vn::seed(12);
    GameData data;
    data.recentHues = {100.0f, 40.0f, 200.0f, 300.0f};
    for (int i = 0; i < 200; ++i) {
        GameData copy;
        copy.recentHues = data.recentHues;
        const float h = pick(copy, 30.0f, 50.0f, 2);
        EXPECT_LE(std::fabs(h - 100.0f), 50.0f);
        EXPECT_GE(std::fabs(h - 100.0f), 30.0f);
        EXPECT_GE(std::fabs(h - 40.0f), 30.0f);
        // Only two recent hues count: 200 and 300 do not.
        EXPECT_EQ(copy.recentHues[1], 100.0f);
        EXPECT_EQ(copy.recentHues[2], 200.0f);
        EXPECT_EQ(copy.recentHues[3], 300.0f);
    }
}

TEST(LevelColorTest, APickStoresTheColourAndKeepsThePreviousOne) {
    vn::seed(13);
    GameData data;
    data.color = {10, 20, 30, 255};
    data.hueIndex = 7.25f;
    const float h = pick(data, 30.0f, 360.0f, 4);
    EXPECT_EQ(data.previousColor, (vn::Color{10, 20, 30, 255}));
    EXPECT_EQ(data.previousHueIndex, 7.25f);
    EXPECT_FLOAT_EQ(data.hueIndex, std::fmod(h + 7.5f, 360.0f) / 15.0f);
    EXPECT_EQ(data.recentHues[1], -45.0f);
    // Full value, a saturation between the sector's bounds.
    const vn::Color c = data.color;
    const int high = std::max({c.r, c.g, c.b});
    const int low = std::min({c.r, c.g, c.b});
    EXPECT_EQ(high, 255);
    const float saturation = static_cast<float>(high - low) / 255.0f;
    EXPECT_GE(saturation, sectorValue(saturationMinimum, data.hueIndex) - 0.01f);
    EXPECT_LE(saturation, sectorValue(saturationMaximum, data.hueIndex) + 0.01f);
}

// The ending sequence's arguments in the other order ask for a hue within 40 degrees of
// the last one but 120 degrees away from it: no hue at all.
TEST(LevelColorTest, AnImpossibleRequestEndsWithTheClosestCandidate) {
    vn::seed(14);
    GameData data;
    data.recentHues = {180.0f, 20.0f, -45.0f, -45.0f};
    const shelltest::LogCapture log;
    const float h = pick(data, 120.0f, 40.0f, 2);
    EXPECT_EQ(log.count("Warning | Glimmerfall | No hue lies within 40 degrees"), 1);
    EXPECT_EQ(data.recentHues[1], 180.0f);
    // Breaking the step by d - 40 and the distance by 120 - d is least at either end.
    EXPECT_GE(std::fabs(h - 180.0f), 38.0f);
    EXPECT_LE(std::fabs(h - 180.0f), 122.0f);
}

TEST(LevelColorTest, SectorInterpolationWrapsAroundTheCircle) {
    const HueTable& table = saturationMaximum;
    EXPECT_FLOAT_EQ(sectorValue(table, 0.5f), table[0]);
    EXPECT_FLOAT_EQ(sectorValue(table, 8.5f), table[8]);
    EXPECT_FLOAT_EQ(sectorValue(table, 23.5f), table[23]);
    // Each half of a whole position runs through a whole step of the table.
    EXPECT_FLOAT_EQ(sectorValue(table, 8.0f), table[7]);
    EXPECT_FLOAT_EQ(sectorValue(table, 8.25f), (table[7] + table[8]) / 2.0f);
    EXPECT_FLOAT_EQ(sectorValue(table, 8.75f), (table[8] + table[9]) / 2.0f);
    // Around 0 and just below 24: between entry 23 and entry 0.
    EXPECT_FLOAT_EQ(sectorValue(table, 0.25f), (table[23] + table[0]) / 2.0f);
    EXPECT_NEAR(sectorValue(table, 23.99f), vn::lerp(table[23], table[0], 0.98f), 1e-5f);
    EXPECT_FLOAT_EQ(sectorValue(table, 24.25f), sectorValue(table, 0.25f));
}

TEST(LevelColorTest, GradingUniformsFollowTheColourChannels) {
    shelltest::HeadlessPass pass({1920, 1080});
    // 127.5 would be the neutral channel; 0 and 255 lean either way.
    setColorGrading(pass.core.get(), {0, 255, 170, 255}, 8.5f, 2.0f, 3.0f);
    for (vn::Shader::Program* program :
         {pass.data.colorProgram, pass.data.coloredChromaticAberration}) {
        std::array<float, 4> curve{};
        std::array<float, 4> temp1{};
        std::array<float, 4> temp2{};
        std::array<float, 4> shift{};
        for (const auto& uniform : program->getUniforms()) {
            if (uniform.hash == vn::hash("colorCurve")) {
                curve = uniform.value;
            } else if (uniform.hash == vn::hash("colorTemp1")) {
                temp1 = uniform.value;
            } else if (uniform.hash == vn::hash("colorTemp2")) {
                temp2 = uniform.value;
            } else if (uniform.hash == vn::hash("colorShift")) {
                shift = uniform.value;
            }
        }
        // k = 8 + (0.75 - c / 170) * 2: 9.5, 6.5, 7.5.
        EXPECT_FLOAT_EQ(curve[0], 9.5f);
        EXPECT_FLOAT_EQ(curve[1], 6.5f);
        EXPECT_FLOAT_EQ(curve[2], 7.5f);
        EXPECT_FLOAT_EQ(curve[3], curveStrength[8]);
        // k = 9.5: sig = 1 / (e^4.75 + 1) = 0.0085775, t = 0.9828450, u = 0.0087272.
        EXPECT_NEAR(temp1[0], 0.982845f, 1e-6f);
        EXPECT_NEAR(temp2[0], 0.0087272f, 1e-6f);
        EXPECT_FLOAT_EQ(temp1[3], temperatureStrength[8]);
        // v = 0.36 + (0.03 - c / 4250) * 3: 0.45, 0.27, 0.33.
        EXPECT_FLOAT_EQ(shift[0], 0.45f);
        EXPECT_NEAR(shift[1], 0.27f, 1e-6f);
        EXPECT_NEAR(shift[2], 0.33f, 1e-6f);
        EXPECT_FLOAT_EQ(shift[3], 0.5f);
    }
}

} // namespace
