#include "game/menus/menu/MenuScenes.h"

#include "game/puzzle/Game.h"

namespace {

// The game scene, and a seam for each scene not in the build yet:
//   intro    the intro scene: new scenes::Intro(core)
//   credits  the credits scene: new scenes::Credits(core)
MenuScenes builtScenes() {
    MenuScenes scenes;
    scenes.game = [](vn::Core* core, int level) -> vn::Scene* {
        return new scenes::Game(true, level, core);
    };
    return scenes;
}

} // namespace

MenuScenes& menuScenes() {
    static MenuScenes scenes = builtScenes();
    return scenes;
}
