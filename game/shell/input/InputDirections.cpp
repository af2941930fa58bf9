/*
 * Turns arrow keys and stick angles into directions. Two held axes merge into a diagonal, and a
 * diagonal from a stick survives only while the caller's flag and previous direction allow it.
 */
#include "game/shell/input/InputDirections.h"

#include <GLFW/glfw3.h>

int getKeyIndex(int key) {
    switch (key) {
    case GLFW_KEY_UP:
        return 0;
    case GLFW_KEY_LEFT:
        return 1;
    case GLFW_KEY_DOWN:
        return 2;
    case GLFW_KEY_RIGHT:
        return 3;
    default:
        return -1;
    }
}

// For example, Left then Up gives UpLeft. UpLeft then Down keeps UpLeft, and Left then Right keeps
// Left.
Direction combineDirections(Direction current, Direction next) {
    using enum Direction;
    if (current == None) {
        return next;
    }
    const bool vertical = next == Up || next == Down;
    const bool horizontal = next == Left || next == Right;
    if ((current == Left || current == Right) && vertical) {
        if (current == Left) {
            return next == Up ? UpLeft : DownLeft;
        }
        return next == Up ? UpRight : DownRight;
    }
    if ((current == Up || current == Down) && horizontal) {
        if (current == Up) {
            return next == Left ? UpLeft : UpRight;
        }
        return next == Left ? DownLeft : DownRight;
    }
    return current;
}

namespace {

// The Left sector covers both ends of the range, above 151.25 and at or below -151.25, so ±180
// maps to Left. So does a NaN angle, because every comparison fails.
Direction eightSectors(float a) {
    using enum Direction;
    if (a > -151.25f && a <= -118.75f) {
        return UpLeft;
    }
    if (a > -118.75f && a <= -61.25f) {
        return Up;
    }
    if (a > -61.25f && a <= -28.75f) {
        return UpRight;
    }
    if (a > -28.75f && a <= 28.75f) {
        return Right;
    }
    if (a > 28.75f && a <= 61.25f) {
        return DownRight;
    }
    if (a > 61.25f && a <= 118.75f) {
        return Down;
    }
    if (a > 118.75f && a <= 151.25f) {
        return DownLeft;
    }
    return Left;
}

Direction fourSectors(float a) {
    using enum Direction;
    if (a > -135.0f && a <= -45.0f) {
        return Up;
    }
    if (a > -45.0f && a <= 45.0f) {
        return Right;
    }
    if (a > 45.0f && a <= 135.0f) {
        return Down;
    }
    return Left;
}

} // namespace

// For example, at -45 degrees with *diagonals set and previous UpRight, the result stays UpRight.
// With previous Up instead, the flag is cleared and fourSectors(-45) gives Up.
Direction getDirectionFromAngle(float angle, bool* diagonals, Direction previous) {
    const Direction eight = eightSectors(angle);
    if (diagonals == nullptr) {
        return eight;
    }
    if (*diagonals && previous == eight) {
        return eight;
    }
    *diagonals = false;
    return fourSectors(angle);
}
