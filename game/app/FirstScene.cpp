/*
 * Returns a new Logo on the first pass and a new Menu on every later one.
 */
#include "game/app/FirstScene.h"

#include "game/menus/menu/Menu.h"
#include "game/story/Logo.h"

vn::Scene* makeFirstScene(vn::Core* core, bool firstPass) {
    if (firstPass) {
        return new scenes::Logo(core);
    }
    return new scenes::Menu(core);
}
