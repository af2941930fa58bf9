// Seams: the operations of the game scene that the scene's presentation pieces still to
// be built will define in their own files, each in the least form that keeps a level
// playable from its fall to its end. Each piece removes its section from here.
#include "game/puzzle/Game.h"

namespace scenes {

// ---------------------------------------------------------------------------------------
// Seam: the first-visit tutorials. None opens: the board falls as on a later visit, and
// the tutorial flags stay clear.

Tutorial* Game::openTutorial(int /*type*/, bool /*skipped*/) {
    return nullptr;
}

// The open tutorial's overlay, where orbs made meanwhile live; none opens yet.
vn::Node* Game::getTutorialNode() {
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Seam: the chapter ending. None runs: the solved end screen's way on leads to the menu.

Outro* Game::openOutro(int /*chapter*/) {
    return nullptr;
}

} // namespace scenes
