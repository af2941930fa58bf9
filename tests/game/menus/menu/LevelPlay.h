#pragma once

#include "game/shell/GameData.h"
#include "tests/game/menus/menu/MenuRun.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace menutest {

// Script steps that play a level of the running game by keys, as a player would.
class LevelPlayer {
public:
    explicit LevelPlayer(GameData& data) : data(data) {}

    // Waits until the game scene runs the level and takes input (past its first ten
    // frames) with its board in place, unless its first tooltips hold the board (active
    // false).
    [[nodiscard]] ScriptStep levelRuns(int level, bool active) const;
    // Walks the selection to each cell of the line, (column, row) cells, with the arrow keys
    // and pushes it with Enter, a key every few frames. Enter also takes the first
    // tooltips away (they hold the board until a key), so it is pressed again until the
    // push is counted.
    [[nodiscard]] ScriptStep playLine(const std::vector<std::pair<int, int>>& line);
    // Presses Enter now and then until done() holds: it brings the end screen's buttons
    // in and takes the first of them (Continue).
    [[nodiscard]] ScriptStep continueUntil(std::function<bool(vn::Core*)> done);
    // continueUntil the game scene runs the level.
    [[nodiscard]] ScriptStep continueTo(int level);

    std::size_t pushed = 0; // pushes of the line counted so far

private:
    GameData& data;
    int frames = 0;
    int movesBefore = -1; // the moves left when Enter was last pressed to push; -1: none
};

} // namespace menutest
