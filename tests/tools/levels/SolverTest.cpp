/*
 * Cross-checks the level solver against the game's own rules on small boards. The brute-force
 * helpers replay every sequence of counted pushes through Attempt to get exact odds and fewest
 * moves. CompiledLevel and Solver must agree with them: the same fewest count, a winning line that
 * Attempt accepts, and equal odds with and without symmetry reduction. The tests also check
 * symmetry counts, that compiled pushes match Attempt on random states, and that a search past its
 * budget throws SearchBudgetExceeded.
 */
#include "tools/levels/Solver.h"

#include "game/rules/Attempt.h"
#include "tests/game/rules/BoardText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using levels::CompiledLevel;
using levels::Line;
using levels::Solver;
using levels::State;
using puzzletest::boardFromText;

// The odds by brute force through the game's own Attempt: every counted push from
// every position, no symmetry, no bound.
double bruteForceOdds(const Attempt& attempt, const Board& board) {
    // Once the attempt is won or lost, the odds are 1 or 0 and the recursion stops.
    if (attempt.outcome() != Outcome::Playing) {
        return attempt.outcome() == Outcome::Won ? 1.0 : 0.0;
    }
    int counted = 0;
    double wins = 0.0;
    // Every cell is tried, empty ones included; only pushes that Attempt counts open a branch, and
    // each branch weighs the same.
    for (int column = 0; column < board.columns(); ++column) {
        for (int row = 0; row < board.rows(); ++row) {
            // Each branch copies the attempt, so every branch starts from the same position.
            Attempt next = attempt;
            if (next.push({column, row}).result == PushResult::Counted) {
                ++counted;
                wins += bruteForceOdds(next, board);
            }
        }
    }
    // A Playing position with no counted push has no way to win.
    return counted > 0 ? wins / counted : 0.0;
}

// The fewest counted pushes that win, by trying every line through the game's Attempt.
int bruteForceFewest(const Board& board, int goal, int largest) {
    // Tries budgets of 1, 2 and so on; the first with odds above zero is the fewest. For example,
    // the ghost in GhostInTheMiddle wins at 1, as checked below. The result is -1 if nothing up to
    // largest wins.
    for (int moves = 1; moves <= largest; ++moves) {
        if (bruteForceOdds(Attempt(board, moves, goal), board) > 0.0) {
            return moves;
        }
    }
    return -1;
}

// A line's pushes replayed through the game's Attempt: true when it wins on its last
// push.
bool winsWith(const Board& board, int moves, int goal, const CompiledLevel& level,
              const Line& line) {
    Attempt attempt(board, moves, goal);
    for (const int block : line) {
        // A line fails if play ended before its last push or if Attempt does not count one of its
        // pushes.
        if (attempt.outcome() != Outcome::Playing ||
            attempt.push(level.cellOf(block)).result != PushResult::Counted) {
            return false;
        }
    }
    return attempt.outcome() == Outcome::Won;
}

struct SmallBoard {
    const char* name;
    std::vector<std::string> rows;
    int goal;
};

const std::vector<SmallBoard>& smallBoards() {
    // Rows use the BoardText letters; goal is passed unchanged to both Attempt and CompiledLevel.
    static const std::vector<SmallBoard> boards = {
        {"GhostInTheMiddle", {".o.", "ogo", ".o."}, 4},
        {"RowOfThree", {"ooo"}, 2},
        {"ThreeByThree", {"ooo", "ogo", "ooo"}, 7},
        {"ArrowAndSquare", {"o>o", "oso"}, 4},
        {"BombsAndSpecial", {"oobo", "o+oo", "ooob"}, 5},
        {"Asymmetric", {"o.oo", "ooLo", "g.oo"}, 6},
    };
    return boards;
}

TEST(SolverTest, FindsTheFewestMovesAndAWinningLine) {
    for (const SmallBoard& small : smallBoards()) {
        SCOPED_TRACE(small.name);
        const Board board = boardFromText(small.rows);
        // Brute force searches up to 5 moves while the solver gets 10, so the solver's answer is
        // not limited by the smaller bound.
        const int fewest = bruteForceFewest(board, small.goal, 5);
        ASSERT_GT(fewest, 0);
        const CompiledLevel level(board, small.goal);
        Solver solver(level);
        const std::optional<Line> line = solver.fewestMoves(level.start(), 10);
        ASSERT_TRUE(line);
        EXPECT_EQ(static_cast<int>(line->size()), fewest);
        EXPECT_TRUE(winsWith(board, fewest, small.goal, level, *line));
        // Finding no line at fewest − 1 moves shows the count is minimal, for both search methods.
        EXPECT_FALSE(solver.fewestMoves(level.start(), fewest - 1));
        EXPECT_FALSE(solver.shortestLine(level.start(), fewest - 1));
    }
    EXPECT_EQ(bruteForceFewest(boardFromText({".o.", "ogo", ".o."}), 4, 3), 1);
}

TEST(SolverTest, OddsMatchABruteForceThroughTheGame) {
    for (const SmallBoard& small : smallBoards()) {
        SCOPED_TRACE(small.name);
        const Board board = boardFromText(small.rows);
        const int fewest = bruteForceFewest(board, small.goal, 5);
        const CompiledLevel level(board, small.goal);
        // The fewest count and one more, capped at 4 to keep the brute force small; when fewest is
        // 4, both runs use 4.
        for (const int moves : {fewest, std::min(fewest + 1, 4)}) {
            Solver solver(level);
            const double expected = bruteForceOdds(Attempt(board, moves, small.goal), board);
            // A tolerance of 1e-12 allows only rounding differences, so the solver's odds must be
            // exact, not sampled.
            EXPECT_NEAR(solver.winProbability(level.start(), moves), expected, 1e-12)
                << moves << " moves";
            // The second argument turns symmetry reduction off; both solvers must give the
            // brute-force odds.
            Solver plain(level, false);
            EXPECT_NEAR(plain.winProbability(level.start(), moves), expected, 1e-12)
                << "without symmetry";
        }
    }
}

TEST(SolverTest, FindsTheSymmetriesOfABoard) {
    struct SymmetryCase {
        std::vector<std::string> rows;
        std::size_t count;
    };
    // The counts leave out the identity: the 3 by 3 ring keeps all eight symmetries of a square
    // and lists 7, and the 2 by 3 board keeps all four of a rectangle and lists 3.
    const SymmetryCase cases[] = {
        {{"ooo", "ogo", "ooo"}, 7},
        {{"oooo", "ogoo"}, 0},
        {{"oo", "gg", "oo"}, 3},
        {{"^.o", "o.v"}, 1}, // a half turn maps each arrow onto the other
        {{"^o^"}, 0},        // a mirror image would turn the arrows the other way
        {{"^o", "oU"}, 0},
        {{"^oU"}, 1},        // mirrored arrows that turn the other way
        {{"+o+"}, 1},        // a half turn keeps a Special block's direction
        {{"+o-"}, 1},        // a mirror image turns it
        {{"o+o", "o-o"}, 1}, // only the top-bottom mirror
    };
    for (const SymmetryCase& c : cases) {
        const CompiledLevel level(boardFromText(c.rows), 1);
        const levels::SymmetryGroup group(level);
        EXPECT_EQ(group.symmetries().size(), c.count) << group.describe();
    }
}

TEST(SolverTest, ATrackedBlockMustBePushedBeforeTheWin) {
    // Pushing the ghost wins at once; a line through the corner takes longer.
    const Board board = boardFromText({"oo.", "ogo", ".o."});
    const CompiledLevel level(board, 4);
    Solver solver(level);
    const std::optional<Line> direct = solver.fewestMoves(level.start(), 6);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->size(), 1u);

    const int corner = level.blockAt({0, 0});
    // The third argument names a block the line must push; the line may be longer than the direct
    // win but must still win under Attempt.
    const std::optional<Line> through = solver.fewestMoves(level.start(), 6, corner);
    ASSERT_TRUE(through);
    EXPECT_GT(through->size(), 1u);
    EXPECT_NE(std::find(through->begin(), through->end(), corner), through->end());
    EXPECT_TRUE(winsWith(board, 6, 4, level, *through));
}

TEST(SolverTest, CompiledPushesAgreeWithTheBoardOnRandomStates) {
    const Board board = boardFromText({"o>ob", "s+og", "oUbo", "o-os"});
    const CompiledLevel level(board, 3);
    std::mt19937_64 random(7);
    for (int round = 0; round < 200; ++round) {
        State state;
        // Random charges are masked to the low normalCount bits; arrows take four random bits.
        state.charges = random() & ((levels::Charges(1) << level.normalCount()) - 1);
        state.arrows = static_cast<std::uint32_t>(random()) & 0xFu;
        for (int block = 0; block < level.blockCount(); ++block) {
            // Each block's push is tried on a fresh Attempt built from the same state, so the
            // pushes don't build on each other.
            Board expected = level.boardFor(state);
            Attempt attempt(expected, 2, 99);
            const Turn turn = attempt.push(level.cellOf(block));
            State pushed;
            const bool counted = level.push(state, block, pushed);
            EXPECT_EQ(counted, turn.result == PushResult::Counted);
            const Board got = level.boardFor(pushed);
            for (const BoardBlock* b : attempt.board().blocks()) {
                // When the push is not counted, the compiled push must leave every block's state
                // as it was.
                ASSERT_EQ(got.at({b->column, b->row})->state,
                          counted ? b->state : expected.at({b->column, b->row})->state)
                    << "block " << block << " round " << round;
            }
        }
    }
}

TEST(SolverTest, StopsAtItsBudget) {
    const Board board = boardFromText({"oooooo", "oooooo", "oooooo", "oooooo"});
    const CompiledLevel level(board, 18);
    Solver solver(level);
    // With a budget of 1000 on a 24-block board and a 12-move bound, the search must throw instead
    // of returning.
    solver.setBudget(1000);
    EXPECT_THROW((void)solver.fewestMoves(level.start(), 12), levels::SearchBudgetExceeded);
}

} // namespace
