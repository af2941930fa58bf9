#include "game/menus/menu/MenuScenes.h"

#include "game/puzzle/Game.h"
#include "game/story/Credits.h"

namespace {

// The game scene, the credits, and a seam for the scene not in the build yet:
//   intro    the intro scene: new scenes::Intro(core)
MenuScenes builtScenes() {
    MenuScenes scenes;
    scenes.game = [](vn::Core* core, int level) -> vn::Scene* {
        return new scenes::Game(true, level, core);
    };
    scenes.credits = [](vn::Core* core) -> vn::Scene* { return new scenes::Credits(core); };
    return scenes;
}

} // namespace

MenuScenes& menuScenes() {
    static MenuScenes scenes = builtScenes();
    return scenes;
}
