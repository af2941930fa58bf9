// The game in both its languages under the display server, driven by keys: a new window
// size applied from the video page (the program restarts into the page), the language
// switched to Czech on the game options page, level 1 played in Czech from Play, the
// pause overlay and the way back to the menu, the language switched back to English and
// level 2 played from Continue. Every screen shot is checked: each text on it against
// the font that draws it, and the rows of the page on show against the page's panel.
// The screens are kept in order in build/tests/screenshots/Languages.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/Pause.h"
#include "game/puzzle/end/EndScreen.h"
#include "tests/game/menus/menu/LevelPlay.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/game/menus/menu/ScreenTexts.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using menutest::checkStep;
using menutest::quitStep;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::waitUntil;

// Winning lines from the levels' proofs, as (column, row) cells; level 1's first tooltips
// ask for the push in the middle first.
const std::vector<std::pair<int, int>> levelOneLine{{3, 2}, {2, 2}, {1, 2}};
const std::vector<std::pair<int, int>> levelTwoLine{{0, 0}, {0, 1}, {3, 1}, {4, 1}};

constexpr int resolutionRow = 2;
constexpr int applyRow = 8;
constexpr int languageRow = 1;

scenes::Menu* menuOf(vn::Core* core) {
    return dynamic_cast<scenes::Menu*>(core->getScene());
}

// The menu's page on show once it takes every key (menutest::pageOn), else null.
Submenu* pageTakingKeys(vn::Core* core) {
    const scenes::Menu* menu = menuOf(core);
    Submenu* page = menu != nullptr ? menu->currentSubmenu : nullptr;
    return page != nullptr && page->active && page->interactive && page->getOpacity() > 0.125f
               ? page
               : nullptr;
}

class LanguagesRunTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    LanguagesRunTest() {
        data.config.load();
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        data.stats.reset(true);
        options.folder = folder->path();
        options.size = {1280, 720};
        options.limit = 600.0f; // the story intro before level 1 takes about 110 s
        // The folder holds this run's screens alone.
        const auto folder = std::filesystem::path(screenshotPath("Languages/x")).parent_path();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    // The screen kept as Languages/NN-name.png (numbered in the order of the run), then
    // checked; unless board (a level's board with no text on it) it must show texts.
    ScriptStep shoot(float wait, const std::string& name, bool board = false) {
        const std::string screen = fmt::format("{:02}-{}", ++shots, name);
        const std::string path = screenshotPath("Languages/" + screen);
        std::filesystem::remove(path);
        return {wait, [this, path, screen, board](vn::Core* core) {
                    core->saveScreenshot(path);
                    const int texts = menutest::checkScreen(core, coverage, screen);
                    std::fprintf(stderr, "%s: %d texts checked\n", screen.c_str(), texts);
                    EXPECT_TRUE(board || texts > 0) << screen << " shows no text";
                    ++screensChecked;
                    return true;
                }};
    }

    // Moves the cursor of the menu's current page, a key at a time, to the first row the
    // test picks, and with enter presses Enter on it. Each key goes once the last has acted.
    ScriptStep moveToRow(std::function<bool(std::size_t, const Button*)> pick, bool enter) {
        return {0.3f, [this, pick = std::move(pick), enter](vn::Core* core) {
                    const Submenu* page = pageTakingKeys(core);
                    if (page == nullptr || !keys.ready(core)) {
                        return false;
                    }
                    const auto& rows = page->buttons;
                    int row = -1;
                    for (std::size_t i = 0; i < rows.size() && row < 0; ++i) {
                        row = pick(i, rows[i]) ? static_cast<int>(i) : -1;
                    }
                    if (row < 0) {
                        return false;
                    }
                    if (page->index == row) {
                        return !enter || keys.press(core, GLFW_KEY_ENTER);
                    }
                    keys.press(core, page->index < row ? GLFW_KEY_DOWN : GLFW_KEY_UP);
                    return false;
                }};
    }
    ScriptStep moveToRow(int row) {
        return moveToRow([row](std::size_t i, const Button*) { return static_cast<int>(i) == row; },
                         false);
    }

    // The row that opens the page, or the row showing the text (taken from the texts of
    // the moment: the language changes during the run), pressed.
    ScriptStep choosePage(Submenu* scenes::Menu::*page) {
        return moveToRow(
            [page](std::size_t, const Button* row) {
                return row->properties.target != nullptr &&
                       row->properties.target == menuOf(row->getCore())->*page;
            },
            true);
    }
    ScriptStep chooseText(std::function<const std::string&(const Texts&)> text) {
        return moveToRow(
            [this, text = std::move(text)](std::size_t, const Button* row) {
                return row->getOptionText() == text(data.texts);
            },
            true);
    }
    ScriptStep chooseBack() {
        return chooseText([](const Texts& texts) -> const std::string& { return texts.menu.back; });
    }

    // From the page on show back to the main page with Backspace, a page at a time, once
    // each takes it.
    ScriptStep backToMainPage() {
        return {0.3f, [this](vn::Core* core) {
                    const Submenu* page = pageTakingKeys(core);
                    if (page == nullptr || !keys.ready(core)) {
                        return false;
                    }
                    if (page == menuOf(core)->mainSubmenu) {
                        return true;
                    }
                    keys.press(core, GLFW_KEY_BACKSPACE);
                    return false;
                }};
    }

    // Waits until the level's end screen has come in with its buttons.
    static ScriptStep endScreenShown() {
        return waitUntil([](vn::Core* core) {
            const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
            return game != nullptr && game->endScreen != nullptr && game->endScreen->menuShown;
        });
    }

    // Waits until the level's intro is over: the pause key works.
    static ScriptStep introOver(int level) {
        return waitUntil([level](vn::Core* core) {
            const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
            return game != nullptr && game->introFinished &&
                   static_cast<const GameData*>(core->getUserData())->currentLevel == level;
        });
    }

    // The pause overlay's page once it is open on it and takes every key, else null.
    static Submenu* pausePage(vn::Core* core, Submenu* Pause::*page) {
        auto* game = dynamic_cast<scenes::Game*>(core->getScene());
        const Pause* pause = game != nullptr ? game->getPause() : nullptr;
        return pause != nullptr && pause->enabled && pause->current == pause->*page &&
                       pause->current->interactive && pause->current->getOpacity() > 0.125f
                   ? pause->current
                   : nullptr;
    }
    // Waits until the pause overlay is open on the page.
    static ScriptStep pausePageIs(Submenu* Pause::*page) {
        return waitUntil([page](vn::Core* core) { return pausePage(core, page) != nullptr; });
    }
    // Moves the cursor of the pause overlay's page to the row showing the text and presses
    // Enter on it, each key once the last has acted.
    ScriptStep choosePauseRow(Submenu* Pause::*page,
                              std::function<const std::string&(const Texts&)> text) {
        return waitUntil([this, page, text = std::move(text)](vn::Core* core) {
            const Submenu* shown = pausePage(core, page);
            if (shown == nullptr || !keys.ready(core)) {
                return false;
            }
            int row = -1;
            for (std::size_t i = 0; i < shown->buttons.size() && row < 0; ++i) {
                row = shown->buttons[i]->getOptionText() == text(data.texts) ? static_cast<int>(i)
                                                                             : -1;
            }
            EXPECT_GE(row, 0) << "the pause page has the row " << text(data.texts);
            if (row < 0 || shown->index == row) {
                return row < 0 || keys.press(core, GLFW_KEY_ENTER);
            }
            keys.press(core, shown->index < row ? GLFW_KEY_DOWN : GLFW_KEY_UP);
            return false;
        });
    }

    GameData data;
    menutest::RunOptions options;
    menutest::GlyphCoverage coverage;
    menutest::KeyPacer keys; // every key of the run, one at a time
    int shots = 0;
    int screensChecked = 0;
};

TEST_F(LanguagesRunTest, VideoRestartCzechAndBackALevelInEach) {
    data.returnTo = "Video";
    // As a player comes to the page from the menu: in the menu's colour.
    data.color = menuColor;
    data.hueIndex = menuHue;
    int passes = 0;
    options.firstScene = [&passes](vn::Core* core) {
        ++passes;
        return new scenes::Menu(core);
    };
    // Level 2's tutorial counts as seen: its board takes the pushes of its own lesson, not
    // those of the level's proof.
    data.stats.tutorials[1] = true;
    // The menu's clock where keys walk its pages, screens are shot and a level's outro and
    // end screen come in; faster where the script plays a level, and faster still for the
    // rest of the story.
    const float menuClock = options.timeScale;
    constexpr float playClock = 30.0f;
    constexpr float storyClock = 60.0f;
    menutest::LevelPlayer czechLevel{data};
    menutest::LevelPlayer englishLevel{data};
    const auto language = [this](int code) {
        return waitUntil([this, code](vn::Core* core) {
            const scenes::Menu* menu = menuOf(core);
            return data.texts.language == code && data.gameOptionsFlag &&
                   menu->currentSubmenu == menu->gameSubmenu && menu->gameSubmenu->interactive;
        });
    };
    const bool ran = runScript(
        data,
        {
            menutest::pageOn(&scenes::Menu::videoSubmenu),
            shoot(1.5f, "Video"),
            // A new window size, applied: the program restarts into the page.
            moveToRow(resolutionRow),
            keys.step(0.1f, GLFW_KEY_RIGHT),
            waitUntil([](vn::Core* core) { return menuOf(core)->pendingVideo.y == 800; }),
            moveToRow(applyRow),
            keys.step(0.1f, GLFW_KEY_ENTER),
            waitUntil([&passes](vn::Core*) { return passes == 2; }),
            menutest::pageOn(&scenes::Menu::videoSubmenu),
            checkStep([](vn::Core* core) {
                int width = 0;
                int height = 0;
                glfwGetWindowSize(core->getWindow(), &width, &height);
                EXPECT_EQ(width, 1280);
                EXPECT_EQ(height, 800);
            }),
            shoot(1.0f, "VideoApplied"),
            // Options > Game > Language: Czech.
            chooseBack(),
            menutest::pageOn(&scenes::Menu::optionsSubmenu),
            choosePage(&scenes::Menu::gameSubmenu),
            menutest::pageOn(&scenes::Menu::gameSubmenu),
            moveToRow(languageRow),
            keys.step(0.1f, GLFW_KEY_RIGHT),
            language(1),
            shoot(1.0f, "GameCzech"),
            chooseBack(),
            menutest::pageOn(&scenes::Menu::optionsSubmenu),
            shoot(1.0f, "OptionsCzech"),
            choosePage(&scenes::Menu::videoSubmenu),
            menutest::pageOn(&scenes::Menu::videoSubmenu),
            shoot(1.0f, "VideoCzech"),
            backToMainPage(),
            shoot(1.0f, "MainCzech"),
            // Play: a first start asks for the difficulty, then level 1 starts.
            chooseText([](const Texts& texts) -> const std::string& { return texts.menu.play; }),
            menutest::pageOn(&scenes::Menu::difficultySubmenu),
            shoot(1.0f, "DifficultyCzech"),
            chooseText([](const Texts& texts) -> const std::string& { return texts.menu.start; }),
            shoot(20.0f, "IntroCzech"), // the story before level 1, a subtitle on show
            // The rest of the story only waits: on a fast clock until level 1 is the scene.
            menutest::clockStep(options, storyClock),
            waitUntil([](vn::Core* core) {
                return dynamic_cast<scenes::Game*>(core->getScene()) != nullptr;
            }),
            menutest::clockStep(options, menuClock),
            czechLevel.levelRuns(1, false),
            shoot(1.0f, "Level1Czech"),
            menutest::clockStep(options, playClock),
            czechLevel.playLine(levelOneLine),
            menutest::clockStep(options, menuClock),
            endScreenShown(),
            shoot(1.0f, "Level1EndCzech"),
            menutest::clockStep(options, playClock),
            czechLevel.continueTo(2),
            czechLevel.levelRuns(2, false),
            introOver(2),
            menutest::clockStep(options, menuClock),
            shoot(2.5f, "Level2Czech", true),
            keys.step(0.5f, GLFW_KEY_ESCAPE),
            pausePageIs(&Pause::mainSubmenu),
            shoot(0.5f, "PauseCzech"),
            choosePauseRow(
                &Pause::mainSubmenu,
                [](const Texts& texts) -> const std::string& { return texts.menu.quitGame; }),
            pausePageIs(&Pause::quitSubmenu),
            shoot(0.5f, "QuitCzech"),
            keys.step(0.1f, GLFW_KEY_ENTER), // Quit to Main Menu
            menutest::pageReady(),
            shoot(1.0f, "BackInMenuCzech"),
            // Back to English.
            backToMainPage(),
            choosePage(&scenes::Menu::optionsSubmenu),
            menutest::pageOn(&scenes::Menu::optionsSubmenu),
            choosePage(&scenes::Menu::gameSubmenu),
            menutest::pageOn(&scenes::Menu::gameSubmenu),
            moveToRow(languageRow),
            keys.step(0.1f, GLFW_KEY_LEFT),
            language(0),
            shoot(1.0f, "GameEnglish"),
            backToMainPage(),
            shoot(1.0f, "MainEnglish"),
            // Continue: level 2, where the Czech run left it.
            chooseText(
                [](const Texts& texts) -> const std::string& { return texts.menu.continueEntry; }),
            menutest::clockStep(options, playClock),
            englishLevel.levelRuns(2, false),
            introOver(2),
            menutest::clockStep(options, menuClock),
            shoot(2.5f, "Level2English", true),
            menutest::clockStep(options, playClock),
            englishLevel.playLine(levelTwoLine),
            menutest::clockStep(options, menuClock),
            endScreenShown(),
            shoot(1.0f, "Level2EndEnglish"),
            quitStep(0.1f),
        },
        options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(passes, 2) << "one restart, for Apply";
    EXPECT_EQ(czechLevel.pushed, levelOneLine.size());
    EXPECT_EQ(englishLevel.pushed, levelTwoLine.size());
    EXPECT_EQ(screensChecked, shots);

    Config saved;
    saved.load();
    EXPECT_EQ(saved.language, 0);
    EXPECT_EQ(saved.video.x, 1280);
    EXPECT_EQ(saved.video.y, 800);
    Stats progress;
    progress.load();
    EXPECT_GE(progress.levels[0], Stats::levelSolved);
    EXPECT_GE(progress.levels[1], Stats::levelSolved);
}

} // namespace
