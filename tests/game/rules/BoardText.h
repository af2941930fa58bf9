#pragma once

#include "game/rules/Board.h"

#include <string>
#include <vector>

// Small boards written as rows of characters, one character per cell:
//   .  hole            o  Normal, discharged    x  Normal, charged
//   g  Ghost           s  Square                b  Explosive
//   +  Special, clockwise           -  Special, counter-clockwise
//   0  Special with direction 0 (as a block that was never given one)
//   ^ > v <  Directional at 0, 90, 180, 270 turning clockwise (+1)
//   U R D L  Directional at 0, 90, 180, 270 turning counter-clockwise (-1)
//   A        Directional at 0 with direction 0 (turns clockwise)
namespace puzzletest {

Board boardFromText(const std::vector<std::string>& rows);

// The board in the same notation, rows joined by '|'. Previous states are not shown.
std::string boardToText(const Board& board);

} // namespace puzzletest
