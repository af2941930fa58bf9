#include "game/shell/shared/Levels.h"

#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "engine/core/System.h"
#include "game/shell/GameData.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelsTest, VersionTextOfThisSystem) {
#if VN_MACOS
    // The architecture follows on macOS.
    EXPECT_EQ(getVersion(), "1.1.0 (" + vn::getArchitecture() + ")");
#else
    EXPECT_EQ(getVersion(), "1.1.0");
#endif
}

TEST(LevelsTest, VersionIsFollowedByTheArchitectureWhenThereIsOne) {
    EXPECT_EQ(formatVersion("1.1.0", "arm64"), "1.1.0 (arm64)");
    EXPECT_EQ(formatVersion("1.1.0", "x64"), "1.1.0 (x64)");
    EXPECT_EQ(formatVersion("1.1.0", "-"), "1.1.0 (-)");
    EXPECT_EQ(formatVersion("1.1.0", ""), "1.1.0");
}

TEST(LevelsTest, LabelsCountTwentyLevelsToAChapter) {
    const struct {
        int level;
        const char* label;
    } cases[] = {{1, " 1 - 1"}, {20, " 1 - 20"}, {21, " 2 - 1"}, {25, " 2 - 5"}, {100, " 5 - 20"}};
    for (const auto& c : cases) {
        EXPECT_EQ(getLevelLabel(c.level), c.label) << "level " << c.level;
    }
}

TEST(LevelsTest, OffsetsComeFromTheTableTimesTheLayoutScale) {
    GameData data;
    data.scale = 2.0f;
    vn::Core core;
    core.setUserData(&data);
    // The first entry of each row of ten, the two ends and the largest entries.
    const struct {
        int level;
        vn::Vector2<float> offset;
    } cases[] = {{0, {0, -5}},    {10, {0, 10}},   {20, {30, 30}}, {22, {-10, 35}}, {30, {0, 5}},
                 {40, {-5, 20}},  {50, {5, 20}},   {56, {-20, 5}}, {60, {5, 20}},   {70, {0, 0}},
                 {80, {-10, 15}}, {87, {10, -10}}, {90, {0, 15}},  {99, {0, 15}},   {100, {5, 10}}};
    for (const auto& c : cases) {
        EXPECT_EQ(getLevelOffset(&core, c.level), c.offset * 2.0f) << "level " << c.level;
    }
}

TEST(LevelsTest, LevelsOutsideTheTableHaveNoOffset) {
    GameData data;
    data.scale = 1.0f;
    vn::Core core;
    core.setUserData(&data);
    EXPECT_EQ(getLevelOffset(&core, -1), (vn::Vector2<float>{}));
    EXPECT_EQ(getLevelOffset(&core, 101), (vn::Vector2<float>{}));
}

TEST(LevelsTest, PictureAnchors) {
    EXPECT_EQ(getPointsAnchor(20), (vn::Vector2<float>{0.58f, 0.52f}));
    EXPECT_EQ(getPointsAnchor(62), (vn::Vector2<float>{0.546f, 0.49f}));
    for (int level : {-1, 0, 1, 19, 21, 61, 63, 100}) {
        EXPECT_EQ(getPointsAnchor(level), (vn::Vector2<float>{0.5f, 0.5f})) << "level " << level;
    }
}

} // namespace
