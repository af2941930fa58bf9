// The first chapter's ending as the game runs it under the display server, with the
// content the build packed, driven by keys: level 20 won by a line of its proof, the end
// screen's Continue, the ending through its shapes to the menu's closing screen; and a
// hold on the skip prompt. The screens are kept in build/tests/screenshots for review:
// OutroSubtitles (a narration line over black, motes around it), OutroPoints (the
// particles in the shape of a level with its lights), OutroZoom (the zoom-out).
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/story/Outro.h"
#include "game/story/OutroStepMath.h"
#include "game/story/OutroTimeline.h"
#include "game/story/Skip.h"
#include "tests/game/menus/menu/LevelPlay.h"
#include "tests/game/menus/menu/MenuRun.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/KeyStroke.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using menutest::countBright;
using menutest::runScript;
using menutest::screenshotPath;
using menutest::ScriptStep;
using menutest::shootStep;

// A winning line of level 20 from its proof, as (column, row) cells.
const std::vector<std::pair<int, int>> levelTwentyLine{{1, 1}, {1, 3}, {4, 0}, {4, 5}};

class OutroDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    OutroDisplayTest() {
        data.texts.load(&data, 0);
        data.controls = Controls::Keyboard;
        options.folder = folder->path();
        options.timeScale = endingClock;
        options.limit = 300.0f;
        // Well into the first chapter: 1 to 19 solved, 20 being played again.
        data.stats.reset(true);
        for (std::size_t i = 0; i < 19; ++i) {
            data.stats.levels[i] = Stats::levelSolved;
        }
        data.stats.levels[19] = Stats::levelStarted;
        data.stats.levels[20] = Stats::levelUnlocked;
        data.stats.tutorials.fill(true);
        data.stats.tooltips.fill(true);
        data.stats.chapters[0] = Stats::chapterIntroSeen;
        data.stats.last = 20;
        data.config.loaded = true;
        data.returnTo = "";
        data.failures = 1; // a retry: the board stands in place
        options.firstScene = [](vn::Core* core) { return new scenes::Game(false, 20, core); };

        timeline = makeOutroTimeline(data.texts, 0, outroSetCount(0));
    }

    static Outro* ending(vn::Core* core) {
        auto* game = dynamic_cast<scenes::Game*>(core->getScene());
        return game != nullptr ? static_cast<Outro*>(game->outro) : nullptr;
    }
    // Waits until the menu shows its closing screen and its rows take input.
    static ScriptStep closingScreen() {
        return {0.0f, [](vn::Core* core) {
                    auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
                    return menu != nullptr && menu->currentSubmenu == menu->demoSubmenu &&
                           menu->getChild("Demo") != nullptr;
                }};
    }

    // Between the shots the ending only waits on its chain of timed links: a frame is drawn
    // every four update steps, each step as long as before, so that every link ends on the
    // same steps; the last seconds before a shot are drawn at the own rate again.
    ScriptStep fewerFrames() { return menutest::clockStep(options, endingClock, 4); }
    ScriptStep ownFrames(float wait) {
        ScriptStep own = menutest::clockStep(options, endingClock);
        own.wait = wait;
        return own;
    }

    // Pushes each cell of the line, (column, row) cells: the selection is put on the cell
    // and Enter pushes it, a key every few frames until the push is counted.
    ScriptStep pushLine(const std::vector<std::pair<int, int>>& line) {
        return {0.0f, [this, line](vn::Core* core) {
                    auto* game = dynamic_cast<scenes::Game*>(core->getScene());
                    if (game == nullptr || pushed == line.size()) {
                        return true;
                    }
                    if (movesBefore >= 0 && game->movesLeft < movesBefore) {
                        ++pushed;
                        movesBefore = -1;
                        return pushed == line.size();
                    }
                    if (++frames % 6 != 0) {
                        return false;
                    }
                    const vn::Vector2<int> cell{line[pushed].first, line[pushed].second};
                    if (game->selectedCell != cell) {
                        game->select(game->blockAt(cell), Direction::Down, true);
                        game->selectedCell = cell;
                    }
                    movesBefore = game->movesLeft;
                    menutest::pressKey(core, GLFW_KEY_ENTER);
                    return false;
                }};
    }

    static constexpr float endingClock = 4.0f;
    static constexpr float levelEndClock = 60.0f; // the level's own ending, not looked at
    GameData data;
    menutest::RunOptions options;
    std::size_t pushed = 0;
    int frames = 0;
    int movesBefore = -1;
    menutest::LevelPlayer player{data};
    OutroTimeline timeline;
    menutest::ScriptClock clock;
};

TEST_F(OutroDisplayTest, LevelTwentyWonPlaysTheChapterEndingToTheClosingScreen) {
    float endingAt = 0.0f;
    float menuAt = 0.0f;
    const float start = 0.375f;
    const float line = start + timeline.lines.front().start + 2.0f; // the first line is in
    const float firstStep = start + timeline.reveal + 6.0f + 3.25f;
    const float shape = firstStep + 4.0f * 2.75f + 2.0f;  // a shape formed, its lights in
    const float zoom = firstStep + 19.0f * 2.75f + 4.25f; // 4.25 s into the finale
    const float lead = 1.5f; // a shot's last seconds are waited out on the own clock
    const bool ran = runScript(
        data,
        {clock.start(),
         player.levelRuns(20, true),
         pushLine(levelTwentyLine),
         // The level's own ending only waits: a fast clock until the end screen comes in.
         menutest::clockStep(options, levelEndClock),
         menutest::waitUntil([](vn::Core* core) {
             const auto* game = dynamic_cast<scenes::Game*>(core->getScene());
             return game != nullptr && game->endScreen != nullptr && game->endScreen->showStarted;
         }),
         menutest::clockStep(options, endingClock),
         player.continueUntil([](vn::Core* core) { return ending(core) != nullptr; }),
         clock.when([](vn::Core* core) { return ending(core) != nullptr; }, &endingAt),
         shootStep(line, "OutroSubtitles"),
         fewerFrames(),
         ownFrames(shape - line - lead),
         shootStep(lead, "OutroPoints"),
         {0.0f,
          [](vn::Core* core) {
              const Outro* outro = ending(core);
              EXPECT_NE(outro, nullptr);
              if (outro != nullptr) {
                  int shown = 0;
                  for (const vn::Sprite* particle : outro->particles) {
                      shown += particle->getOpacity() > 0.5f ? 1 : 0;
                  }
                  EXPECT_GT(shown, 1000) << "the particles form the shape";
                  EXPECT_NE(outro->levelLights[0], nullptr);
              }
              return true;
          }},
         fewerFrames(),
         ownFrames(zoom - shape - lead),
         shootStep(lead, "OutroZoom"),
         clock.when([](vn::Core* core) { return dynamic_cast<scenes::Menu*>(core->getScene()); },
                    &menuAt),
         closingScreen(),
         menutest::quitStep(1.0f)},
        options);
    ASSERT_TRUE(ran);
    EXPECT_EQ(pushed, levelTwentyLine.size());
    // The finale starts 4.5 s before the menu's transition, which switches 1.375 + 3.875 s on.
    // Each of the 25 or so links of the chain starts a frame (up to 0.15 s here) late.
    EXPECT_NEAR(menuAt - endingAt, firstStep + 19.0f * 2.75f + 4.5f + 5.25f, 3.0f);

    Stats saved;
    saved.load();
    EXPECT_NE(saved.chapters[0] & Stats::chapterEndingSeen, 0) << "the ending is recorded seen";

    const vn::test::Screenshot subtitles =
        vn::test::readScreenshot(screenshotPath("OutroSubtitles"));
    const vn::test::Screenshot points = vn::test::readScreenshot(screenshotPath("OutroPoints"));
    const vn::test::Screenshot zoomed = vn::test::readScreenshot(screenshotPath("OutroZoom"));
    ASSERT_TRUE(subtitles.loaded());
    ASSERT_TRUE(points.loaded());
    ASSERT_TRUE(zoomed.loaded());
    // The line low in the middle over black; nothing bright at the top.
    EXPECT_GT(countBright(subtitles, 400, 860, 1520, 980, 150), 100) << "the narration line";
    EXPECT_EQ(countBright(subtitles, 0, 0, 1920, 60, 150), 0);
    // The shape's particles about the middle, in whatever colour the ending picked.
    int lit = 0;
    for (int y = 200; y < 880; y += 2) {
        for (int x = 480; x < 1440; x += 2) {
            const vn::test::Pixel p = points.at(x, y);
            lit += std::max({p.r, p.g, p.b}) > 180 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 1000) << "the shape";
}

TEST_F(OutroDisplayTest, AHoldOnTheSkipPromptLeavesForTheClosingScreen) {
    float heldAt = 0.0f;
    float menuAt = 0.0f;
    const bool ran = runScript(
        data,
        {clock.start(),
         player.levelRuns(20, true),
         {0.0f,
          [](vn::Core* core) {
              auto* game = dynamic_cast<scenes::Game*>(core->getScene());
              game->playOutro(0);
              return true;
          }},
         {4.0f,
          [this, &heldAt](vn::Core* core) {
              vn::test::sendKey(core->getWindow(), GLFW_KEY_SPACE, true);
              heldAt = clock.time;
              return true;
          }},
         {0.0f,
          [](vn::Core* core) {
              const Outro* outro = ending(core);
              return outro == nullptr || outro->skip->done;
          }},
         {0.1f,
          [](vn::Core* core) {
              vn::test::sendKey(core->getWindow(), GLFW_KEY_SPACE, false);
              return true;
          }},
         clock.when([](vn::Core* core) { return dynamic_cast<scenes::Menu*>(core->getScene()); },
                    &menuAt),
         closingScreen(),
         menutest::quitStep(0.5f)},
        options);
    ASSERT_TRUE(ran);
    // A full hold, a 1 s fade and a 1.625 s hold.
    EXPECT_NEAR(menuAt - heldAt, Skip::holdTime + 1.0f + 1.625f, 0.75f);
}

} // namespace
