#include "game/shell/shared/Directions.h"

#include <gtest/gtest.h>

namespace {

TEST(OppositeDirectionTest, OppositesAndDiagonals) {
    const struct {
        Direction direction;
        Direction opposite;
        bool diagonal;
    } cases[] = {
        {Direction::Left, Direction::Right, false},
        {Direction::Right, Direction::Left, false},
        {Direction::Up, Direction::Down, false},
        {Direction::Down, Direction::Up, false},
        {Direction::UpLeft, Direction::DownRight, true},
        {Direction::DownRight, Direction::UpLeft, true},
        {Direction::UpRight, Direction::DownLeft, true},
        {Direction::DownLeft, Direction::UpRight, true},
        {Direction::None, Direction::None, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getOppositeDirection(c.direction), c.opposite) << static_cast<int>(c.direction);
        EXPECT_EQ(isDiagonal(c.direction), c.diagonal) << static_cast<int>(c.direction);
    }
}

} // namespace
