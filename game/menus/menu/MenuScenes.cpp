#include "game/menus/menu/MenuScenes.h"

#include "game/puzzle/Game.h"
#include "game/story/Intro.h"

namespace {

// The game scene and the intro, and a seam for the scene not in the build yet:
//   credits  the credits scene: new scenes::Credits(core)
MenuScenes builtScenes() {
    MenuScenes scenes;
    scenes.game = [](vn::Core* core, int level) -> vn::Scene* {
        return new scenes::Game(true, level, core);
    };
    scenes.intro = [](vn::Core* core) -> vn::Scene* { return new scenes::Intro(core); };
    return scenes;
}

} // namespace

MenuScenes& menuScenes() {
    static MenuScenes scenes = builtScenes();
    return scenes;
}
