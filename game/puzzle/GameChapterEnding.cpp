// The chapter ending over the game scene, after the last level of a chapter. The ending
// stands in the story folder, above this one: the table of scene makers makes it.
#include "game/puzzle/Game.h"
#include "game/shell/transitions/SceneMakers.h"

namespace scenes {

vn::Node* Game::openOutro(int chapter) {
    const auto& make = sceneMakers().chapterEnding;
    if (!make) {
        return nullptr;
    }
    vn::Node* ending = make(this, chapter);
    // A background rebuilt while the ending runs keeps the ending's look.
    background.ending = ending;
    return ending;
}

} // namespace scenes
