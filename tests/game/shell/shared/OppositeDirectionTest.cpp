#include "game/shell/shared/Directions.h"

#include <gtest/gtest.h>

namespace {

TEST(OppositeDirectionTest, OppositesDiagonalsAndGridSteps) {
    const struct {
        Direction direction;
        Direction opposite;
        bool diagonal;
        vn::Vector2<int> step; // x to the right, y down the grid
    } cases[] = {
        {Direction::Left, Direction::Right, false, {-1, 0}},
        {Direction::Right, Direction::Left, false, {1, 0}},
        {Direction::Up, Direction::Down, false, {0, -1}},
        {Direction::Down, Direction::Up, false, {0, 1}},
        {Direction::UpLeft, Direction::DownRight, true, {-1, -1}},
        {Direction::DownRight, Direction::UpLeft, true, {1, 1}},
        {Direction::UpRight, Direction::DownLeft, true, {1, -1}},
        {Direction::DownLeft, Direction::UpRight, true, {-1, 1}},
        {Direction::None, Direction::None, false, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getOppositeDirection(c.direction), c.opposite) << static_cast<int>(c.direction);
        EXPECT_EQ(isDiagonal(c.direction), c.diagonal) << static_cast<int>(c.direction);
        EXPECT_EQ(getGridStep(c.direction), c.step) << static_cast<int>(c.direction);
    }
}

} // namespace
