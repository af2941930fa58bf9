// The game scene's side of the first-visit tutorials: the overlay of the level's kind over
// the board's view. The scene's fall decides when (and records the kind as seen); the
// overlay's end hands back to the scene through TutorialHost: the level's background
// returns, the board falls in, input comes back.
#include "game/puzzle/Game.h"
#include "game/puzzle/tutorial/Tutorial.h"

namespace scenes {

Tutorial* Game::openTutorial(int type, bool skipped) {
    if (type < 0 || type >= tutorialTypeCount) {
        return nullptr;
    }
    auto* opened = create<Tutorial>(static_cast<TutorialType>(type), skipped, output, 2);
    opened->setTransformationalParent(this);
    return opened;
}

// Orbs made while a tutorial is open live on its overlay.
vn::Node* Game::getTutorialNode() {
    return tutorial;
}

} // namespace scenes
