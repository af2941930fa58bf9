#pragma once

#include "game/puzzle/tutorial/TutorialScripts.h"
#include "game/rules/Board.h"

#include <ostream>
#include <string>
#include <vector>

void PrintTo(const GridCell& cell, std::ostream* out);

namespace tutorialtest {

struct Push {
    GridCell cell;
    std::string after; // the board after the push, rows joined by '|' (BoardText.h)
};

// One tutorial as the player meets it.
struct ScriptCase {
    TutorialType type;
    std::string board;       // as the overlay builds it
    std::string secondBoard; // as it stands after the swap; empty: no swap
    // Every push the script waits for, in order, across the swap and the Extra reset.
    std::vector<Push> pushes;
    // What the player meets, in order: "tip <n>" (line n of the kind's tooltip texts),
    // "tip control" (the line naming the controls) and "push" (the next of pushes).
    std::vector<std::string> flow;
};

// The six tutorials, in kind order.
const std::vector<ScriptCase>& scriptCases();

// "Normal", "Extra", ...: for test names.
std::string kindName(TutorialType type);

} // namespace tutorialtest
