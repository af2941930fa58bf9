#pragma once

#include "engine/vn.h"
#include "game/shell/Controls.h"

// Left and Right, Up and Down, UpLeft and DownRight, UpRight and DownLeft swapped; None
// stays None.
[[nodiscard]] Direction getOppositeDirection(Direction direction);

// True for UpLeft, UpRight, DownLeft and DownRight.
[[nodiscard]] bool isDiagonal(Direction direction);

// The grid step a direction makes: x to the right, y down; None makes no step.
[[nodiscard]] vn::Vector2<int> getGridStep(Direction direction);
