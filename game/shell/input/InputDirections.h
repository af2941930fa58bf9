#pragma once

#include "game/shell/Controls.h"

// The held-arrow slot of a key code (the windowing library's): Up 0, Left 1, Down 2,
// Right 3; -1 for every other key.
[[nodiscard]] int getKeyIndex(int key);

// Two axis directions held together: an axis direction and a crossing one give their
// diagonal; current None gives next; anything else (opposite arrows, a third arrow
// after a diagonal) keeps current.
[[nodiscard]] Direction combineDirections(Direction current, Direction next);

// The direction of a stick angle in degrees (0 to the right, y down, so -90 is up):
// eight sectors, the diagonal ones 32.5 degrees wide and the axis ones 57.5. With
// diagonals given, a diagonal survives only while *diagonals is set and previous is
// that same direction; otherwise *diagonals is cleared and the nearest of the four axis
// directions (90-degree sectors) is returned.
[[nodiscard]] Direction getDirectionFromAngle(float angle, bool* diagonals, Direction previous);
