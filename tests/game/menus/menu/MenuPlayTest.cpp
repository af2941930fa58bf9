// A player's way through the running game under the display server, by keys alone: the
// title, the main menu, Play and the difficulty on a first start, level 1 won by a line
// its proof gives, the end screen's Continue and on into level 2; the progress on disk
// afterwards. The screens (at 960 x 540) are kept in build/tests/screenshots: PlayTitle,
// PlayMainMenu, PlayDifficulty, PlayLevel1, PlayLevel2; and from a level back to the menu,
// BackInMenu.
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "tests/game/menus/menu/LevelPlay.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

using menutest::keyStep;
using menutest::menuShown;
using menutest::pageReady;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

// A winning line of level 1 from its proof, as (column, row) cells; its first tooltips
// ask for the push in the middle (3, 2) first.
const std::vector<std::pair<int, int>> levelOneLine{{3, 2}, {2, 2}, {1, 2}};

class MenuPlayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    MenuPlayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        options.folder = folder->path();
        // The software renderer draws a frame of the full-size menu in about a third of
        // a second; this run takes a few hundred frames, so it plays in a smaller window.
        options.size = {960, 540};
    }

    GameData data;
    menutest::RunOptions options;
    menutest::LevelPlayer player{data};
};

TEST_F(MenuPlayTest, FromTheTitleThroughLevelOneIntoLevelTwo) {
    data.returnTo = "Start";
    const bool ran =
        runScript(data,
                  {menuShown(), // after the splash logos
                   shootStep(5.75f, "PlayTitle"),
                   keyStep(0.1f, GLFW_KEY_ENTER),
                   {0.0f, [this](vn::Core*) { return data.returnTo.empty(); }}, // loaded
                   pageReady(),
                   shootStep(0.5f, "PlayMainMenu"),
                   keyStep(0.1f, GLFW_KEY_ENTER), // Play: a first start asks for the difficulty
                   pageReady(),
                   shootStep(0.5f, "PlayDifficulty"),
                   keyStep(0.1f, GLFW_KEY_DOWN), // Start
                   keyStep(0.6f, GLFW_KEY_ENTER),
                   player.levelRuns(1, false),
                   player.playLine(levelOneLine),
                   shootStep(0.5f, "PlayLevel1"),
                   player.continueTo(2),
                   player.levelRuns(2, false),
                   shootStep(3.0f, "PlayLevel2"),
                   {0.1f,
                    [](vn::Core* core) {
                        core->exit();
                        return true;
                    }}},
                  options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(player.pushed, levelOneLine.size());

    Stats saved;
    saved.load();
    EXPECT_GE(saved.levels[0], Stats::levelSolved) << "level 1 is recorded solved";
    EXPECT_NE(saved.levels[1], Stats::levelLocked) << "level 2 is open";
    for (const char* name : {"PlayTitle", "PlayMainMenu", "PlayDifficulty", "PlayLevel2"}) {
        const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath(name));
        ASSERT_TRUE(shot.loaded()) << name;
        EXPECT_EQ(shot.width, 960) << name;
    }
}

TEST_F(MenuPlayTest, QuitToTheMainMenuOpensTheLevelListOnTheLevelLeft) {
    data.stats.reset(true);
    for (std::size_t i = 0; i < 3; ++i) {
        data.stats.levels[i] = Stats::levelSolved;
    }
    data.stats.levels[3] = Stats::levelUnlocked;
    data.stats.last = 3;
    data.config.loaded = true;
    data.returnTo = "0"; // as a level started from the first level list leaves it
    data.failures = 1;   // a retry: the board stands in place
    options.firstScene = [](vn::Core* core) { return new scenes::Game(false, 3, core); };
    scenes::Menu* menu = nullptr;
    const bool ran =
        runScript(data,
                  {player.levelRuns(3, true),
                   keyStep(0.5f, GLFW_KEY_ESCAPE), // the pause overlay: Resume ... Quit Game
                   keyStep(1.0f, GLFW_KEY_UP),     // round to Quit Game
                   keyStep(0.6f, GLFW_KEY_ENTER),
                   shootStep(0.6f, "QuitPage"),
                   keyStep(0.1f, GLFW_KEY_ENTER), // Quit to Main Menu
                   {0.0f,
                    [&menu](vn::Core* core) {
                        menu = dynamic_cast<scenes::Menu*>(core->getScene());
                        return menu != nullptr && menu->currentSubmenu != nullptr;
                    }},
                   shootStep(2.0f, "BackInMenu"),
                   {0.0f,
                    [&menu](vn::Core* core) {
                        EXPECT_EQ(menu->currentSubmenu, menu->stagePages[0])
                            << "the first level list";
                        EXPECT_EQ(menu->currentSubmenu->index, 2) << "on level 3";
                        core->exit();
                        return true;
                    }}},
                  options);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(data.returnTo.empty()) << "the marker is used up";
}

} // namespace
