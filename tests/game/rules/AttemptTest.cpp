/*
 * Checks Attempt, which plays pushes on a Board within a move budget (second constructor argument)
 * and a goal count of charged blocks (third). Each test builds a board from rows of text and
 * pushes cells given as column then row. It then compares the board text, the Turn each push
 * returns, and the attempt's moves, outcome, undo and star. A push is Free when it changes no
 * charge, Counted when it does, and Refused once the outcome is decided.
 */
#include "game/rules/Attempt.h"

#include "tests/game/rules/BoardText.h"

#include <gtest/gtest.h>

namespace {

using puzzletest::boardFromText;
using puzzletest::boardToText;

// Each board is pushed where no charge can change: a ghost or square with no normal block beside
// it, a special among discharged or other blocks, a bomb whose reach holds no charge. The push
// must cost no move, leave the text as it was and leave nothing to undo.
TEST(AttemptTest, PushesThatChangeNothingButBombsAreFree) {
    struct FreeCase {
        const char* name;
        std::vector<std::string> board;
        GridCell push;
    };
    const FreeCase cases[] = {
        {"GhostAmongHolesAndOtherKinds", {".s.", "gg.", "..o"}, {0, 1}},
        {"SquareWithoutNormalNeighbours", {"sg", "g."}, {0, 0}},
        {"SpecialAroundDischargedBlocks", {".o.", "o+o", ".o."}, {1, 1}},
        {"SpecialAroundOtherKinds", {"g+s"}, {1, 0}},
        {"BombWithNothingToDischarge", {"bo.", "..b", "ox."}, {0, 0}},
        {"DischargedNormalAmongBombs", {"ob", "b."}, {0, 0}},
    };
    for (const FreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Attempt attempt(boardFromText(c.board), 3, 1);
        const std::string before = boardToText(attempt.board());
        const Turn turn = attempt.push(c.push);
        EXPECT_EQ(turn.result, PushResult::Free);
        EXPECT_EQ(turn.changed, 0);
        EXPECT_EQ(attempt.movesLeft(), 3);
        EXPECT_EQ(boardToText(attempt.board()), before);
        EXPECT_FALSE(attempt.undo()) << "a free push leaves nothing to undo";
    }
}

// A turning arrow counts as a change even when its target is off the grid, so the first push is
// Counted with one change. changed counts the arrow's turn as well as the block it charges (2 on
// the second push). gain is the net rise in charged blocks: the third push discharges (2, 0) and
// charges (2, 1), so it is 0.
TEST(AttemptTest, CountedTurnsReportWhatChanged) {
    Attempt attempt(boardFromText({"o^o", "ooo"}), 5, 4);

    Turn turn = attempt.push({1, 0}); // the arrow turns and charges (1, -1): off the grid
    EXPECT_EQ(turn.result, PushResult::Counted) << "a Directional push always turns";
    EXPECT_EQ(turn.changed, 1);
    EXPECT_FALSE(turn.normalChanged);
    EXPECT_EQ(attempt.movesLeft(), 4);

    turn = attempt.push({1, 0}); // now pointing right
    EXPECT_EQ(turn.changed, 2);
    EXPECT_TRUE(turn.normalChanged);
    EXPECT_EQ(turn.gain, 1);
    EXPECT_EQ(attempt.charged(), 1);

    turn = attempt.push({2, 0}); // discharges itself, charges (2, 1)
    EXPECT_EQ(turn.changed, 2);
    EXPECT_EQ(turn.gain, 0);
    EXPECT_EQ(boardToText(attempt.board()), "ovo|oox");
}

// The ghost charges all four normal blocks, meeting the goal of 4 with 2 of the 3 moves left;
// after that pushes are refused and undo has nothing to take back.
TEST(AttemptTest, ReachingTheGoalWinsAtOnce) {
    Attempt attempt(boardFromText({".o.", "ogo", ".o."}), 3, 4);
    EXPECT_EQ(attempt.outcome(), Outcome::Playing);
    attempt.push({1, 1});
    EXPECT_EQ(attempt.outcome(), Outcome::Won);
    EXPECT_EQ(attempt.movesLeft(), 2);
    EXPECT_EQ(attempt.push({1, 1}).result, PushResult::Refused) << "the level is over";
    EXPECT_FALSE(attempt.undo());
}

// With 2 moves, the outcome stays Playing until the goal is met or the last move is spent. The
// first and third blocks lose at 2 and 3 of 4, the second wins after one move, and the fourth
// reaches 4 exactly on its last move.
TEST(AttemptTest, TheLastMoveDecides) {
    const Board board = boardFromText({"ooo", "ogo"});
    {
        Attempt attempt(board, 2, 4);
        attempt.push({0, 1}); // charges (0, 0)
        EXPECT_EQ(attempt.outcome(), Outcome::Playing);
        attempt.push({2, 1}); // charges (2, 0): 2 of 4
        EXPECT_EQ(attempt.outcome(), Outcome::Lost);
        EXPECT_EQ(attempt.movesLeft(), 0);
        EXPECT_EQ(attempt.push({1, 1}).result, PushResult::Refused);
    }
    {
        Attempt attempt(board, 2, 3);
        attempt.push({1, 1}); // charges (1, 0), (0, 1), (2, 1)
        EXPECT_EQ(attempt.outcome(), Outcome::Won) << "won with a move left";
    }
    {
        Attempt attempt(board, 2, 4);
        attempt.push({0, 0}); // charges (1, 0), (0, 1)
        attempt.push({2, 1}); // charges (2, 0), (1, 1) is a ghost: 3 of 4
        EXPECT_EQ(attempt.outcome(), Outcome::Lost);
    }
    {
        Attempt attempt(board, 2, 4);
        attempt.push({1, 1}); // (1, 0), (0, 1), (2, 1)
        EXPECT_EQ(attempt.outcome(), Outcome::Playing);
        attempt.push({1, 0}); // (1, 0) off; (0, 0), (2, 0) on
        EXPECT_EQ(attempt.charged(), 4);
        EXPECT_EQ(attempt.outcome(), Outcome::Won) << "won on the last move";
    }
}

// Moves go 6, 4, then back to 5 after the undo, which restores the board and the charged count.
// The push right after an undo cannot be undone, but the next one can, so undoCount ends at 2. The
// second undo brings back the arrow pointing down and the two charges the push at (0, 1) left.
TEST(AttemptTest, UndoTakesBackOnlyTheLastCountedPush) {
    Attempt attempt(boardFromText({"o>oo", "oooo"}), 6, 8);
    EXPECT_FALSE(attempt.undo()) << "nothing played yet";

    attempt.push({1, 0}); // the arrow charges (2, 0) and turns down
    attempt.push({3, 1}); // charges (3, 0), (2, 1)
    ASSERT_EQ(boardToText(attempt.board()), "ovxx|ooxo");
    ASSERT_TRUE(attempt.undo());
    EXPECT_EQ(boardToText(attempt.board()), "ovxo|oooo");
    EXPECT_EQ(attempt.movesLeft(), 5);
    EXPECT_EQ(attempt.charged(), 1);
    EXPECT_FALSE(attempt.undo()) << "only one level of undo";

    attempt.push({0, 1}); // moves left back to the mark of the undo
    EXPECT_FALSE(attempt.undo()) << "the push right after an undo at the same moves";
    attempt.push({1, 0}); // the arrow discharges (1, 1) and turns left
    ASSERT_EQ(boardToText(attempt.board()), "x<xo|oooo");
    ASSERT_TRUE(attempt.undo());
    EXPECT_EQ(boardToText(attempt.board()), "xvxo|oxoo");
    EXPECT_EQ(attempt.undoCount(), 2);
}

// The arrow's state goes 0, 90, 180 over the two pushes; undo puts it back at 90 and keeps 180 as
// previousState, so the two values trade places.
TEST(AttemptTest, UndoRestoresArrowsAndSwapsPreviousStates) {
    Attempt attempt(boardFromText({"o^"}), 4, 1);
    attempt.push({1, 0});
    attempt.push({1, 0}); // 0 -> 90 -> 180; the second push charges nothing (off grid)
    ASSERT_TRUE(attempt.undo());
    EXPECT_EQ(attempt.board().at({1, 0})->state, 90);
    EXPECT_EQ(attempt.board().at({1, 0})->previousState, 180);
}

// The star counts only if the first counted move charges the star's block. Undoing back before
// that move clears it and lets the next move decide again. A later charge does not collect it, and
// neither does a first move that leaves the star block uncharged.
TEST(AttemptTest, TheFirstMoveCollectsTheStarAndUndoReturnsIt) {
    const Board board = boardFromText({"ooo", "ogo"});
    {
        Attempt attempt(board, 4, 5);
        attempt.setStar({0, 1});
        attempt.push({1, 1}); // charges the star block
        EXPECT_TRUE(attempt.starCollected());
        attempt.push({0, 1}); // later moves decide nothing about the star
        EXPECT_TRUE(attempt.starCollected());
        ASSERT_TRUE(attempt.undo());
        EXPECT_TRUE(attempt.starCollected()) << "still past the first move";
    }
    {
        Attempt attempt(board, 4, 5);
        attempt.setStar({0, 1});
        attempt.push({1, 1});
        ASSERT_TRUE(attempt.undo());
        EXPECT_FALSE(attempt.starCollected()) << "back at the first move";
        attempt.push({0, 0}); // charges (1, 0) and the star block (0, 1)
        EXPECT_TRUE(attempt.starCollected());
    }
    {
        Attempt attempt(board, 4, 5);
        attempt.setStar({2, 0});
        attempt.push({0, 0}); // leaves (2, 0) discharged
        attempt.push({2, 1}); // charges it
        EXPECT_FALSE(attempt.starCollected()) << "only the first counted move counts";
    }
    {
        Attempt attempt(board, 4, 5);
        attempt.setStar({0, 0});
        EXPECT_EQ(attempt.push({1, 1}).result, PushResult::Counted);
        EXPECT_FALSE(attempt.starCollected());
    }
}

} // namespace
