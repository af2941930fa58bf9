#include "game/menus/menu/MenuScenes.h"

namespace {

// Seams, one per scene, each filled when its scene is in the build:
//   game     the game scene: new scenes::Game(true, level, core)
//   intro    the intro scene: new scenes::Intro(core)
//   credits  the credits scene: new scenes::Credits(core)
MenuScenes builtScenes() {
    return {};
}

} // namespace

MenuScenes& menuScenes() {
    static MenuScenes scenes = builtScenes();
    return scenes;
}
