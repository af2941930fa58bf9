// The splash logos and the credits as the game runs them under the display server, with
// the content the build packed, driven by keys through the display server. The screens
// are kept in build/tests/screenshots for review: Logos1 (the team logo), Logos2 (the
// engine and sound marks with the credit line, the version and the demo mark), Credits
// (a screen of the special thanks) and SkipPrompt (the prompt's bar half full).
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/story/Credits.h"
#include "game/story/Logo.h"
#include "game/story/Skip.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/KeyStroke.h"

#include <GLFW/glfw3.h>

#include <functional>
#include <vector>

namespace {

using menutest::countBright;
using menutest::keyStep;
using menutest::pageReady;
using menutest::quitStep;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

class StoryDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    StoryDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        options.folder = folder->path();
        // Slow enough that a step is 1/20 s of game time and a frame at most 0.15 s.
        options.timeScale = 3.0f;
    }

    static bool isMenu(vn::Core* core) {
        return dynamic_cast<scenes::Menu*>(core->getScene()) != nullptr;
    }
    static bool isCredits(vn::Core* core) {
        return dynamic_cast<scenes::Credits*>(core->getScene()) != nullptr;
    }

    // How many pixels of a region are dark grey (the version and the demo mark).
    static int grey(const vn::test::Screenshot& shot, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const vn::test::Pixel p = shot.at(x, y);
                count += p.r > 12 && p.r < 90 ? 1 : 0;
            }
        }
        return count;
    }

    GameData data;
    menutest::RunOptions options;
    menutest::ScriptClock clock;
};

TEST_F(StoryDisplayTest, TheLogosRunToTheMenuByThemselves) {
    data.returnTo = "Start";
    float menuAt = 0.0f;
    const bool ran =
        runScript(data,
                  {clock.start(), shootStep(3.75f, "Logos1"), shootStep(7.25f, "Logos2"),
                   clock.when(isMenu, &menuAt), quitStep(0.5f)},
                  options);
    ASSERT_TRUE(ran);
    // 13.625 s of logos, 1.5 s of black.
    EXPECT_NEAR(menuAt, 15.125f, 0.25f);
    EXPECT_FALSE(data.logoWaiting);

    const vn::test::Screenshot team = vn::test::readScreenshot(screenshotPath("Logos1"));
    const vn::test::Screenshot pair = vn::test::readScreenshot(screenshotPath("Logos2"));
    ASSERT_TRUE(team.loaded());
    ASSERT_TRUE(pair.loaded());
    // The team logo in the middle; nothing at the bottom yet.
    EXPECT_GT(countBright(team, 660, 340, 1260, 740, 100), 500);
    EXPECT_EQ(countBright(team, 0, 900, 1920, 1080, 100), 0);
    // The pair on both sides of the middle, the credit line low in the middle, the grey
    // version and demo mark in the corners.
    EXPECT_GT(countBright(pair, 300, 340, 900, 740, 100), 200) << "the engine's mark";
    EXPECT_GT(countBright(pair, 1020, 340, 1620, 740, 100), 200) << "the sound layer's mark";
    EXPECT_GT(countBright(pair, 400, 930, 1520, 975, 150), 100) << "the credit line";
    EXPECT_GT(grey(pair, 1700, 1020, 1890, 1050), 50) << "the version";
    EXPECT_GT(grey(pair, 30, 1020, 200, 1050), 30) << "the demo mark";
}

TEST_F(StoryDisplayTest, AKeyInTheFirstSecondDoesNothingAndAKeyAfterItSkips) {
    data.returnTo = "Start";
    float menuAt = 0.0f;
    const bool ran =
        runScript(data,
                  {clock.start(),
                   keyStep(0.25f, GLFW_KEY_SPACE),
                   {0.5f,
                    [](vn::Core* core) {
                        const auto* logo = dynamic_cast<scenes::Logo*>(core->getScene());
                        EXPECT_NE(logo, nullptr);
                        EXPECT_TRUE(logo != nullptr && logo->getChild("TransitionIn") == nullptr)
                            << "swallowed, and the scene goes on";
                        return true;
                    }},
                   keyStep(0.75f, GLFW_KEY_A),
                   clock.when(isMenu, &menuAt),
                   {0.5f,
                    [](vn::Core* core) {
                        EXPECT_NE(core->getScene()->getChild("Output"), nullptr)
                            << "the title screen";
                        return true;
                    }},
                   quitStep(0.1f)},
                  options);
    ASSERT_TRUE(ran);
    // Skipped at about 1.5 s: a 1 s fade, 1.5 s of black.
    EXPECT_GT(menuAt, 3.5f);
    EXPECT_LT(menuAt, 4.6f);
}

// The credits from the extras page, whose cursor opens on Intro, one row below Credits.
class CreditsDisplayTest : public StoryDisplayTest {
protected:
    CreditsDisplayTest() {
        data.returnTo = "Extras";
        options.firstScene = [](vn::Core* core) { return new scenes::Menu(core); };
    }
    std::vector<ScriptStep> toCredits(float* at) {
        return {clock.start(), pageReady(), keyStep(0.1f, GLFW_KEY_UP),
                keyStep(0.6f, GLFW_KEY_ENTER), clock.when(isCredits, at)};
    }
    static ScriptStep backOnCredits() {
        return {0.0f, [](vn::Core* core) {
                    const auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                    EXPECT_NE(menu, nullptr);
                    if (menu != nullptr) {
                        EXPECT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
                        EXPECT_EQ(menu->extrasSubmenu->index, 0) << "the cursor on Credits";
                    }
                    return true;
                }};
    }
};

TEST_F(CreditsDisplayTest, ExtrasCreditsRollsToItsEndAndBackToTheMenu) {
    float creditsAt = 0.0f;
    float menuAt = 0.0f;
    std::vector<ScriptStep> script = toCredits(&creditsAt);
    // The first special-thanks screen is all in from 37.5 s to 38.25 s.
    script.push_back(shootStep(37.8f, "Credits"));
    script.push_back(clock.when(isMenu, &menuAt));
    script.push_back(pageReady());
    script.push_back(backOnCredits());
    script.push_back(quitStep(0.1f));
    ASSERT_TRUE(runScript(data, std::move(script), options));
    // Seven screens end at 48.6875 s; then 1 s to black and 3 s held.
    EXPECT_NEAR(menuAt - creditsAt, 48.6875f + 4.0f, 0.3f);

    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("Credits"));
    ASSERT_TRUE(shot.loaded());
    // Six lines about the middle, nothing near the edges.
    EXPECT_GT(countBright(shot, 560, 250, 1360, 830, 180), 400);
    EXPECT_EQ(countBright(shot, 0, 0, 1920, 120, 100), 0);
    EXPECT_EQ(countBright(shot, 0, 960, 1920, 1080, 100), 0);
}

TEST_F(CreditsDisplayTest, ACompletedHoldSkipsTheCredits) {
    float creditsAt = 0.0f;
    float heldAt = 0.0f;
    float menuAt = 0.0f;
    std::vector<ScriptStep> script = toCredits(&creditsAt);
    script.push_back({3.0f, [this, &heldAt](vn::Core* core) {
                          vn::test::sendKey(core->getWindow(), GLFW_KEY_SPACE, true);
                          heldAt = clock.time;
                          return true;
                      }});
    script.push_back(shootStep(1.1f, "SkipPrompt"));
    script.push_back({0.1f, [](vn::Core* core) {
                          const auto* credits = dynamic_cast<scenes::Credits*>(core->getScene());
                          EXPECT_TRUE(credits != nullptr && credits->skip->skipping)
                              << "the held key counts";
                          return true;
                      }});
    script.push_back(clock.when(isMenu, &menuAt));
    script.push_back({0.0f, [](vn::Core* core) {
                          vn::test::sendKey(core->getWindow(), GLFW_KEY_SPACE, false);
                          return true;
                      }});
    script.push_back(pageReady());
    script.push_back(backOnCredits());
    script.push_back(quitStep(0.1f));
    ASSERT_TRUE(runScript(data, std::move(script), options));
    // 2.25 s of hold, 1 s to black, 0.375 s held: back on the extras quickly.
    EXPECT_NEAR(menuAt - heldAt, 2.25f + 1.0f + 0.375f, 0.3f);

    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath("SkipPrompt"));
    ASSERT_TRUE(shot.loaded());
    // "Hold to skip" in the top-left corner over its bar.
    EXPECT_GT(countBright(shot, 40, 50, 300, 110, 180), 40);
}

} // namespace
