// The first-visit tutorials in the real game scene: level 1 of the packed archive (with
// the test levels) opens the Normal tutorial once, the player goes through it with the
// shell's named events as the running game sends them, and the board falls after it.
#include "game/menus/Button.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/Pause.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/shell/GameData.h"
#include "game/shell/Stats.h"
#include "tests/game/puzzle/GameFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr float frame = 1.0f / 60.0f;

class GameTutorialTest : public gametest::GameFixture {
protected:
    // The levels' one-time tooltips count as seen (level 1's first ones hold the board
    // until a fixed first push): here the tutorial hands the board straight back to the
    // player.
    GameTutorialTest() {
        gameData.stats.tutorials = {};
        gameData.stats.tooltips.fill(true);
    }

    // Plays the level's intro until its tutorial is open; null when the board falls
    // instead (then the board has landed).
    Tutorial* untilTutorialOpens() {
        for (int i = 0; i < 60 * 12; ++i) {
            if (current->tutorial != nullptr || current->boardLanded) {
                break;
            }
            step(frame);
        }
        return current->tutorial;
    }

    // The listeners on the events a tutorial listens to.
    [[nodiscard]] std::vector<std::size_t> listenerCounts() const {
        vn::EventDispatcher* events = core->getEventDispatcher();
        return {events->mouseMoved.getListenerCount(),
                events->postRender.getListenerCount(),
                events->get("Cancel")->getListenerCount(),
                events->get<Controls>("Controls")->getListenerCount(),
                events->get<Direction, bool>("Move")->getListenerCount(),
                events->get("Pause")->getListenerCount(),
                events->get<bool>("Select")->getListenerCount(),
                events->get("Skip")->getListenerCount()};
    }

    // Goes through the tutorial as its player: tooltips dismissed with Select, the marked
    // block reached with the keys and pushed. False when it stops asking for anything.
    bool playThrough(Tutorial* tutorial) {
        for (int i = 0; i < 60 * 90 && !tutorial->ending; ++i) {
            const Tooltip* tip = tutorial->tooltip;
            if (tip->shown && tip->dismissable && tip->getTween(1) == nullptr) {
                select();
            } else if (tutorial->afterPush && tutorial->interactive && !tip->isVisible() &&
                       tutorial->requiredCell != vn::Vector2<int>{-1, -1} &&
                       tutorial->board->getOpacity() > 0.75f) {
                const vn::Vector2<int> target = tutorial->requiredCell;
                for (int moves = 0; moves < 4 && tutorial->selectedCell != target; ++moves) {
                    const vn::Vector2<int> at = tutorial->selectedCell;
                    move(target.x < at.x   ? Direction::Left
                         : target.x > at.x ? Direction::Right
                         : target.y < at.y ? Direction::Up
                                           : Direction::Down);
                }
                select();
            }
            step(frame);
        }
        return tutorial->ending;
    }
};

// The first visit: the intro hands over to the Normal tutorial in place of the fall, the
// kind is recorded as seen, and the scene's own input waits. Played through, the
// tutorial gives the scene back: the board falls, lands and takes pushes, and the flag
// reaches the progress file with the level's save.
TEST_F(GameTutorialTest, TheFirstVisitOpensTheTutorialAndTheBoardFallsAfterIt) {
    play(1, true);
    Tutorial* tutorial = untilTutorialOpens();
    ASSERT_NE(tutorial, nullptr) << "the board fell at once";
    EXPECT_EQ(tutorial->type, TutorialType::Normal);
    EXPECT_FALSE(tutorial->fromMenu);
    EXPECT_EQ(tutorial->getParent(), current->output);
    EXPECT_EQ(tutorial->getTransformationalParent(), current);
    EXPECT_EQ(current->tutorialType, 0);
    EXPECT_TRUE(gameData.stats.tutorials[0]);
    EXPECT_EQ((std::array<bool, 5>{gameData.stats.tutorials[1], gameData.stats.tutorials[2],
                                   gameData.stats.tutorials[3], gameData.stats.tutorials[4],
                                   gameData.stats.tutorials[5]}),
              (std::array<bool, 5>{}));
    EXPECT_TRUE(gameData.tutorialActive);
    EXPECT_FALSE(current->boardLanded);

    ASSERT_TRUE(playThrough(tutorial));
    EXPECT_EQ(tutorial->getModel().chargedCount(), 0) << "the second push took them back";
    waitForLanding();
    EXPECT_EQ(current->tutorial, nullptr);
    EXPECT_FALSE(gameData.tutorialActive);
    EXPECT_FALSE(gameData.gameSceneFlag);
    step(2.5f);
    EXPECT_TRUE(tutorial->getChildren().empty()) << "everything below the overlay is gone";
    EXPECT_TRUE(current->introFinished);

    // The level plays, and the end screen of its solve saves the flag with the rest of the
    // progress.
    const int moves = current->movesLeft;
    const std::vector<GridCell> line = winningLine();
    ASSERT_FALSE(line.empty());
    for (const GridCell cell : line) {
        pushCell({cell.column, cell.row});
        step(0.5f);
    }
    EXPECT_LT(current->movesLeft, moves);
    step(17.0f);
    ASSERT_NE(current->endScreen, nullptr);
    EXPECT_TRUE(current->endScreen->showStarted);
    Stats saved;
    saved.load();
    EXPECT_GE(saved.levels[0], Stats::levelSolved);
    EXPECT_EQ(saved.tutorials, (std::array<bool, 6>{true, false, false, false, false, false}));
}

// A kind seen before, or a level that opens no tutorial, falls at once.
TEST_F(GameTutorialTest, ASeenKindOrAnotherLevelFallsAtOnce) {
    struct Case {
        int level;
        bool seen;
    };
    for (const Case c : {Case{1, true}, Case{5, false}, Case{13, false}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gameData.stats.tutorials = {};
        gameData.stats.tutorials[0] = c.seen;
        play(c.level, true);
        EXPECT_EQ(untilTutorialOpens(), nullptr);
        EXPECT_EQ(current->tutorialType, -1);
        EXPECT_TRUE(current->boardLanded);
        EXPECT_EQ(gameData.stats.tutorials[0], c.seen);
    }
}

// Each tutorial level opens the tutorial of its kind on its first visit, recording that
// kind alone; skipped, the level's board falls.
TEST_F(GameTutorialTest, EachTutorialLevelOpensItsKind) {
    struct Case {
        int level;
        TutorialType kind;
    };
    for (const Case c : {Case{1, TutorialType::Normal}, Case{2, TutorialType::Extra},
                         Case{11, TutorialType::Square}, Case{31, TutorialType::Directional},
                         Case{41, TutorialType::Explosive}, Case{71, TutorialType::Special}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gameData.stats.tutorials = {};
        play(c.level, true);
        Tutorial* tutorial = untilTutorialOpens();
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->type, c.kind);
        EXPECT_EQ(current->tutorialType, static_cast<int>(c.kind));
        std::array<bool, 6> seen{};
        seen[static_cast<std::size_t>(c.kind)] = true;
        EXPECT_EQ(gameData.stats.tutorials, seen);

        step(3.0f); // the prompt fades in
        pausePressed();
        ASSERT_TRUE(tutorial->ending);
        waitForLanding();
        EXPECT_EQ(current->tutorial, nullptr);
    }
}

struct SkipCase {
    const char* name;
    Controls controls;
    bool introSkipped; // the player skipped the level's intro first
};

class GameTutorialSkipTest : public GameTutorialTest,
                             public testing::WithParamInterface<SkipCase> {};

// The skip prompt ends the tutorial in the scene with Escape, the pad's Start or a click:
// the overlay's listeners and nodes go, the board falls and takes input.
TEST_P(GameTutorialSkipTest, SkippingHandsTheLevelBack) {
    const SkipCase& c = GetParam();
    play(1, true);
    const std::vector<std::size_t> sceneListeners = listenerCounts();
    if (c.introSkipped) {
        skip();
    }
    Tutorial* tutorial = untilTutorialOpens();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_NE(listenerCounts(), sceneListeners);

    switchControls(c.controls);
    step(3.0f); // the prompt fades in
    ASSERT_GT(tutorial->skipButton->getOpacity(), 0.99f);
    if (c.controls == Controls::Mouse) {
        const vn::Rect<float>& area = tutorial->skipButton->hitArea;
        pointAt({area.x + area.width * 0.5f, area.y + area.height * 0.5f});
        click();
    } else {
        pausePressed();
    }
    ASSERT_TRUE(tutorial->ending);
    EXPECT_FALSE(current->pause->enabled) << "the key that skipped does not also pause";

    waitForLanding();
    step(2.5f);
    EXPECT_TRUE(tutorial->getChildren().empty());
    EXPECT_EQ(listenerCounts(), sceneListeners);
    EXPECT_EQ(current->tutorial, nullptr);
    EXPECT_TRUE(gameData.stats.tutorials[0]);
    switchControls(Controls::Keyboard);
    const int moves = current->movesLeft;
    const std::vector<GridCell> line = winningLine();
    ASSERT_FALSE(line.empty());
    pushCell({line[0].column, line[0].row});
    EXPECT_EQ(current->movesLeft, moves - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GameTutorialSkipTest,
    testing::Values(SkipCase{"Escape", Controls::Keyboard, false},
                    SkipCase{"EscapeAfterTheIntroWasSkipped", Controls::Keyboard, true},
                    SkipCase{"PadStart", Controls::Gamepad, false},
                    SkipCase{"Click", Controls::Mouse, false}),
    [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

} // namespace
