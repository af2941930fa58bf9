// The intro in the running game under the display server, with the packed content, driven
// by keys: replayed from the extras to its end and back, skipped by a hold, and played
// before the first level (once). The screens are kept in build/tests/screenshots:
// IntroSubtitle (a line over the logo turning into particles), IntroLogo (the logo as
// particles, flying apart) and IntroPicture (the particles gathered into the menu picture).
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/story/Intro.h"
#include "game/story/Skip.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/KeyStroke.h"
#include "tests/support/Pixels.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using menutest::keyStep;
using menutest::pageReady;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;

class IntroDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    IntroDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        data.stats.reset(true);
        data.config.loaded = true;
        options.folder = folder->path();
    }

    // Waits until the intro is the scene, and counts its game time from then on.
    ScriptStep introRuns() {
        return {0.0f, [this](vn::Core* core) {
                    intro = dynamic_cast<scenes::Intro*>(core->getScene());
                    if (intro == nullptr) {
                        return false;
                    }
                    core->getEventDispatcher()->update.attach(&introTime, [this](float step) {
                        introTime += step;
                        return true;
                    });
                    return true;
                }};
    }
    // Waits until the intro has run `at` seconds, slowing the game down on the way so that
    // the moment is met within a few hundredths of a second.
    ScriptStep introAt(float at) {
        return {0.0f, [this, at](vn::Core*) {
                    options.timeScale = at - introTime > 2.0f ? fastTime : 1.0f;
                    if (introTime < at) {
                        return false;
                    }
                    options.timeScale = fastTime;
                    return true;
                }};
    }
    // Runs the intro on a fast clock until it has run `at` seconds (nothing is looked at
    // on the way), then on the usual one.
    ScriptStep fastUntil(float at) {
        return {0.0f, [this, at](vn::Core*) {
                    options.timeScale = introTime < at ? waitTime : fastTime;
                    return introTime >= at;
                }};
    }
    ScriptStep shoot(const std::string& name) {
        const std::string path = screenshotPath(name);
        std::filesystem::remove(path);
        return {0.0f, [path](vn::Core* core) {
                    core->saveScreenshot(path);
                    return true;
                }};
    }
    static ScriptStep hold(int key, bool down) {
        return {0.0f, [key, down](vn::Core* core) {
                    vn::test::sendKey(core->getWindow(), key, down);
                    return true;
                }};
    }
    // Waits until the menu shows its extras page with the cursor on Intro.
    static ScriptStep backOnIntro() {
        return {0.0f, [](vn::Core* core) {
                    const auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                    return menu != nullptr && menu->currentSubmenu == menu->extrasSubmenu &&
                           menu->extrasSubmenu->active && menu->extrasSubmenu->index == 1;
                }};
    }
    static ScriptStep end() {
        return {0.5f, [](vn::Core* core) {
                    core->exit();
                    return true;
                }};
    }
    static vn::Scene* extrasMenu(GameData& data, vn::Core* core) {
        data.returnTo = "Extras";
        return new scenes::Menu(core);
    }

    static constexpr float fastTime = 12.0f;
    static constexpr float waitTime = 30.0f;
    GameData data;
    menutest::RunOptions options;
    scenes::Intro* intro = nullptr; // the intro being shown; stale once it has gone
    float introTime = 0.0f;
};

// A picture with particles in it: many bright pixels in the middle of the screen, spread
// over more than a few spots.
void expectParticlesIn(const std::string& name) {
    const vn::test::Screenshot shot = vn::test::readScreenshot(screenshotPath(name));
    ASSERT_TRUE(shot.loaded()) << name;
    int bright = 0;
    int columns = 0;
    for (int x = shot.width / 4; x < 3 * shot.width / 4; x += 4) {
        bool lit = false;
        for (int y = shot.height / 4; y < 3 * shot.height / 4; y += 2) {
            const vn::test::Pixel p = shot.at(x, y);
            if (std::max({p.r, p.g, p.b}) > 120) {
                ++bright;
                lit = true;
            }
        }
        columns += lit ? 1 : 0;
    }
    EXPECT_GT(bright, 200) << name;
    EXPECT_GT(columns, shot.width / 16) << name << ": spread across the middle";
}

TEST_F(IntroDisplayTest, AReplayFromTheExtrasPlaysToItsEndAndReturnsThere) {
    data.stats.chapters[0] = Stats::chapterIntroSeen;
    options.firstScene = [this](vn::Core* core) { return extrasMenu(data, core); };
    options.limit = 180.0f;
    const bool ran =
        runScript(data,
                  {pageReady(), keyStep(0.5f, GLFW_KEY_ENTER), introRuns(), introAt(29.9f),
                   shoot("IntroSubtitle"), introAt(30.9f), shoot("IntroLogo"), introAt(62.5f),
                   shoot("IntroPicture"), fastUntil(97.0f), backOnIntro(), end()},
                  options);
    ASSERT_TRUE(ran);
    // Through to its end: the hand-over, 1 s of fade, 3 s of hold, the page opening.
    EXPECT_GT(introTime, 99.375f + 4.0f);
    EXPECT_LT(introTime, 99.375f + 4.0f + 3.0f);
    EXPECT_TRUE(data.returnTo.empty()) << "the menu took the marker";

    const vn::test::Screenshot subtitle = vn::test::readScreenshot(screenshotPath("IntroSubtitle"));
    ASSERT_TRUE(subtitle.loaded());
    // The line's text: bright pixels across the line's row, 85 % down the screen.
    int lit = 0;
    const int row = static_cast<int>(0.85f * static_cast<float>(subtitle.height));
    for (int y = row - 12; y <= row + 4; ++y) {
        for (int x = subtitle.width / 4; x < 3 * subtitle.width / 4; ++x) {
            lit += subtitle.at(x, y).r > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 300) << "the subtitle shows";
    expectParticlesIn("IntroLogo");
    expectParticlesIn("IntroPicture");
}

TEST_F(IntroDisplayTest, ACompletedHoldSkipsAReplayBackToTheExtras) {
    data.stats.chapters[0] = Stats::chapterIntroSeen;
    options.firstScene = [this](vn::Core* core) { return extrasMenu(data, core); };
    options.size = {960, 540};
    const bool ran =
        runScript(data,
                  {pageReady(), keyStep(0.5f, GLFW_KEY_ENTER), introRuns(), introAt(3.0f),
                   hold(GLFW_KEY_X, true), backOnIntro(), hold(GLFW_KEY_X, false), end()},
                  options);
    ASSERT_TRUE(ran);
    // Ready from 2.5 s, the hold from 3 s: 2.25 s of it, 1 s of fade and 0.375 s of hold,
    // and the page opening.
    EXPECT_LT(introTime, 3.0f + 2.25f + 1.375f + 2.5f);
}

TEST_F(IntroDisplayTest, TheFirstPlayGoesThroughTheIntroToLevelOneOnlyOnce) {
    data.returnTo = "";
    options.firstScene = [](vn::Core* core) { return new scenes::Menu(core); };
    options.size = {960, 540};
    options.limit = 180.0f;
    float promptShown = 0.0f;
    bool skipDone = false;
    const auto levelOneRuns = [this](vn::Core* core) {
        const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
        return game != nullptr && data.currentLevel == 1 && game->frameCount > 10;
    };
    const bool ran =
        runScript(data,
                  {pageReady(),
                   keyStep(0.5f, GLFW_KEY_ENTER), // Play: a first start asks the difficulty
                   pageReady(),
                   keyStep(0.5f, GLFW_KEY_DOWN), // Start
                   keyStep(0.6f, GLFW_KEY_ENTER),
                   introRuns(),
                   introAt(1.0f),
                   hold(GLFW_KEY_X, true),
                   {0.0f,
                    [&](vn::Core*) {
                        // Held through what would be a whole skip on a replay.
                        promptShown = std::max(promptShown, intro->skip->getOpacity());
                        skipDone = skipDone || intro->skip->done;
                        return introTime > 8.0f;
                    }},
                   hold(GLFW_KEY_X, false),
                   {0.0f, levelOneRuns},
                   end()},
                  options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(promptShown, 0.0f) << "no prompt on a first play";
    EXPECT_FALSE(skipDone);
    // The whole intro, 1 s of fade and 3 s of hold, then level 1's first frames (the
    // game runs at 12 times the speed, a frame standing for up to 0.6 s).
    EXPECT_GT(introTime, 99.375f + 4.0f) << "the whole intro, then level 1";
    EXPECT_LT(introTime, 99.375f + 4.0f + 10.0f);
    Stats saved;
    saved.load();
    EXPECT_EQ(saved.chapters[0] & Stats::chapterIntroSeen, Stats::chapterIntroSeen)
        << "the intro is recorded as seen";

    // The next time, Play leads straight to level 1.
    data.returnTo = "";
    intro = nullptr;
    bool introShown = false;
    const bool again = runScript(data,
                                 {pageReady(),
                                  keyStep(0.5f, GLFW_KEY_DOWN), // Continue, then Play
                                  keyStep(0.3f, GLFW_KEY_ENTER),
                                  {0.0f,
                                   [&](vn::Core* core) {
                                       introShown = introShown || dynamic_cast<scenes::Intro*>(
                                                                      core->getScene()) != nullptr;
                                       return levelOneRuns(core);
                                   }},
                                  end()},
                                 options);
    ASSERT_TRUE(again);
    EXPECT_FALSE(introShown);
}

} // namespace
