// Seam: the operations of the game scene that the chapter ending, still to be built, will
// define in its own file, in the least form that keeps the game playable.
#include "game/puzzle/Game.h"

namespace scenes {

// ---------------------------------------------------------------------------------------
// Seam: the chapter ending. None runs: the solved end screen's way on leads to the menu.

Outro* Game::openOutro(int /*chapter*/) {
    return nullptr;
}

} // namespace scenes
