#pragma once

#include "game/shell/Controls.h"
#include "game/shell/input/Directions.h" // isDiagonal, with the input's direction rules

// Left and Right, Up and Down, UpLeft and DownRight, UpRight and DownLeft swapped; None
// stays None.
[[nodiscard]] Direction getOppositeDirection(Direction direction);
