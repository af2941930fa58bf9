// The extras and options pages.
//
//   extras                      options
//   Credits     a scene         Audio
//   Intro       a scene         Controls
//   Stats       stats pages     Game
//   Tutorials   the list        Video
//   Back                        Reset Progress   asks first, then a fresh menu
//                               Back

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/MenuRules.h"
#include "game/menus/options/MenuRows.h"
#include "game/shell/GameData.h"
#include "game/shell/transitions/SceneMakers.h"
#include "game/shell/transitions/Transition.h"

namespace scenes {

void Menu::initializeExtras() {
    const Texts::Menu& texts = gameData->texts.menu;
    const float s = gameData->scale;
    const SceneMakers& scenes = sceneMakers();

    // A scene is made only when its transition can start: an outgoing transition would
    // refuse it, and the intro counts as seen once made.
    Button* credits = addRow(extrasSubmenu, texts.credits, nullptr, [this]() {
        if (const auto& make = sceneMakers().credits) {
            if (!inTransition()) {
                launch(make(getCore()));
            }
        }
    });
    credits->properties.enabled = static_cast<bool>(scenes.credits);
    Button* intro = addRow(extrasSubmenu, texts.intro, nullptr, [this]() {
        if (const auto& make = sceneMakers().intro) {
            if (!inTransition()) {
                launch(make(getCore()));
            }
        }
    });
    intro->properties.enabled = static_cast<bool>(scenes.intro);
    Button* stats = addRow(extrasSubmenu, texts.stats, statsPages[0], {});
    stats->properties.enabled = hasRows(statsPages[0]);
    Button* tutorials = addRow(extrasSubmenu, texts.tutorials, tutorialsSubmenu, {});
    tutorials->properties.enabled = hasRows(tutorialsSubmenu);
    tutorials->properties.spacing = 36.0f * s;
    static_cast<void>(addBackButton(this, extrasSubmenu));

    extrasSubmenu->onActive = [this](bool active) {
        // The time just spent in the album, shown when the stats page opens next.
        Submenu* first = statsPages[0];
        if (!active || first == nullptr || first->buttons.size() < 3) {
            return;
        }
        Button* albumTime = first->buttons[2];
        albumTime->properties.options.assign(1, formatTime(gameData->stats.albumTime));
        albumTime->properties.index = 0;
        albumTime->refresh(true, false);
    };
}

bool Menu::inTransition() const {
    return getChild("TransitionIn") != nullptr || getChild("TransitionOut") != nullptr;
}

void Menu::launch(vn::Scene* next) {
    GameData& data = *gameData;
    data.returnTo = "Extras";
    if (currentSubmenu != nullptr) {
        currentSubmenu->setActive(false, 1, true, -1, 0.4f, 1.0f, 1.0f);
    }
    data.audio.updateParameter(this, Parameter::Fade, 0.0f, 1.25f, 0.0f);
    static_cast<void>(transition(this, next, 0.375f, 1.0f, 1.0f));
    updateSubmenuBackground(true, nullptr, 0.0f, false, 1.0f, 0.0f, true);
}

void Menu::initializeOptions() {
    const Texts::Menu& texts = gameData->texts.menu;
    const float s = gameData->scale;

    optionsSubmenu->onActive = [this](bool active) {
        if (active) {
            confirmationSubmenu->buttons[1]->properties.onSelect = [this]() { resetProgress(); };
        } else {
            confirmationSubmenu->previous = optionsSubmenu;
            confirmationSubmenu->returnIndex = 4;
        }
    };
    static_cast<void>(addRow(optionsSubmenu, texts.audio, audioSubmenu, {}));
    static_cast<void>(addRow(optionsSubmenu, texts.controls, controlsSubmenu, {}));
    static_cast<void>(addRow(optionsSubmenu, texts.game, gameSubmenu, {}));
    Button* video = addRow(optionsSubmenu, texts.video, videoSubmenu, {});
    video->properties.spacing = 36.0f * s;
    // The video page is built after this one: buildPages enables its row once it has rows.
    video->properties.enabled = false;
    static_cast<void>(addRow(optionsSubmenu, texts.resetProgress, confirmationSubmenu, {}));
    static_cast<void>(addBackButton(this, optionsSubmenu));
}

void Menu::resetProgress() {
    GameData& data = *gameData;
    if (getChild("TransitionIn") != nullptr) {
        return;
    }
    data.stats.reset(true);
    data.stats.save(true);
    confirmationSubmenu->setActive(false, 2, true, -1, 0.4f, 1.0f, 1.0f);
    updateSubmenuBackground(true, nullptr, 0.0f, false, 1.0f, 0.0f, true);
    // The marker stays as it is: normally empty, so the new menu opens on its main menu.
    static_cast<void>(transition(this, new Menu(getCore()), 0.375f, 1.0f, 1.0f));
}

} // namespace scenes
