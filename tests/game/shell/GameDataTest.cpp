/*
 * Checks that a default-built GameData holds its start values, including stats pointing back at
 * the record itself.
 */
#include "game/shell/GameData.h"

#include <gtest/gtest.h>

TEST(GameDataTest, FreshRecordHasTheStartValues) {
    GameData data;
    EXPECT_EQ(data.controls, Controls::Keyboard);
    EXPECT_EQ(data.currentLevel, -1);
    EXPECT_EQ(data.padIndex, 0);
    EXPECT_EQ(data.color, vn::Color(255, 255, 255, 255));
    for (float hue : data.recentHues)
        EXPECT_EQ(hue, -45.0f);
    for (int choice : data.recentEndScreenChoices)
        EXPECT_EQ(choice, -1);
    EXPECT_TRUE(data.gameOptionsFlag);
    EXPECT_TRUE(data.cursorVisible);
    EXPECT_TRUE(data.overlayVisible);
    // The stats member is wired to its own record on construction.
    EXPECT_EQ(data.stats.gameData, &data);
    EXPECT_EQ(data.renderTarget1, nullptr);
}
