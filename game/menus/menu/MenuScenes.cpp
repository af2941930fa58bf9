/*
 * Keeps one process-wide table of scene makers, built on the first call from a function-local
 * static. Each maker allocates a new scene with new, and callers get a reference they can change.
 */
#include "game/menus/menu/MenuScenes.h"

#include "game/puzzle/Game.h"
#include "game/story/Credits.h"
#include "game/story/Intro.h"

namespace {

// The game scene, the intro and the credits.
MenuScenes builtScenes() {
    MenuScenes scenes;
    scenes.game = [](vn::Core* core, int level) -> vn::Scene* {
        return new scenes::Game(true, level, core);
    };
    scenes.intro = [](vn::Core* core) -> vn::Scene* { return new scenes::Intro(core); };
    scenes.credits = [](vn::Core* core) -> vn::Scene* { return new scenes::Credits(core); };
    return scenes;
}

} // namespace

MenuScenes& menuScenes() {
    static MenuScenes scenes = builtScenes();
    return scenes;
}
