// The menu as the game runs it under the display server, with the content the build
// packed, driven by keys through the display server. The screens are kept in
// build/tests/screenshots for review: Title, MainMenu, Chapters, Levels, Difficulty,
// Quit.
#include "game/menus/menu/Menu.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>

#include <filesystem>

namespace {

using menutest::countBright;
using menutest::keyStep;
using menutest::menuShown;
using menutest::pageReady;
using menutest::pressKey;
using menutest::quitStep;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

class MenuDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    MenuDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        options.folder = folder->path();
    }

    // Progress on disk, as the title screen's loader will find it.
    static void saveProgress(const std::function<void(Stats&)>& fill) {
        Stats stats;
        stats.reset(true);
        fill(stats);
        stats.save(false);
    }

    GameData data;
    menutest::RunOptions options;
};

TEST_F(MenuDisplayTest, TheTitleLoadsTheProgressAndLeadsToTheLevels) {
    saveProgress([](Stats& stats) {
        for (std::size_t i = 0; i < 12; ++i) {
            stats.levels[i] = i % 4 == 1 ? Stats::levelSolvedWithStar : Stats::levelSolved;
        }
        stats.levels[12] = Stats::levelUnlocked;
        stats.last = 13;
    });
    data.returnTo = "Start";
    const bool ran =
        runScript(data,
                  {menuShown(), // after the splash logos
                   shootStep(5.75f, "Title"),
                   keyStep(0.1f, GLFW_KEY_ENTER),
                   {0.0f, [this](vn::Core*) { return data.returnTo.empty(); }}, // loaded
                   pageReady(),
                   shootStep(0.5f, "MainMenu"),
                   keyStep(0.6f, GLFW_KEY_DOWN),
                   keyStep(0.6f, GLFW_KEY_ENTER),
                   shootStep(2.5f, "Chapters"),
                   keyStep(0.6f, GLFW_KEY_ENTER),
                   shootStep(2.5f, "Levels"),
                   quitStep(0.1f)},
                  options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(data.stats.levels[12], Stats::levelUnlocked) << "the loader read the progress";

    const vn::test::Screenshot title = vn::test::readScreenshot(screenshotPath("Title"));
    const vn::test::Screenshot main = vn::test::readScreenshot(screenshotPath("MainMenu"));
    const vn::test::Screenshot levels = vn::test::readScreenshot(screenshotPath("Levels"));
    ASSERT_TRUE(title.loaded());
    ASSERT_TRUE(main.loaded());
    ASSERT_TRUE(levels.loaded());
    // The logo in the middle and the prompt low on the title; nothing on the left yet.
    EXPECT_GT(countBright(title, 660, 340, 1260, 640, 200), 200);
    EXPECT_GT(countBright(title, 700, 780, 1220, 860, 200), 50) << "\"Press Any Button\"";
    // The main menu's rows in the panel left of the middle.
    EXPECT_GT(countBright(main, 200, 300, 480, 800, 200), 300);
    EXPECT_LT(countBright(main, 800, 300, 1200, 800, 230),
              countBright(main, 200, 300, 480, 800, 230));
    EXPECT_GT(countBright(levels, 150, 100, 530, 1000, 200),
              countBright(main, 200, 300, 480, 800, 200))
        << "a level list has more rows than the main menu";
}

TEST_F(MenuDisplayTest, AFirstStartAsksForTheDifficulty) {
    data.returnTo = "";
    data.stats.reset(true);
    const bool ran = runScript(
        data,
        {pageReady(), keyStep(0.1f, GLFW_KEY_ENTER), shootStep(2.5f, "Difficulty"), quitStep(0.1f)},
        options);
    ASSERT_TRUE(ran);
    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("Difficulty"));
    ASSERT_TRUE(shot.loaded());
    EXPECT_GT(countBright(shot, 150, 150, 530, 930, 200), 300);
}

TEST_F(MenuDisplayTest, QuitGameAsksAndYesEndsTheGameAfterTheClosingScreen) {
    data.returnTo = "";
    data.stats.reset(true);
    data.stats.levels[0] = Stats::levelSolved;
    // Quit Game is the last row; the question waits on "Yes", the closing screen's last
    // row ("Continue") quits.
    const bool ran =
        runScript(data,
                  {pageReady(),
                   keyStep(0.1f, GLFW_KEY_UP),
                   keyStep(0.6f, GLFW_KEY_ENTER),
                   shootStep(1.5f, "Quit"),
                   keyStep(0.1f, GLFW_KEY_ENTER),
                   {0.0f,
                    [](vn::Core* core) {
                        const auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                        return menu != nullptr && menu->currentSubmenu == menu->demoSubmenu;
                    }},
                   keyStep(1.5f, GLFW_KEY_DOWN),
                   keyStep(0.6f, GLFW_KEY_ENTER)},
                  options);
    // The last step only pressed Enter: the pass ended because the menu quit.
    EXPECT_TRUE(ran);
    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("Quit"));
    ASSERT_TRUE(shot.loaded());
    EXPECT_GT(countBright(shot, 200, 350, 480, 730, 200), 100);
}

} // namespace
