// The chapter ending over the game scene on a headless core with the test levels' archive:
// the way from a won twentieth level, every chapter's ending to its next scene, the skip,
// the generator's seed and what the chapter-ending bit changes on the end screen and the
// pause overlay. The archive holds the shapes of the test levels only, so most of the
// chapters' shapes are missing: the ending must run through empty shapes too.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/puzzle/Pause.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/story/Credits.h"
#include "game/story/Outro.h"
#include "game/story/OutroStepMath.h"
#include "game/story/OutroTimeline.h"
#include "game/story/Skip.h"
#include "tests/game/puzzle/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class OutroSceneTest : public gametest::GameFixture {
protected:
    // Steps as the main loop does, in steps of `length`; counts game time.
    void run(float seconds, float length = 1.0f / 20.0f) { clock += step(seconds, length); }
    // Runs until the core's scene is no longer `scene`; false when it did not change
    // within seconds. `clock` then holds the game time of the switch.
    bool runUntilSwitch(vn::Scene* scene, float seconds) {
        const float until = clock + seconds;
        while (clock < until) {
            run(0.05f);
            if (core->getScene() != scene) {
                return true;
            }
        }
        return false;
    }

    // The ending of a chapter over a landed test level, opened as the end screen's
    // Continue opens it.
    Outro* openEnding(int chapter, int level = 20) {
        retry(level, 1);
        scenes::Game* game = current;
        game->playOutro(chapter);
        clock = 0.0f;
        return static_cast<Outro*>(game->outro);
    }

    // Seconds from initialize to the finale of a chapter 0..3 ending.
    [[nodiscard]] float finalPartTime(int chapter) const {
        const OutroTimeline timeline =
            makeOutroTimeline(gameData.texts, chapter, outroSetCount(chapter));
        const float steps = static_cast<float>(outroSetCount(chapter) - 1) * 2.75f;
        return 0.375f + timeline.reveal + 6.0f + 3.25f + steps +
               (chapter == 4 ? 4.8125f - 2.75f : 0.0f);
    }

    // After a switch to the menu: whether it opens on its closing screen (the "Demo"
    // marker, which the menu uses up).
    bool closingScreenShown() {
        run(1.0f);
        auto* menu = dynamic_cast<scenes::Menu*>(core->getScene());
        return menu != nullptr && menu->currentSubmenu == menu->demoSubmenu &&
               menu->getChild("Demo") != nullptr;
    }

    float clock = 0.0f;
};

TEST_F(OutroSceneTest, LevelTwentyWonLeadsThroughItsEndingToTheClosingScreen) {
    retry(20, 1);
    for (const GridCell cell : winningLine()) {
        pushCell({cell.column, cell.row});
    }
    scenes::Game* won = current;
    ASSERT_TRUE(won->ended);
    // The player does not wait for the end screen: Skip brings it in at once, long before
    // its own time (15.625 s), and Continue is taken as soon as its rows are in.
    for (int i = 0; i < 140 && !won->endScreen->menuShown; ++i) {
        skip();
        step(0.1f);
    }
    ASSERT_TRUE(won->endScreen->menuShown);
    select(); // Continue: the first row once the end screen of a chapter's last level is in
    ASSERT_NE(won->outro, nullptr) << "Continue after level 20 opens the chapter's ending";
    auto* ending = static_cast<Outro*>(won->outro);
    EXPECT_EQ(ending->chapter, 0);
    EXPECT_NE(gameData.stats.chapters[0] & Stats::chapterEndingSeen, 0);
    EXPECT_TRUE(ending->skippable);

    clock = 0.0f;
    run(2.5f);
    EXPECT_EQ(won->endScreen, nullptr) << "released under the black cover";
    ASSERT_EQ(ending->shapes.setIds.size(), 20u);
    EXPECT_EQ(ending->shapes.setIds.front(), 1);
    EXPECT_EQ(ending->shapes.setIds.back(), 20);
    EXPECT_EQ(ending->particles.size(), Outro::particleCount);

    ASSERT_TRUE(runUntilSwitch(won, 200.0f));
    // The finale starts 4.5 s before the menu's transition, which switches 1.375 + 3.875 s on.
    // Each of the 25 or so links of the chain starts at the end of a frame after the one
    // before: up to a frame late each.
    EXPECT_NEAR(clock, finalPartTime(0) + 4.5f + 1.375f + 3.875f, 30.0f * 0.05f);
    EXPECT_TRUE(closingScreenShown());
}

TEST_F(OutroSceneTest, EveryChapterRunsThroughItsShapesToItsNextScene) {
    for (int chapter = 0; chapter < Stats::chapterCount; ++chapter) {
        SCOPED_TRACE(chapter);
        Outro* ending = openEnding(chapter, chapter == 4 ? 100 : 20);
        ASSERT_NE(ending, nullptr);
        scenes::Game* game = current;
        EXPECT_EQ(ending->skippable, chapter < 4) << "the last one is seen once in full";
        run(1.0f);
        ASSERT_EQ(static_cast<int>(ending->shapes.setIds.size()), outroSetCount(chapter));
        // Some shapes of this archive are missing; the steps go through them anyway.
        ASSERT_TRUE(runUntilSwitch(game, 220.0f));
        if (chapter == 4) {
            EXPECT_NE(dynamic_cast<scenes::Credits*>(core->getScene()), nullptr);
            EXPECT_EQ(gameData.returnTo, "");
            EXPECT_FALSE(gameData.creditsAfterOutro);
            EXPECT_NEAR(clock, finalPartTime(4) + 5.0f + 5.0f + 4.0f, 35.0f * 0.05f);
        } else {
            EXPECT_TRUE(closingScreenShown());
        }
        core->setScene(nullptr);
    }
}

TEST_F(OutroSceneTest, EveryShowingStartsFromTheSameGeneratorState) {
    for (int chapter : {0, 3}) {
        openEnding(chapter);
        std::mt19937 expected(1472339875u / static_cast<unsigned>(chapter + 1));
        EXPECT_TRUE(vn::getGenerator() == expected) << chapter;
        core->setScene(nullptr);
    }
}

TEST_F(OutroSceneTest, AHoldAfterTheSkipDelayLeavesForTheClosingScreen) {
    Outro* ending = openEnding(0);
    scenes::Game* game = current;
    // Before the prompt is ready (2.875 s) a hold counts nothing.
    gameData.inputHeld = true;
    run(2.5f);
    EXPECT_EQ(game->getChild("TransitionIn"), nullptr);
    EXPECT_FALSE(ending->skip->done);
    gameData.inputHeld = false;
    run(1.5f);

    gameData.inputHeld = true;
    const float held = clock;
    run(Skip::holdTime + 0.2f);
    gameData.inputHeld = false;
    EXPECT_TRUE(ending->skip->done);
    EXPECT_TRUE(ending->shapes.ended);
    ASSERT_TRUE(runUntilSwitch(game, 10.0f));
    // A 1 s fade and a 1.625 s hold after the completed hold.
    EXPECT_NEAR(clock - held, Skip::holdTime + 1.0f + 1.625f, 0.3f);
    EXPECT_TRUE(closingScreenShown());
}

TEST_F(OutroSceneTest, TheLastChapterCanBeSkippedOnlyOnceSeen) {
    Outro* first = openEnding(4, 100);
    EXPECT_FALSE(first->skippable);
    run(4.0f);
    gameData.inputHeld = true;
    run(Skip::holdTime + 0.5f);
    gameData.inputHeld = false;
    EXPECT_FALSE(first->skip->done);
    EXPECT_EQ(current->getChild("TransitionIn"), nullptr);
    core->setScene(nullptr);

    Outro* second = openEnding(4, 100);
    scenes::Game* game = current;
    EXPECT_TRUE(second->skippable);
    run(4.0f);
    gameData.inputHeld = true;
    run(Skip::holdTime + 0.2f);
    gameData.inputHeld = false;
    EXPECT_TRUE(second->skip->done);
    // The credits are told that the ending was skipped (they start their own music).
    EXPECT_TRUE(gameData.creditsAfterOutro);
    EXPECT_EQ(gameData.returnTo, "");
    ASSERT_TRUE(runUntilSwitch(game, 10.0f));
    EXPECT_NE(dynamic_cast<scenes::Credits*>(core->getScene()), nullptr);
}

struct RowCase {
    int level;
    bool seen;   // the chapter's ending was seen before
    bool solved; // the attempt is won, else lost
};

class OutroRowsTest : public OutroSceneTest, public testing::WithParamInterface<RowCase> {};

// Until a chapter's ending has been seen, its last level leads only on to it: no Skip in
// the pause overlay or on a lost attempt's end screen, no Main Menu on a won one's.
TEST_P(OutroRowsTest, TheChapterEndingBitDecidesTheRowsOfTheLastLevelOfAChapter) {
    const RowCase& c = GetParam();
    // The last level has nothing to skip to.
    const bool skipExpected = c.seen && c.level != Stats::levelCount;
    gameData.stats.skips = 3;
    gameData.stats.tooltips.fill(true); // no first-time tip holds the lost board
    const auto chapter = static_cast<std::size_t>((c.level - 1) / 20);
    gameData.stats.chapters[chapter] = c.seen ? Stats::chapterEndingSeen : 0;
    retry(c.level, 1);
    scenes::Game* game = current;

    // The pause overlay's rows are made with the scene.
    ASSERT_NE(game->pause, nullptr);
    const std::vector<Button*>& pauseRows = game->pause->mainSubmenu->buttons;
    ASSERT_GE(pauseRows.size(), 3u);
    EXPECT_EQ(pauseRows[2]->properties.enabled, skipExpected) << "pause: Skip";

    if (c.solved) {
        for (const GridCell cell : winningLine()) {
            pushCell({cell.column, cell.row});
        }
    } else {
        for (int i = 0; i < 6; ++i) {
            pushCell({0, 0}); // back and forth: never more than 2 charged
        }
    }
    ASSERT_TRUE(game->ended);
    step(20.0f);
    ASSERT_NE(game->endScreen, nullptr);
    ASSERT_TRUE(game->endScreen->menuShown);
    bool menuRow = false;
    bool skipRow = false;
    for (const Button* row : game->endScreen->submenu->buttons) {
        const std::string text = row->properties.options.empty() ? "" : row->properties.options[0];
        menuRow = menuRow || text == gameData.texts.endOfLevel.mainMenu;
        skipRow = skipRow || (text == gameData.texts.pause.skip && row->properties.enabled);
    }
    if (c.solved) {
        EXPECT_EQ(menuRow, c.seen) << "won: Main Menu";
    } else {
        EXPECT_EQ(skipRow, skipExpected) << "lost: Skip";
        EXPECT_TRUE(menuRow) << "lost: Main Menu";
    }
}

INSTANTIATE_TEST_SUITE_P(LastLevels, OutroRowsTest,
                         testing::Values(RowCase{20, false, true}, RowCase{20, true, true},
                                         RowCase{20, false, false}, RowCase{20, true, false},
                                         RowCase{100, false, true}, RowCase{100, true, true},
                                         RowCase{100, true, false}));

} // namespace
