// The demo edition's closing screen as the game runs it under the display server, with
// the content the build packed, driven by keys: the three ways in and what its rows do.
// The open screen is kept in build/tests/screenshots/DemoScreen.png for review.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/demo/DemoScreen.h"
#include "game/menus/menu/Menu.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>

namespace {

using menutest::countBright;
using menutest::keyStep;
using menutest::pageReady;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

DemoScreen* demoScreen(vn::Core* core) {
    auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
    return menu != nullptr ? dynamic_cast<DemoScreen*>(menu->getChild("Demo")) : nullptr;
}

// Waits until the closing screen has swung in and takes input.
ScriptStep screenReady() {
    return {0.0f, [](vn::Core* core) {
                const DemoScreen* demo = demoScreen(core);
                return demo != nullptr && demo->submenu->active &&
                       demo->submenu->getOpacity() >= 1.0f;
            }};
}

class DemoScreenDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    DemoScreenDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        data.stats.reset(true);
        data.stats.levels[0] = Stats::levelSolved;
        options.folder = folder->path();
        savedOpener = storePageOpener();
        storePageOpener() = [this](const std::string& address) { opened.push_back(address); };
    }
    ~DemoScreenDisplayTest() override { storePageOpener() = savedOpener; }

    // A step that notes what the closing screen shows: its origin and last row.
    ScriptStep noteScreen() {
        return {0.0f, [this](vn::Core* core) {
                    const DemoScreen* demo = demoScreen(core);
                    origin = demo->origin;
                    lastRow = demo->submenu->buttons.back()->getOptionText();
                    return true;
                }};
    }

    GameData data;
    menutest::RunOptions options;
    std::function<void(const std::string&)> savedOpener;
    std::vector<std::string> opened;
    int origin = -1;
    std::string lastRow;
};

TEST_F(DemoScreenDisplayTest, AfterTheEndingItComesFirstAndBuyOpensTheStorePageAndQuits) {
    data.returnTo = "Demo";
    // The last step only presses Enter on "Buy": the pass ends because the screen ended it.
    const bool ran = runScript(
        data,
        {screenReady(), noteScreen(), shootStep(1.5f, "DemoScreen"), keyStep(0.1f, GLFW_KEY_ENTER)},
        options);
    EXPECT_TRUE(ran);
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(lastRow, "Continue");
    EXPECT_EQ(opened, std::vector<std::string>{"https://glimmerfall.example.com/"});

    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("DemoScreen"));
    ASSERT_TRUE(shot.loaded());
    // The logo in the middle, the rows in the lower quarter across the middle, and the
    // left panel of the other pages gone.
    EXPECT_GT(countBright(shot, 660, 300, 1260, 640, 200), 200) << "the logo";
    EXPECT_GT(countBright(shot, 780, 760, 1140, 960, 200), 200) << "the rows";
    EXPECT_LT(countBright(shot, 0, 760, 480, 960, 200), 20) << "nothing on the left";
    // The blurred copy of the scenery fills the view: no dark box where its passes would
    // have shrunk it (left of the caption, inside the middle half).
    int dark = 0;
    for (int y = 600; y < 780; y += 2) {
        for (int x = 500; x < 580; x += 2) {
            const vn::test::Pixel p = shot.at(x, y);
            dark += p.r < 8 && p.g < 8 && p.b < 8 ? 1 : 0;
        }
    }
    EXPECT_LT(dark, 100) << "the blurred copy covers the view";
}

TEST_F(DemoScreenDisplayTest, QuitGameShowsItAndContinueQuits) {
    data.returnTo = "";
    // Quit Game is the last row (Up wraps there); the question waits on "Yes". The last
    // step only presses Enter on "Continue".
    const bool ran =
        runScript(data,
                  {pageReady(), keyStep(0.1f, GLFW_KEY_UP), keyStep(0.6f, GLFW_KEY_ENTER),
                   keyStep(1.5f, GLFW_KEY_ENTER), screenReady(), noteScreen(),
                   keyStep(0.5f, GLFW_KEY_DOWN), keyStep(0.6f, GLFW_KEY_ENTER)},
                  options);
    EXPECT_TRUE(ran);
    EXPECT_EQ(origin, 1);
    EXPECT_EQ(lastRow, "Continue");
    EXPECT_TRUE(opened.empty());
}

TEST_F(DemoScreenDisplayTest, TheSecondChapterShowsItAndBackReturnsToTheChapterList) {
    data.stats.levels[20] = Stats::levelUnlocked;
    data.returnTo = "Stage 1"; // the chapter list, the cursor on Chapter 2
    int row = -1;
    const bool ran =
        runScript(data,
                  {pageReady(),
                   keyStep(0.1f, GLFW_KEY_ENTER),
                   screenReady(),
                   noteScreen(),
                   keyStep(0.5f, GLFW_KEY_DOWN),
                   keyStep(0.6f, GLFW_KEY_ENTER),
                   {0.0f,
                    [&row](vn::Core* core) {
                        auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                        if (menu == nullptr || menu->currentSubmenu != menu->playSubmenu ||
                            !menu->playSubmenu->active) {
                            return false;
                        }
                        row = menu->playSubmenu->index;
                        return true;
                    }},
                   menutest::quitStep(0.5f)},
                  options);
    EXPECT_TRUE(ran);
    EXPECT_EQ(origin, 2);
    EXPECT_EQ(lastRow, "Back");
    EXPECT_EQ(row, 1) << "the cursor back on Chapter 2";
    EXPECT_TRUE(opened.empty());
}

} // namespace
