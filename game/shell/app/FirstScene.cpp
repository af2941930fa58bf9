#include "game/shell/app/FirstScene.h"

#include "game/menus/menu/Menu.h"

namespace {

// Seam: the splash logos (scenes::Logo) are not in the build yet; the first pass opens
// the menu's title screen, which GameData::returnTo ("Start") asks for.
vn::Scene* makeLogoScene(vn::Core* /*core*/) {
    return nullptr;
}

} // namespace

vn::Scene* makeFirstScene(vn::Core* core, bool firstPass) {
    if (firstPass) {
        if (vn::Scene* logo = makeLogoScene(core)) {
            return logo;
        }
    }
    return new scenes::Menu(core);
}
