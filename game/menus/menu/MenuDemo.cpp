// The menu's side of the demo edition's closing screen: the screen itself is a
// "Demo" child of the scene at z 40 (DemoScreen), shown and hidden by the activation of
// the row-less demoSubmenu. Before the menu opens that page it records how the screen
// was reached and what its last row does:
//
//   reached from          origin   last row                 demoSubmenu goes back to
//   the chapter's ending  0        the main menu (default)  nowhere
//   Quit Game > Yes       1        quits                    nowhere
//   Play > Chapter 2      2        the chapter list         the chapter list, row 1

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/demo/DemoScreen.h"
#include "game/menus/menu/Menu.h"

#include <utility>

namespace scenes {

void Menu::initializeDemoScreen() {
    auto* screen = create<DemoScreen>(static_cast<vn::Node*>(this), 40);
    screen->setName("Demo");
    screen->submenu->buttons.back()->properties.onSelect = [this]() {
        openSubmenu(0.4f, mainSubmenu, false, 1.0f, false);
    };
    demoSubmenu->onActive = [screen](bool active) { screen->setActive(active); };
}

bool Menu::prepareDemoScreen(int origin, std::function<void()> lastRow) {
    auto* screen = dynamic_cast<DemoScreen*>(getChild("Demo"));
    if (screen == nullptr) {
        return false;
    }
    screen->origin = origin;
    if (lastRow) {
        screen->submenu->buttons.back()->properties.onSelect = std::move(lastRow);
    }
    return true;
}

} // namespace scenes
