#pragma once

#include "game/shell/GameData.h"
#include "tests/game/menus/menu/MenuRun.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class Tooltip;
class Tutorial;

namespace menutest {

// A tooltip fully in: its line shown, settled and ready to be taken away.
[[nodiscard]] bool settled(const Tooltip* tip);
// The arrow key of the first step on a shortest walk from one block to another over the
// blocks of a grid (the selection moves to the next block in a row or column and does
// not cross holes); Enter once there. From a cell off the blocks it walks along the axes.
[[nodiscard]] int keyTowards(vn::Vector2<int> from, vn::Vector2<int> to,
                             const std::function<bool(vn::Vector2<int>)>& isBlock);
// The key a player presses next in a level's tutorial: Enter to take its tooltip away
// once settled, the arrows towards the cell the overlay asks to push and Enter on it;
// 0 while it takes no key.
[[nodiscard]] int tutorialKey(const Tutorial* tutorial);

// Script steps that play a level of the running game by keys, as a player would. A key
// goes at most once a drawn frame, when the game can take it: it reaches the game with
// the next frame's events, so the step sees what it did before it presses again.
class LevelPlayer {
public:
    explicit LevelPlayer(GameData& data) : data(data) {}

    // Waits until the game scene runs the level and takes input (past its first ten
    // frames) with its board in place, unless its first tooltips hold the board (active
    // false).
    [[nodiscard]] ScriptStep levelRuns(int level, bool active) const;
    // Walks the selection to each cell of the line, (column, row) cells, with the arrow keys
    // and pushes it with Enter. A tutorial on the level is played first (tutorialKey), and
    // Enter takes each tooltip away once it has settled (they hold the board until a key).
    [[nodiscard]] ScriptStep playLine(const std::vector<std::pair<int, int>>& line);
    // Presses Enter once a frame on the end screen until done() holds: it brings the end
    // screen's buttons in and takes the first of them (Continue).
    [[nodiscard]] ScriptStep continueUntil(std::function<bool(vn::Core*)> done);
    // continueUntil the game scene runs the level.
    [[nodiscard]] ScriptStep continueTo(int level);

    std::size_t pushed = 0; // pushes of the line counted so far

private:
    // Counts the core's drawn frames from the step's first update on (again for each step:
    // a restart brings a new core).
    void countFrames(vn::Core* core);
    void stopCounting(vn::Core* core);
    // Presses the key unless one went since the last drawn frame.
    void pressOnce(vn::Core* core, int key);

    GameData& data;
    bool counting = false;
    long drawn = 0;
    long keyFrame = -1;   // the drawn frame the last key went after
    int movesBefore = -1; // the moves left when Enter was last pressed to push; -1: none
};

} // namespace menutest
