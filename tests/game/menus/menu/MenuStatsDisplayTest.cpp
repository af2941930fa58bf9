// The stats pages as the game runs them under the display server, with the content the
// build packed, walked with the keys from the extras page, in English and Czech. The
// pages are kept in build/tests/screenshots for review: StatsPage1 to StatsPage3 and
// StatsPage1Czech to StatsPage3Czech.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

namespace {

using menutest::countBright;
using menutest::keyStep;
using menutest::pageReady;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

// Where the cursor stood once a page had swung in: the page (0 to 2; -1 another) and row.
struct Cursor {
    int page = -1;
    int row = -1;

    bool operator==(const Cursor&) const = default;
};

// Waits until stats page `page` is current, has swung in and takes input, and notes
// where its cursor is.
ScriptStep statsPageReady(int page, std::vector<Cursor>* seen) {
    return {0.0f, [page, seen](vn::Core* core) {
                auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                if (menu == nullptr) {
                    return false;
                }
                Submenu* current = menu->statsPages[static_cast<std::size_t>(page)];
                if (menu->currentSubmenu != current || !current->active ||
                    current->getOpacity() < 1.0f) {
                    return false;
                }
                int lit = -1;
                for (std::size_t row = 0; row < current->buttons.size(); ++row) {
                    if (current->buttons[row]->active) {
                        lit = static_cast<int>(row);
                    }
                }
                seen->push_back({page, lit == current->index ? lit : -1});
                return true;
            }};
}

class MenuStatsDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    MenuStatsDisplayTest() {
        data.controls = Controls::Keyboard;
        options.folder = folder->path();
        // The extras page keeps the colour of the scene before it: the menu's own here.
        data.color = menuColor;
        data.hueIndex = menuHue;
        // Some way into the first chapter: won levels, stars, artifacts and records.
        Stats& stats = data.stats;
        stats.reset(true);
        for (std::size_t i = 0; i < 14; ++i) {
            stats.levels[i] = i % 3 == 0 ? Stats::levelSolvedWithStar : Stats::levelSolved;
            if (i % 3 == 0) {
                stats.stickers[i] = Stats::stickerSeen;
            }
        }
        stats.levels[14] = Stats::levelUnlocked;
        stats.chapters[0] = Stats::chapterIntroSeen;
        stats.collectables = 0b101101;
        stats.time = 8130;
        stats.albumTime = 412;
        stats.record = {9, 12, 1264, 49};
        stats.blocksColored = 4213;
        stats.blocksDecolored = 2975;
        stats.particles = 61384;
        stats.blocksUsed = {1380, 95, 0, 212, 37, 0};
        stats.last = 15;
    }

    // From the extras page (its cursor on Intro): Stats, then Next, Next and Previous,
    // each page shot once it has swung in.
    void walk(const std::string& suffix) {
        data.returnTo = "Extras";
        const bool ran = runScript(
            data,
            {pageReady(), keyStep(0.1f, GLFW_KEY_DOWN), keyStep(0.5f, GLFW_KEY_ENTER),
             statsPageReady(0, &cursors), shootStep(0.5f, "StatsPage1" + suffix),
             keyStep(0.1f, GLFW_KEY_ENTER), statsPageReady(1, &cursors),
             shootStep(0.5f, "StatsPage2" + suffix), keyStep(0.1f, GLFW_KEY_ENTER),
             statsPageReady(2, &cursors), shootStep(0.5f, "StatsPage3" + suffix),
             keyStep(0.1f, GLFW_KEY_ENTER), statsPageReady(1, &cursors), menutest::quitStep(0.2f)},
            options);
        EXPECT_TRUE(ran);
        EXPECT_EQ(cursors, (std::vector<Cursor>{{0, 5}, {1, 5}, {2, 1}, {1, 6}}))
            << "Next on the first two pages, Previous on the third, and back on the "
               "second page's Previous";
    }

    GameData data;
    menutest::RunOptions options;
    std::vector<Cursor> cursors;
};

// The panel stands at the left; the pages' text lies in it. On the third page the plain
// block at the top left of the grid was used and is lit; the square block below it never
// was and stays dark.
void expectPagesDrawn(const std::string& suffix) {
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const vn::test::Screenshot shot =
            vn::test::readScreenshot(screenshotPath("StatsPage" + std::to_string(page) + suffix));
        ASSERT_TRUE(shot.loaded());
        EXPECT_GT(countBright(shot, 150, 150, 520, 930, 200), 300) << "the rows";
        if (page == 3) {
            EXPECT_GT(countBright(shot, 225, 260, 280, 315, 200), 300) << "the plain block";
            EXPECT_LT(countBright(shot, 225, 460, 280, 515, 60), 5) << "the square block";
        }
    }
}

TEST_F(MenuStatsDisplayTest, EnglishPagesWalkWithTheKeys) {
    data.texts.load(&data, 0);
    walk("");
    expectPagesDrawn("");
}

TEST_F(MenuStatsDisplayTest, CzechPagesWalkWithTheKeys) {
    data.config.language = 1;
    data.texts.load(&data, 1);
    walk("Czech");
    expectPagesDrawn("Czech");
}

} // namespace
