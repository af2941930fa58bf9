/*
 * Checks movesFor, tightestMoves, goalFor and setUpLevel, which turn a parsed level and an
 * AttemptHistory into an attempt's moves, goal, zoom, star, hint and start. Random picks come from
 * a Draws object, which hands out queued numbers in order and counts every call. This lets each
 * test fix the picks and also check how many numbers setUpLevel took. The draw order the tests
 * rely on is star first, then hint, then arrows of no side in file order.
 */
#include "game/rules/LevelSetup.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// 10 moves in the file; a row of five Normal blocks with a Ghost in the middle and a
// second row of one Normal block, so 5 Normal blocks; two star and three hint
// candidates.
//   row 0:  N N G N N        x = 250 .. 390, y = 240
//   row 1:  . . N . .        y = 275
const char* const levelText = "10\n"
                              "0\n"
                              "320 240\n"
                              "2\n"
                              "250 240\n"
                              "390 240\n"
                              "3\n"
                              "285 240\n"
                              "320 240\n"
                              "355 240\n"
                              "250 240 0\n"
                              "285 240 0\n"
                              "320 240 3\n"
                              "355 240 0\n"
                              "390 240 0\n"
                              "320 275 0\n";

// Numbers handed out in order, counting how many were drawn.
struct Draws {
    // Values are handed out front first. Once the queue is empty, every draw returns 0 but is
    // still counted.
    std::deque<std::uint32_t> values;
    int drawn = 0;

    // The function captures this, so the Draws object must outlive every setUpLevel call that uses
    // it.
    std::function<std::uint32_t()> source() {
        return [this] {
            ++drawn;
            const std::uint32_t value = values.empty() ? 0 : values.front();
            if (!values.empty()) {
                values.pop_front();
            }
            return value;
        };
    }
};

// Fields not set here keep the AttemptHistory defaults.
AttemptHistory history(int level, Difficulty difficulty, int failures, bool solved = false) {
    AttemptHistory h;
    h.level = level;
    h.difficulty = difficulty;
    h.failures = failures;
    h.solved = solved;
    return h;
}

// The second argument to movesFor is the file's 10 moves. An unsolved level 1 gets 15 on every
// difficulty. Casual level 12 starts from 9, and the extra moves grow from 0 at 3 failures to 1 at
// 7 and 2 at 8. A solved level gets no extra moves.
TEST(LevelSetupTest, MovesByDifficultyFailuresAndLevel) {
    struct MoveCase {
        const char* name;
        AttemptHistory history;
        int moves;
        int extra;
    };
    const MoveCase cases[] = {
        {"LevelOneUnsolvedOnEveryDifficulty", history(1, Difficulty::Expert, 0), 15, 0},
        {"LevelOneUnsolvedCasual", history(1, Difficulty::Casual, 0), 15, 0},
        {"LevelOneUnsolvedWithExtraMoves", history(1, Difficulty::Casual, 8), 17, 2},
        {"LevelOneSolvedOnExpert", history(1, Difficulty::Expert, 0, true), 8, 0},
        {"Casual12EightFailures", history(12, Difficulty::Casual, 8), 11, 2},
        {"Casual12SevenFailures", history(12, Difficulty::Casual, 7), 10, 1},
        {"Casual12ThreeFailures", history(12, Difficulty::Casual, 3), 9, 0},
        {"Casual25NineFailures", history(25, Difficulty::Casual, 9), 10, 1},
        {"Normal7", history(7, Difficulty::Normal, 4), 8, 0},
        {"Normal7FiveFailures", history(7, Difficulty::Normal, 5), 9, 1},
        {"Normal5", history(5, Difficulty::Normal, 0), 9, 0},
        {"Normal12TenFailures", history(12, Difficulty::Normal, 10), 10, 1},
        {"Expert9", history(9, Difficulty::Expert, 20), 8, 0},
        {"Expert10", history(10, Difficulty::Expert, 20), 9, 0},
        {"CasualSolvedGetsNothing", history(12, Difficulty::Casual, 9, true), 9, 0},
    };
    // In every case moves equals a base plus extraMoves; for example, Casual 12 with 8 failures
    // gives 9 + 2 = 11, and level 1 with 8 failures gives 15 + 2 = 17.
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveAllowance allowance = movesFor(c.history, 10);
        EXPECT_EQ(allowance.moves, c.moves);
        EXPECT_EQ(allowance.extraMoves, c.extra);
    }
    // These match the Expert cases: 8 below level 10 and 9 from level 10 on.
    EXPECT_EQ(tightestMoves(1, 10), 8);
    EXPECT_EQ(tightestMoves(9, 10), 8);
    EXPECT_EQ(tightestMoves(10, 10), 9);
    EXPECT_EQ(tightestMoves(100, 10), 9);
}

// Maps a Normal-block count and an adjustment to a goal: 8 and 9 give 7, 10 gives 8, and 10 with
// -2 gives 6.
TEST(LevelSetupTest, GoalAndZoom) {
    EXPECT_EQ(goalFor(8, 0), 7);
    EXPECT_EQ(goalFor(9, 0), 7);
    EXPECT_EQ(goalFor(10, 0), 8);
    EXPECT_EQ(goalFor(10, -2), 6);

    Draws draws;
    const LevelFile file = parseLevelFile(12, levelText);
    LevelSetup setup = setUpLevel(file, history(12, Difficulty::Normal, 0), draws.source());
    // The kind-0 blocks are the four in row 0 around the Ghost plus (320 275), which makes 5, and
    // the goal is 4.
    EXPECT_EQ(setup.normalCount, 5);
    EXPECT_EQ(setup.goal, 4);
    EXPECT_EQ(setup.zoom, 1.0f);

    // Six blocks stacked 35 apart, from y 100 to 275. The Draws object is already empty, so every
    // draw gives 0.
    std::string tall = "10\n0\n320 100\n1\n320 100\n1\n320 100\n";
    for (int row = 0; row < 6; ++row) {
        tall += "320 " + std::to_string(100 + 35 * row) + " 0\n";
    }
    setup =
        setUpLevel(parseLevelFile(12, tall), history(12, Difficulty::Normal, 0), draws.source());
    EXPECT_FLOAT_EQ(setup.zoom, 0.95f);
}

TEST(LevelSetupTest, TheFirstAttemptPicksTheStarAndLaterAttemptsKeepIt) {
    const LevelFile file = parseLevelFile(12, levelText);

    // The first value, 7, picks the star: 7 mod 2 = 1 gives the second candidate, (390 240). That
    // is (390 - 250) / 35 = 4 columns from the origin.
    Draws first{{7, 0}};
    LevelSetup setup = setUpLevel(file, history(12, Difficulty::Normal, 0), first.source());
    EXPECT_TRUE(setup.starShown);
    EXPECT_EQ(setup.starPosition, (LevelPoint{390, 240})); // 7 mod 2 = 1
    EXPECT_EQ(setup.starCell, (GridCell{4, 0}));

    // A draw of 0 would select (250 240), yet the star stored in the history is kept.
    AttemptHistory retry = history(12, Difficulty::Normal, 3);
    retry.starPosition = setup.starPosition;
    Draws second{{0, 0}};
    setup = setUpLevel(file, retry, second.source());
    EXPECT_TRUE(setup.starShown);
    EXPECT_EQ(setup.starPosition, (LevelPoint{390, 240})) << "the pick only decides whether";
    EXPECT_EQ(setup.starCell, (GridCell{4, 0}));
}

TEST(LevelSetupTest, TheStarGoesAsTheHelpComes) {
    const LevelFile file = parseLevelFile(12, levelText);
    struct StarCase {
        const char* name;
        AttemptHistory history;
        bool star;
    };
    // Casual hides the star from 4 failures and Normal from 5. A solved Normal level and Expert at
    // 50 failures still show it. Every draw is 0 here.
    const StarCase cases[] = {
        {"CasualBelowThreshold", history(12, Difficulty::Casual, 3), true},
        {"CasualAtThreshold", history(12, Difficulty::Casual, 4), false},
        {"NormalAtThreshold", history(12, Difficulty::Normal, 5), false},
        {"NormalSolved", history(12, Difficulty::Normal, 9, true), true},
        {"ExpertAlways", history(12, Difficulty::Expert, 50), true},
    };
    // Taken by copy so each case can set its own starPosition.
    for (StarCase c : cases) {
        SCOPED_TRACE(c.name);
        c.history.starPosition = {250, 240};
        Draws draws;
        const LevelSetup setup = setUpLevel(file, c.history, draws.source());
        EXPECT_EQ(setup.starShown, c.star);
        // The star's cell exists exactly when the star is shown.
        EXPECT_EQ(setup.starCell.has_value(), c.star);
    }
}

TEST(LevelSetupTest, TheHintComesAtTheThresholdAndKeepsItsFirstPick) {
    const LevelFile file = parseLevelFile(12, levelText);

    // The star takes 0 and the hint takes 2, although at 3 Casual failures no hint is shown.
    Draws below{{0, 2}};
    LevelSetup setup = setUpLevel(file, history(12, Difficulty::Casual, 3), below.source());
    EXPECT_FALSE(setup.hint);
    EXPECT_EQ(below.drawn, 2) << "the hint is drawn even while it is not shown";

    // At 4 Casual failures the hint is shown: 5 mod 3 = 2 picks the third candidate, (355 240), in
    // cell (3, 0), and levelChoice records 2.
    AttemptHistory atThreshold = history(12, Difficulty::Casual, 4);
    atThreshold.levelChoice = 0;
    Draws at{{0, 5}};
    setup = setUpLevel(file, atThreshold, at.source());
    ASSERT_TRUE(setup.hint);
    EXPECT_EQ(*setup.hint, (LevelPoint{355, 240})); // 5 mod 3 = 2
    EXPECT_EQ(setup.hintCell, (GridCell{3, 0}));
    EXPECT_EQ(setup.levelChoice, 2);
    EXPECT_EQ(setup.start, *setup.hint) << "Casual starts on the hint";
    EXPECT_EQ(setup.startCell, (GridCell{3, 0}));

    // Because levelChoice is passed back, the hint stays at (355 240). At 6 Casual failures there
    // is 1 extra move, compared with 0 at 3 failures and 2 at 8.
    AttemptHistory later = history(12, Difficulty::Casual, 6);
    later.levelChoice = setup.levelChoice;
    Draws after{{0, 0}};
    setup = setUpLevel(file, later, after.source());
    EXPECT_EQ(after.drawn, 1) << "past the threshold only the star is drawn";
    ASSERT_TRUE(setup.hint);
    EXPECT_EQ(*setup.hint, (LevelPoint{355, 240}));
    EXPECT_EQ(setup.allowance.extraMoves, 1);

    // Neither Expert with 40 failures nor a solved Casual level gets a hint.
    for (const AttemptHistory& none :
         {history(12, Difficulty::Expert, 40), history(12, Difficulty::Casual, 9, true)}) {
        Draws draws;
        EXPECT_FALSE(setUpLevel(file, none, draws.source()).hint);
    }
}

// Arrows whose line names no side draw their direction after the star and the hint, in
// file order (which here runs against the grid's column order): odd turns right.
TEST(LevelSetupTest, ArrowsOfNoSideDrawTheirDirectionAfterTheStarAndTheHint) {
    //   row 0:  N  D? G  Dr N        x = 250 .. 390, y = 240
    //   row 1:  .  .  D? .  .        y = 275
    const LevelFile file = parseLevelFile(12,
                                          "10\n0\n320 240\n2\n250 240\n390 240\n3\n285 240\n"
                                          "320 240\n355 240\n"
                                          "250 240 0\n"
                                          "320 275 1\n?180\n"
                                          "320 240 3\n"
                                          "355 240 1\nr90\n"
                                          "285 240 1\nx0\n"
                                          "390 240 0\n",
                                          LevelFileReading::Game);
    struct Case {
        const char* name;
        AttemptHistory history;
        std::deque<std::uint32_t> values;
        int drawn;
        float lower;  // the arrow at (320 275), first in the file
        float second; // the arrow at (285 240)
    };
    // In the first case, value 1 picks the star (1 mod 2 = 1) and the next 1 picks the hint. The
    // arrows then get 7 (odd, +1) and 4 (even, -1). Past the threshold no hint is drawn: the star
    // takes 1, and the arrows take 2 (even, -1) and 9 (odd, +1).
    const Case cases[] = {
        {"WithTheHintDrawn", history(12, Difficulty::Normal, 0), {1, 1, 7, 4}, 4, 1.0f, -1.0f},
        {"PastTheThreshold", history(12, Difficulty::Casual, 6), {1, 2, 9}, 3, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draws draws{c.values};
        const LevelSetup setup = setUpLevel(file, c.history, draws.source());
        EXPECT_EQ(draws.drawn, c.drawn);
        // The star's position is checked only in the case with 0 failures.
        if (c.history.failures == 0) {
            EXPECT_EQ(setup.starPosition, (LevelPoint{390, 240})) << "the star takes the first";
        }
        // (320 275) lies in cell (2, 1) and (285 240) in cell (1, 0), counting steps of 35 from
        // (250 240). The arrow with side "r" at (355 240) is in cell (3, 0).
        EXPECT_EQ(setup.board.at({2, 1})->rotationDirection, c.lower);
        EXPECT_EQ(setup.board.at({1, 0})->rotationDirection, c.second);
        EXPECT_EQ(setup.board.at({3, 0})->rotationDirection, 1.0f) << "\"r\" draws nothing";
        EXPECT_EQ(setup.board.at({2, 1})->state, 180);
    }
}

TEST(LevelSetupTest, TheStartFollowsTheTutorialAndTheHint) {
    const LevelFile file = parseLevelFile(2, levelText);

    // Level 2 with the extra tutorial not done starts at levelTwoTutorialStart, where this board
    // has no block.
    AttemptHistory tutorial = history(2, Difficulty::Normal, 0);
    tutorial.extraTutorialDone = false;
    Draws draws;
    LevelSetup setup = setUpLevel(file, tutorial, draws.source());
    EXPECT_EQ(setup.start, levelTwoTutorialStart);
    EXPECT_FALSE(setup.startCell) << "no block lies there on this board";

    // With 5 Normal failures the hint is shown. These Draws are empty, so every pick is 0.
    AttemptHistory normal = history(2, Difficulty::Normal, 5);
    normal.hintTooltipShown = true;
    setup = setUpLevel(file, normal, draws.source());
    ASSERT_TRUE(setup.hint);
    EXPECT_EQ(setup.start, (LevelPoint{320, 240})) << "once the hint tooltip was shown";

    normal.hintTooltipShown = false;
    setup = setUpLevel(file, normal, draws.source());
    EXPECT_EQ(setup.start, *setup.hint);
}

} // namespace
