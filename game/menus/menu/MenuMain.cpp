// The main menu and the confirmation question.
//
//   main menu                          confirmation
//   Continue     (once level 1 is open) Are you sure?   (a caption)
//   Play         difficulty, chapters   Yes             quit, or reset the progress
//                or level 1             No              back where the player came from
//   Album        the sticker album
//   Options
//   Extras
//   Quit Game    asks first
//
// A row with a "New!" badge gets 30 x scale of space below it; the row above it 36,
// or 66 when it carries a badge itself.

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/MenuRules.h"
#include "game/shell/GameData.h"

#include <algorithm>

namespace {

// Space below a badge row and its neighbours, in layout units.
constexpr float badgeSpacing = 30.0f;
constexpr float aboveBadgeSpacing = 36.0f;
constexpr float aboveTwoBadgesSpacing = 66.0f;

} // namespace

namespace scenes {

Button* Menu::addRow(Submenu* page, const std::string& text, Submenu* target,
                     std::function<void()> action) {
    Button::Properties properties({text}, target, page);
    properties.onSelect = std::move(action);
    auto* row = create<Button>(static_cast<vn::Node*>(page), 0, std::move(properties));
    page->buttons.push_back(row);
    return row;
}

void Menu::initializeConfirmation() {
    const Texts::Menu& texts = gameData->texts.menu;
    const float s = gameData->scale;
    Button::Properties caption({texts.areYouSure}, nullptr, confirmationSubmenu);
    caption.enabled = false;
    caption.disabledColor = {255, 255, 255, 255};
    caption.spacing = 36.0f * s;
    confirmationSubmenu->buttons.push_back(
        create<Button>(static_cast<vn::Node*>(confirmationSubmenu), 0, std::move(caption)));
    static_cast<void>(addRow(confirmationSubmenu, texts.yes, nullptr, {}));
    static_cast<void>(addRow(confirmationSubmenu, texts.no, nullptr, [this]() {
        openSubmenu(0.4f, confirmationSubmenu->previous, true, 1.0f, false);
    }));
}

void Menu::initializeMain() {
    GameData& data = *gameData;
    Stats& stats = data.stats;
    const Texts::Menu& texts = data.texts.menu;
    const float s = data.scale;

    mainSubmenu->onActive = [this](bool active) {
        if (active) {
            confirmationSubmenu->buttons[1]->properties.onSelect = [this]() { quit(); };
        } else {
            confirmationSubmenu->previous = mainSubmenu;
            confirmationSubmenu->returnIndex = mainSubmenu->index;
        }
    };

    Button* continueRow = nullptr;
    if (stats.levels[0] != Stats::levelLocked) {
        const int last = prepareContinue(stats);
        continueRow = addRow(mainSubmenu, texts.continueEntry, nullptr,
                             [this, last]() { startLevel(last, -1); });
    }

    Button::Properties play({texts.play}, nullptr, mainSubmenu);
    const bool newLevel = anyLevelIs(stats.levels, 0, 20, Stats::levelUnlocked);
    if (newLevel) {
        addNewBadge(this, play);
        play.spacing = badgeSpacing * s;
    }
    play.onSelect = [this]() {
        switch (gameData->stats.levels[0]) {
        case Stats::levelLocked:
            openSubmenu(0.4f, difficultySubmenu, false, 1.0f, false);
            break;
        case Stats::levelSolved:
        case Stats::levelSolvedWithStar:
            openSubmenu(0.4f, playSubmenu, false, 1.0f, false);
            break;
        default:
            startLevel(1, -1);
            break;
        }
    };
    auto* playRow = create<Button>(static_cast<vn::Node*>(mainSubmenu), 0, std::move(play));
    mainSubmenu->buttons.push_back(playRow);
    if (newLevel && continueRow != nullptr) {
        continueRow->properties.spacing = aboveBadgeSpacing * s;
    }

    Button::Properties album({texts.album}, albumSubmenu, mainSubmenu);
    // The album is built after this page; buildPages opens the row once it exists.
    album.enabled = getChild("Album") != nullptr;
    const bool newSticker =
        std::any_of(stats.stickers.begin(), stats.stickers.begin() + 20,
                    [](std::int32_t sticker) { return sticker == Stats::stickerNew; });
    if (newSticker) {
        addNewBadge(this, album);
        album.spacing = badgeSpacing * s;
        playRow->properties.spacing = (newLevel ? aboveTwoBadgesSpacing : aboveBadgeSpacing) * s;
    }
    mainSubmenu->buttons.push_back(
        create<Button>(static_cast<vn::Node*>(mainSubmenu), 0, std::move(album)));

    static_cast<void>(addRow(mainSubmenu, texts.options, optionsSubmenu, {}));
    static_cast<void>(addRow(mainSubmenu, texts.extras, extrasSubmenu, {}));
    static_cast<void>(addRow(mainSubmenu, texts.quitGame, confirmationSubmenu, {}));
}

void Menu::quit() {
    vn::Core* core = getCore();
    if (demoShown) {
        core->exit();
        return;
    }
    // The closing screen comes first; its last row quits.
    if (!prepareDemoScreen(1, [core]() { core->exit(); })) {
        core->exit();
        return;
    }
    demoSubmenu->previous = nullptr;
    demoSubmenu->returnIndex = -1;
    openSubmenu(0.4f, demoSubmenu, false, 1.0f, false);
}

} // namespace scenes
