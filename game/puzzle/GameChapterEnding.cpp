// The chapter ending over the game scene, after the last level of a chapter.
#include "game/puzzle/Game.h"
#include "game/story/Outro.h"

namespace scenes {

Outro* Game::openOutro(int chapter) {
    auto* ending = create<Outro>(chapter, static_cast<vn::Node*>(this));
    // A background rebuilt while the ending runs keeps the ending's look.
    background.ending = ending;
    ending->initialize();
    return ending;
}

} // namespace scenes
