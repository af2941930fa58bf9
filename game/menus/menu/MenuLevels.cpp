// Level selection: the chapter list, the ten level lists, the difficulty page shown
// before the very first level, and the hand-over to a level.
//
//   chapter list           level list (chapter c, half h)       difficulty
//   Chapter 1 .. 5         10 levels 20c + 10h + 1 ...          Casual / Normal / Expert
//   Random Level           Next (h = 0) / Previous (h = 1)      its description lines
//   Back                   Back                                 Start, Back
//
// This edition plays the first chapter; the second shows the closing screen instead,
// the others stay closed, and no level above 20 starts.

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/MenuRules.h"
#include "game/menus/options/MenuRows.h"
#include "game/shell/GameData.h"
#include "game/shell/transitions/SceneMakers.h"
#include "game/shell/transitions/Transition.h"

#include <algorithm>

namespace {

// startLevel refuses any level above this, so only the first chapter's levels 1 to 20 can start; a
// higher level returns without a message.
constexpr int playableLevels = 20;
constexpr int playableChapters = 2; // the second one only shows the closing screen

// The level's name on one line.
std::string levelName(const Texts& texts, int level) {
    // Levels are numbered from 1, so level 1 reads levelNames[0]; a level of 0 or above the name
    // count reads outside the list.
    std::string name = texts.levelNames[static_cast<std::size_t>(level - 1)];
    // Only the first tab becomes a space: "A\tB\tC" gives "A B\tC".
    if (const std::size_t tab = name.find('\t'); tab != std::string::npos) {
        name[tab] = ' ';
    }
    return name;
}

} // namespace

namespace scenes {

void Menu::initializePlay() {
    const GameData& data = *gameData;
    const Stats& stats = data.stats;
    const float s = data.scale;
    // Chapter 2 only works through openChapter(1), which needs the "Demo" child, so its row opens
    // only if the closing screen was created before this page.
    const bool demoScreen = getChild("Demo") != nullptr;

    std::array<bool, Stats::chapterCount> badges{};
    for (int i = 0; i < Stats::chapterCount; ++i) {
        Button::Properties chapter({data.texts.menu.chapterNames[static_cast<std::size_t>(i)]},
                                   nullptr, playSubmenu);
        // A chapter opens when its first level (index 20 x i) is not locked, it is one of the
        // first two, and it is chapter 1 or the closing screen exists; e.g. i = 1 needs levels[20]
        // open and "Demo" present.
        chapter.enabled = stats.levels[static_cast<std::size_t>(20 * i)] != Stats::levelLocked &&
                          i < playableChapters && (i == 0 || demoScreen);
        // The last chapter row leaves a 36 x scale gap above "Random Level".
        chapter.spacing = i == Stats::chapterCount - 1 ? 36.0f * s : 0.0f;
        // The badge marks a chapter holding a newly opened, unsolved level; chapters past the
        // second never get one.
        badges[static_cast<std::size_t>(i)] =
            i < playableChapters &&
            anyLevelIs(stats.levels, 20 * i, 20 * i + 19, Stats::levelUnlocked);
        // A badged row gets 30 x scale below it, and the row above gets 66 if it also has a badge,
        // otherwise 36; the first chapter has no row above to change.
        if (badges[static_cast<std::size_t>(i)]) {
            addNewBadge(this, chapter);
            chapter.spacing = 30.0f * s;
            if (i > 0) {
                Button* above = playSubmenu->buttons.back();
                above->properties.spacing =
                    (badges[static_cast<std::size_t>(i - 1)] ? 66.0f : 36.0f) * s;
            }
        }
        // i is captured by value, so each row opens its own chapter.
        chapter.onSelect = [this, i]() { openChapter(i); };
        playSubmenu->buttons.push_back(
            create<Button>(static_cast<vn::Node*>(playSubmenu), 0, std::move(chapter)));
    }
    static_cast<void>(
        addRow(playSubmenu, data.texts.menu.randomLevel, nullptr, [this]() { randomLevel(); }));
    static_cast<void>(addBackButton(this, playSubmenu));
}

void Menu::openChapter(int chapter) {
    // Chapters 3 to 5 do nothing even when their row is selected.
    if (chapter > 1) {
        return;
    }
    if (chapter == 1) {
        // The closing screen's last row, set here with origin 2, leads back to the chapter list.
        const bool shown =
            prepareDemoScreen(2, [this]() { openSubmenu(0.4f, playSubmenu, true, 1.0f, false); });
        // No "Demo" child: the chapter list stays open.
        if (!shown) {
            return;
        }
        demoSubmenu->previous = playSubmenu;
        // Leaving the closing screen returns to the chapter list with row 1, the chapter 2 row,
        // selected.
        demoSubmenu->returnIndex = 1;
        openSubmenu(0.4f, demoSubmenu, false, 1.0f, false);
        // From now on quit() exits at once instead of showing the closing screen again.
        demoShown = true;
        return;
    }
    // Level 1 still only unlocked means the first chapter was never played, so it starts directly
    // and "Stage 0" becomes the return marker; otherwise the first level page opens.
    if (gameData->stats.levels[0] == Stats::levelUnlocked) {
        startLevel(1, 0);
    } else {
        openSubmenu(0.4f, stagePages[0], false, 1.0f, false);
    }
}

void Menu::randomLevel() {
    // With no level picked nothing happens; a level above 20 is refused by startLevel.
    if (const std::optional<int> level =
            pickRandomLevel(gameData->stats.levels, vn::getGenerator())) {
        startLevel(*level, -1);
    }
}

void Menu::initializeStages() {
    const GameData& data = *gameData;
    const Stats& stats = data.stats;
    const float s = data.scale;
    for (int c = 0; c < Stats::chapterCount; ++c) {
        for (int h = 0; h < 2; ++h) {
            // Page 2c + h holds half h of chapter c; e.g. c = 1, h = 1 is page 3 with levels 31 to
            // 40.
            Submenu* page = stagePages[static_cast<std::size_t>(2 * c + h)];
            for (int j = 0; j < 10; ++j) {
                const int level = 20 * c + 10 * h + j + 1;
                const int state = stats.levels[static_cast<std::size_t>(level - 1)];
                Button::Properties row({levelName(data.texts, level)}, nullptr, page);
                row.enabled = state != Stats::levelLocked;
                // The tenth level row leaves 36 x scale above the Next or Previous row.
                row.spacing = j == 9 ? 36.0f * s : 0.0f;
                if (state == Stats::levelSolvedWithStar) {
                    row.frame = "#ButtonStar.png";
                    row.activeColor = accentColor;
                }
                if (state == Stats::levelUnlocked) {
                    addNewBadge(this, row);
                    // A badged row gets 30 below it, or 66 on the tenth row, and the row above is
                    // set to 36 even if it carries a badge itself.
                    row.spacing = (j == 9 ? 66.0f : 30.0f) * s;
                    if (j > 0) {
                        page->buttons.back()->properties.spacing = 36.0f * s;
                    }
                }
                row.onSelect = [this, level]() { startLevel(level, -1); };
                page->buttons.push_back(
                    create<Button>(static_cast<vn::Node*>(page), 0, std::move(row)));
            }
            if (h == 0) {
                Button::Properties next({data.texts.menu.next},
                                        stagePages[static_cast<std::size_t>(2 * c + 1)], page);
                // Next opens when the second half's first level (index 20c + 10, level 20c + 11)
                // is not locked.
                next.enabled =
                    stats.levels[static_cast<std::size_t>(20 * c + 10)] != Stats::levelLocked;
                // A new level in the second half widens the tenth row's gap to 72 and badges Next,
                // replacing the spacing set above.
                if (anyLevelIs(stats.levels, 20 * c + 10, 20 * c + 19, Stats::levelUnlocked)) {
                    page->buttons.back()->properties.spacing = 72.0f * s;
                    addNewBadge(this, next);
                    next.spacing = 30.0f * s;
                }
                page->buttons.push_back(
                    create<Button>(static_cast<vn::Node*>(page), 0, std::move(next)));
            } else {
                static_cast<void>(addRow(page, data.texts.menu.previous,
                                         stagePages[static_cast<std::size_t>(2 * c)], {}));
            }
            static_cast<void>(addBackButton(this, page));
        }
    }
}

void Menu::initializeDifficulty() {
    GameData& data = *gameData;
    const Texts::Menu& texts = data.texts.menu;
    const float s = data.scale;
    // A stored value out of range is shown as the nearest choice; 5 shows index 2.
    const int difficulty = std::clamp(data.config.difficulty, 0, 2);

    Button::Properties choice(texts.difficultyNames, nullptr, difficultySubmenu);
    choice.index = difficulty;
    auto* header = create<vn::Label>(texts.difficulty, data.fontName,
                                     static_cast<unsigned>(24.0f * s), getCore());
    header->setAnchor({0.5f, 0.5f});
    choice.header = header;
    choice.headerOffset = -54.0f * s;
    choice.spacing = 64.0f * s;
    choice.onChange = [this](const std::string& option) { onDifficultyChanged(option); };
    difficultySubmenu->buttons.push_back(
        create<Button>(static_cast<vn::Node*>(difficultySubmenu), 0, std::move(choice)));

    // The description: one row per line, showing the line of the chosen difficulty.
    const std::vector<std::vector<std::string>>& descriptions = texts.difficultyDescriptions;
    // Using the shortest description keeps description[k] valid for every difficulty; with no
    // descriptions no line rows are made.
    std::size_t lines = descriptions.empty() ? 0 : descriptions.front().size();
    for (const std::vector<std::string>& description : descriptions) {
        lines = std::min(lines, description.size());
    }
    bool afterEmpty = false;
    for (std::size_t k = 0; k < lines; ++k) {
        std::vector<std::string> options;
        for (const std::vector<std::string>& description : descriptions) {
            options.push_back(description[k]);
        }
        // The first description's line decides whether a line counts as empty.
        const bool empty = descriptions.front()[k].empty();
        Button::Properties line(std::move(options), nullptr, difficultySubmenu);
        line.index = difficulty;
        line.enabled = false;
        line.textScale = 0.75f;
        // Lines after the first empty line are grey; the empty line itself stays white because
        // afterEmpty is updated only after this.
        line.disabledColor = afterEmpty ? greyColor : vn::Color{255, 255, 255, 255};
        afterEmpty = afterEmpty || empty;
        line.spacing = s * (empty ? -32.0f : k + 1 < lines ? -18.0f : 30.0f);
        difficultySubmenu->buttons.push_back(
            create<Button>(static_cast<vn::Node*>(difficultySubmenu), 0, std::move(line)));
    }
    // Start's index is 1 + the line count, since the choice row is row 0.
    const int startRow = static_cast<int>(difficultySubmenu->buttons.size());
    static_cast<void>(addRow(difficultySubmenu, texts.start, nullptr, [this]() {
        // The chosen difficulty is saved before level 1 starts.
        gameData->config.save(true);
        startLevel(1, -1);
    }));
    static_cast<void>(addBackButton(this, difficultySubmenu));

    difficultySubmenu->onActive = [this, startRow](bool active) {
        if (active) {
            // Only rows 0 to min(startRow - 1, 2) are refreshed: the choice plus at most two
            // description lines; with four lines, rows 0 to 2.
            refreshDifficultyRows(std::min(startRow - 1, 2));
        }
    };
}

void Menu::onDifficultyChanged(const std::string& option) {
    GameData& data = *gameData;
    const std::vector<std::string>& names = data.texts.menu.difficultyNames;
    // Any option matching neither of the first two names, including the third, gives 2.
    int difficulty = 2;
    if (!names.empty() && option == names[0]) {
        difficulty = 0;
    } else if (names.size() > 1 && option == names[1]) {
        difficulty = 1;
    }
    data.config.difficulty = difficulty;
    // The description rows: every row between the choice and "Start".
    const auto& rows = difficultySubmenu->buttons;
    // Rows from 1 up to the third-from-last lie between the choice and Start, since Start and Back
    // are last; with three lines, rows 1 to 3.
    for (std::size_t row = 1; row + 2 < rows.size(); ++row) {
        rows[row]->properties.index = difficulty;
        rows[row]->refresh(true, false);
    }
}

void Menu::refreshDifficultyRows(int lastRow) {
    const int difficulty = std::clamp(gameData->config.difficulty, 0, 2);
    const auto& rows = difficultySubmenu->buttons;
    for (int row = 0; row <= lastRow && row < static_cast<int>(rows.size()); ++row) {
        rows[static_cast<std::size_t>(row)]->properties.index = difficulty;
        rows[static_cast<std::size_t>(row)]->refresh(true, false);
    }
}

void Menu::startLevel(int level, int chapter) {
    GameData& data = *gameData;
    // Nothing starts while a transition child exists or when the level is outside 1 to 20.
    if (inTransition() || level < 1 || level > playableLevels) {
        return;
    }
    const SceneMakers& scenes = sceneMakers();
    // For a first-chapter level whose intro is unseen and whose intro scene exists, the intro
    // plays instead of the level.
    const bool intro = (level - 1) / 20 == 0 &&
                       (data.stats.chapters[0] & Stats::chapterIntroSeen) == 0 && scenes.intro;
    // When the intro plays, the game scene maker need not exist.
    if (!intro && !scenes.game) {
        vn::log<vn::LogLevel::Warning>("Menu",
                                       "Level {} cannot start: the game scene is not "
                                       "in this build.",
                                       level);
        return;
    }

    // The return marker is "Stage c" when a chapter is given, empty from the main menu, "Play"
    // from the chapter list, or the level page index alone, e.g. "3"; from any other page it keeps
    // its old value.
    if (chapter != -1) {
        data.returnTo = "Stage " + std::to_string(chapter);
    } else if (currentSubmenu == mainSubmenu) {
        data.returnTo = "";
    } else if (currentSubmenu == playSubmenu) {
        data.returnTo = "Play";
    } else {
        for (std::size_t k = 0; k < stagePages.size(); ++k) {
            if (currentSubmenu == stagePages[k]) {
                data.returnTo = std::to_string(k);
            }
        }
    }
    if (currentSubmenu != nullptr) {
        currentSubmenu->setActive(false, 1, true, -1, 0.4f, 1.0f, 1.0f);
    }
    data.audio.updateParameter(this, Parameter::Fade, 0.0f, 1.25f, 0.0f);
    // Made only now: the game scene records the level as started when it is made.
    vn::Scene* next = intro ? scenes.intro(getCore()) : scenes.game(getCore(), level);
    // The intro fades in over 0.375 seconds, a level over 1.5.
    static_cast<void>(transition(this, next, intro ? 0.375f : 1.5f, 1.0f, 1.0f));
    updateSubmenuBackground(true, nullptr, 0.0f, false, 1.0f, 0.0f, true);
}

} // namespace scenes
