// The tutorials list as the game runs it under the display server, with the content the
// build packed, driven by keys: from the extras page into the list, a tutorial started
// from it and skipped, and the list back on its entry. The screens are kept in
// build/tests/screenshots (TutorialsList, TutorialFromList, TutorialsListCzech).
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/Tooltip.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"

#include <GLFW/glfw3.h>

#include <memory>

namespace {

using menutest::countBright;
using menutest::keyStep;
using menutest::pageReady;
using menutest::quitStep;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

// Game seconds per second of frame time, outside the tutorial's opening.
constexpr float fastTime = 12.0f;

scenes::Menu* menuOf(vn::Core* core) {
    return dynamic_cast<scenes::Menu*>(core->getScene());
}

// Presses the key now and then until done holds.
ScriptStep pressUntil(int key, std::function<bool(vn::Core*)> done) {
    auto calls = std::make_shared<int>(0);
    return {0.0f, [key, done = std::move(done), calls](vn::Core* core) {
                if (done(core)) {
                    return true;
                }
                if ((*calls)++ % 20 == 0) {
                    menutest::pressKey(core, key);
                }
                return false;
            }};
}

// The cursor of the extras page on its Tutorials row.
ScriptStep cursorOnTutorialsRow() {
    return pressUntil(GLFW_KEY_DOWN, [](vn::Core* core) {
        const scenes::Menu* menu = menuOf(core);
        return menu != nullptr && menu->currentSubmenu == menu->extrasSubmenu &&
               menu->extrasSubmenu->index == 3;
    });
}

// Waits until the list has swung in and takes input.
ScriptStep listShown() {
    return {0.0f, [](vn::Core* core) {
                const scenes::Menu* menu = menuOf(core);
                return menu != nullptr && menu->currentSubmenu == menu->tutorialsSubmenu &&
                       menu->tutorialsSubmenu->active &&
                       menu->tutorialsSubmenu->getOpacity() >= 1.0f;
            }};
}

class MenuTutorialsDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    MenuTutorialsDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        data.stats.reset(true);
        data.stats.levels[0] = Stats::levelSolved;
        data.stats.tutorials = {true, true, true, false, false, false};
        data.returnTo = "Extras";
        // The extras page keeps the colour of the scene before it: the menu's own here.
        data.color = menuColor;
        data.hueIndex = menuHue;
        options.folder = folder->path();
        options.timeScale = fastTime;
    }

    // A step that notes the list's rows and where its cursor is.
    ScriptStep noteList() {
        return {0.0f, [this](vn::Core* core) {
                    const Submenu* list = menuOf(core)->tutorialsSubmenu;
                    rows.clear();
                    enabled.clear();
                    for (const Button* row : list->buttons) {
                        rows.push_back(row->getOptionText());
                        enabled.push_back(row->properties.enabled);
                    }
                    cursor = list->index;
                    return true;
                }};
    }

    GameData data;
    menutest::RunOptions options;
    std::vector<std::string> rows;
    std::vector<bool> enabled;
    int cursor = -1;
};

TEST_F(MenuTutorialsDisplayTest, TutorialStartedFromTheListReturnsToItsEntry) {
    int type = -1;
    bool overMenu = false;
    int cursorAfter = -1;
    const bool ran = runScript(
        data,
        {pageReady(), cursorOnTutorialsRow(), keyStep(0.1f, GLFW_KEY_ENTER), listShown(),
         noteList(), shootStep(0.3f, "TutorialsList"),
         // The list ignores entries within 1.5 s of the menu's making.
         {0.0f,
          [this](vn::Core* core) {
              // Real time while the tutorial opens: the scenery's blur takes its frames.
              options.timeScale = 1.0f;
              return menuOf(core)->tutorialTimer.getElapsedTime() >= 1.6f;
          }},
         keyStep(0.0f, GLFW_KEY_ENTER),
         {0.0f,
          [this](vn::Core* core) {
              const scenes::Menu* menu = menuOf(core);
              if (menu->tutorial == nullptr || !menu->blurred ||
                  menu->blurSprite->getOpacity() < 1.0f) {
                  return false;
              }
              options.timeScale = fastTime;
              return true;
          }},
         {0.0f,
          [&](vn::Core* core) {
              const scenes::Menu* menu = menuOf(core);
              const auto* shown = dynamic_cast<const Tutorial*>(menu->tutorial);
              if (shown == nullptr || !shown->tooltip->shown || !shown->tooltip->dismissable) {
                  return false;
              }
              type = static_cast<int>(shown->type);
              overMenu = shown->getParent() == menu && !menu->tutorialsSubmenu->active;
              return true;
          }},
         shootStep(0.5f, "TutorialFromList"),
         // Escape skips it once its prompt has faded in.
         {0.0f,
          [](vn::Core* core) {
              const auto* shown = dynamic_cast<const Tutorial*>(menuOf(core)->tutorial);
              return shown != nullptr && shown->skipButton->getOpacity() > 0.9f &&
                     shown->frameCountdown == 0;
          }},
         keyStep(0.0f, GLFW_KEY_ESCAPE), listShown(),
         {0.0f,
          [&](vn::Core* core) {
              const scenes::Menu* menu = menuOf(core);
              cursorAfter = menu->tutorial == nullptr ? menu->tutorialsSubmenu->index : -2;
              return true;
          }},
         quitStep(0.1f)},
        options);
    EXPECT_TRUE(ran);
    EXPECT_EQ(rows, (std::vector<std::string>{"Tutorial 1", "Tutorial 2", "Tutorial 3",
                                              "Tutorial 4", "Tutorial 5", "Tutorial 6", "Back"}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, false, true}));
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(overMenu);
    EXPECT_EQ(cursorAfter, 0) << "the list back on Tutorial 1";

    const vn::test::Screenshot list = vn::test::readScreenshot(screenshotPath("TutorialsList"));
    ASSERT_TRUE(list.loaded());
    // The rows on the panel left of the middle.
    EXPECT_GT(countBright(list, 136, 250, 536, 830, 200), 300) << "the rows";

    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("TutorialFromList"));
    ASSERT_TRUE(shot.loaded());
    // The tooltip and the board in the middle; the list and its panel gone from the left.
    EXPECT_GT(countBright(shot, 560, 300, 1360, 780, 200), 300) << "the tutorial";
    EXPECT_GT(countBright(shot, 700, 880, 1220, 960, 200), 100) << "the skip prompt";
    EXPECT_LT(countBright(shot, 136, 250, 536, 830, 200), 50) << "no rows left of it";
}

TEST_F(MenuTutorialsDisplayTest, CzechListFitsItsPanel) {
    data.config.language = 1;
    data.texts.load(&data, 1);
    const bool ran = runScript(data,
                               {pageReady(), cursorOnTutorialsRow(), keyStep(0.1f, GLFW_KEY_ENTER),
                                listShown(), noteList(), shootStep(0.3f, "TutorialsListCzech"),
                                quitStep(0.1f)},
                               options);
    EXPECT_TRUE(ran);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "Tutoriál 1");
    EXPECT_EQ(rows[5], "Tutoriál 6");
    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("TutorialsListCzech"));
    ASSERT_TRUE(shot.loaded());
    EXPECT_GT(countBright(shot, 136, 250, 536, 830, 200), 300) << "the rows";
}

} // namespace
