// The tutorials list: one entry per tutorial kind and Back. An entry replays its
// tutorial over the menu: the list swings out, the overlay (z 5 on the scene) teaches on
// a board of its own in front of the blurred scenery, and when it ends the list comes
// back with the cursor on the entry played (endTutorial).
//
//   Tutorial 1   ordinary blocks       enabled once the game has shown it
//   Tutorial 2   chargeable blocks     enabled once the game has shown it
//   Tutorial 3   square blocks         enabled once the game has shown it
//   Tutorial 4   directional blocks    always disabled
//   Tutorial 5   explosive blocks      always disabled
//   Tutorial 6   special blocks        always disabled
//   Back

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/TutorialList.h"
#include "game/menus/options/MenuRows.h"
#include "game/shell/GameData.h"
#include "game/shell/transitions/SceneMakers.h"

namespace scenes {

void Menu::initializeTutorials() {
    const GameData& data = *gameData;
    const float s = data.scale;

    // Hidden for a tutorial (before startTutorial keeps the new one) and shown after it.
    tutorialsSubmenu->setOnActive([this](bool) { tutorial = nullptr; });
    for (int i = 0; i < tutorialList::entryCount; ++i) {
        Button::Properties properties({data.texts.menu.tutorialNames[static_cast<std::size_t>(i)]},
                                      nullptr, tutorialsSubmenu);
        properties.enabled = tutorialList::isReplayable(data.stats.tutorials, i);
        properties.onSelect = [this, i] {
            if (tutorialList::mayStart(tutorialTimer.getElapsedTime())) {
                startTutorial(i);
            }
        };
        if (i == tutorialList::entryCount - 1) {
            properties.spacing = 36.0f * s;
        }
        tutorialsSubmenu->buttons.push_back(
            create<Button>(static_cast<vn::Node*>(tutorialsSubmenu), 0, std::move(properties)));
    }
    static_cast<void>(addBackButton(this, tutorialsSubmenu));
}

void Menu::startTutorial(int type) {
    if (type < 0 || type >= tutorialList::entryCount || currentSubmenu == nullptr) {
        return;
    }
    const auto& make = sceneMakers().tutorial;
    if (!make) {
        return;
    }
    currentSubmenu->setActive(false, 1, true, -1, 0.4f, 1.0f, 1.0f);
    tutorial = make(this, type);
    tutorialType = type;
    updateSubmenuBackground(true, currentSubmenu, 0.0f, false, 1.0f, 0.0f, true);
}

} // namespace scenes
