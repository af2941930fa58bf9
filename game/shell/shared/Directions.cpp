#include "game/shell/shared/Directions.h"

Direction getOppositeDirection(Direction direction) {
    switch (direction) {
    case Direction::Left:
        return Direction::Right;
    case Direction::Right:
        return Direction::Left;
    case Direction::Up:
        return Direction::Down;
    case Direction::Down:
        return Direction::Up;
    case Direction::UpLeft:
        return Direction::DownRight;
    case Direction::DownRight:
        return Direction::UpLeft;
    case Direction::UpRight:
        return Direction::DownLeft;
    case Direction::DownLeft:
        return Direction::UpRight;
    case Direction::None:
        break;
    }
    return Direction::None;
}

bool isDiagonal(Direction direction) {
    const int value = static_cast<int>(direction);
    return value >= 5 && value <= 8;
}

vn::Vector2<int> getGridStep(Direction direction) {
    switch (direction) {
    case Direction::Left:
        return {-1, 0};
    case Direction::Right:
        return {1, 0};
    case Direction::Up:
        return {0, -1};
    case Direction::Down:
        return {0, 1};
    case Direction::UpLeft:
        return {-1, -1};
    case Direction::UpRight:
        return {1, -1};
    case Direction::DownLeft:
        return {-1, 1};
    case Direction::DownRight:
        return {1, 1};
    case Direction::None:
        break;
    }
    return {0, 0};
}
