/*
 * Tests the direction helpers: which arrow keys get a slot, how two directions combine, and how a
 * stick angle in degrees (0 to the right, 90 down) maps to a direction. Without a flag pointer the
 * angle falls into eight sectors. With a flag, the cases show that a diagonal survives while the
 * flag is set and the previous direction matches it; otherwise the flag is cleared and four
 * 90-degree sectors decide.
 */
#include "game/shell/input/InputDirections.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

using enum Direction;

TEST(InputDirectionsTest, ArrowKeysHaveSlots) {
    EXPECT_EQ(getKeyIndex(GLFW_KEY_UP), 0);
    EXPECT_EQ(getKeyIndex(GLFW_KEY_LEFT), 1);
    EXPECT_EQ(getKeyIndex(GLFW_KEY_DOWN), 2);
    EXPECT_EQ(getKeyIndex(GLFW_KEY_RIGHT), 3);
    for (int key : {GLFW_KEY_A, GLFW_KEY_KP_8, GLFW_KEY_PAGE_UP, GLFW_KEY_UNKNOWN}) {
        EXPECT_EQ(getKeyIndex(key), -1) << key;
    }
}

// Directions on crossing axes give a diagonal. A pair on the same axis, or a current diagonal,
// keeps the current direction, and None takes the other one.
TEST(InputDirectionsTest, CombiningGivesDiagonalsOnlyForCrossingAxes) {
    struct Case {
        Direction current, next, result;
    };
    const Case cases[] = {
        {None, Up, Up},           {None, DownRight, DownRight}, {Left, Up, UpLeft},
        {Left, Down, DownLeft},   {Right, Up, UpRight},         {Right, Down, DownRight},
        {Up, Left, UpLeft},       {Up, Right, UpRight},         {Down, Left, DownLeft},
        {Down, Right, DownRight}, {Left, Right, Left},          {Up, Down, Up},
        {UpLeft, Down, UpLeft},   {DownRight, Left, DownRight}, {Up, None, Up},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(combineDirections(c.current, c.next), c.result)
            << static_cast<int>(c.current) << " + " << static_cast<int>(c.next);
    }
}

// The sectors are uneven: straight directions span 57.5 degrees and diagonals 32.5. For example,
// Right covers -28.75 to 28.75, so 28.76 already gives DownRight.
TEST(InputDirectionsTest, EightSectorsWithoutTheDiagonalsFlag) {
    struct Case {
        float angle;
        Direction direction;
    };
    const Case cases[] = {
        {0.0f, Right},       {28.75f, Right},    {28.76f, DownRight}, {61.25f, DownRight},
        {61.26f, Down},      {90.0f, Down},      {118.75f, Down},     {118.76f, DownLeft},
        {151.25f, DownLeft}, {151.26f, Left},    {180.0f, Left},      {-180.0f, Left},
        {-151.25f, Left},    {-151.24f, UpLeft}, {-120.0f, UpLeft},   {-118.75f, UpLeft},
        {-118.74f, Up},      {-61.25f, Up},      {-61.24f, UpRight},  {-28.75f, UpRight},
        {-28.74f, Right},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getDirectionFromAngle(c.angle, nullptr, None), c.direction) << c.angle;
    }
}

TEST(InputDirectionsTest, ADiagonalSurvivesOnlyWhileTheFlagHoldsAndItRepeats) {
    bool diagonals = true;
    EXPECT_EQ(getDirectionFromAngle(-120.0f, &diagonals, UpLeft), UpLeft);
    EXPECT_TRUE(diagonals);
    // The previous direction differs: the flag goes and the four sectors answer.
    EXPECT_EQ(getDirectionFromAngle(-120.0f, &diagonals, Up), Up);
    EXPECT_FALSE(diagonals);
    EXPECT_EQ(getDirectionFromAngle(-120.0f, &diagonals, UpLeft), Up); // stays off
    struct Case {
        float angle;
        Direction direction;
    };
    // Each boundary angle belongs to the sector on its lower side. For example, -135 gives Left
    // and -134.9 gives Up.
    const Case fourSectors[] = {{-135.0f, Left}, {-134.9f, Up}, {-45.0f, Up},   {-44.9f, Right},
                                {45.0f, Right},  {45.1f, Down}, {135.0f, Down}, {135.1f, Left}};
    for (const Case& c : fourSectors) {
        EXPECT_EQ(getDirectionFromAngle(c.angle, &diagonals, None), c.direction) << c.angle;
    }
}

} // namespace
