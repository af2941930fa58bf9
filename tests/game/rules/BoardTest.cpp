/*
 * Checks the push rules of Board, kind by kind, on small boards written as rows of text, and the
 * board's queries. Pushes are given as column then row, and each result is compared as the rows
 * joined by '|'. The other tests cover the per-kind count of blocks a push set off, the reset of
 * bombs between pushes, the cells that hold no block, and the column-by-column order of states().
 */
#include "game/rules/Board.h"

#include "tests/game/rules/BoardText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using puzzletest::boardFromText;
using puzzletest::boardToText;

// One scenario: the rows to build from, the cells pushed in order on the same board, and one
// expected text per push; the test asserts the two lists match in length before playing.
struct PushCase {
    const char* name;
    std::vector<std::string> board;
    std::vector<GridCell> pushes;
    // The board after each push, rows joined by '|'.
    std::vector<std::string> after;
};

// Small boards of every kind; the board after each push in the same notation.
const std::vector<PushCase>& pushCases() {
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid.
    static const std::vector<PushCase> cases = {
        {"NormalDischargesItselfAndTogglesFourNeighbours",
         {"oxo", "xxo", "ooo"},
         {{1, 1}},
         {"ooo|oox|oxo"}},
        {"NormalAtTheEdgeSkipsCellsOffTheGridAndHoles",
         {"o.o", "ooo"},
         {{0, 0}, {1, 1}},
         {"o.o|xoo", "o.o|oox"}},
        {"NormalTogglesNoOtherKind", {"gsb", "o+^"}, {{0, 1}}, {"gsb|o+^"}},
        {"GhostTogglesFourNeighbours",
         {".o.", "xgo", ".x."},
         {{1, 1}, {1, 1}},
         {".x.|ogx|.o.", ".o.|xgo|.x."}},
        {"SquareTogglesAllEight", {"oxo", "oso", "xoo"}, {{1, 1}}, {"xox|xsx|oxx"}},
        {"SquareInACornerReachesItsThreeNeighbours", {"so.", "oo."}, {{0, 0}}, {"sx.|xx."}},
        // The Directional tutorial: four pushes charge the four neighbours in turn.
        {"DirectionalTogglesWhatItPointsAtThenTurns",
         {".o.", "o^o", ".o."},
         {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
         {".x.|o>o|.o.", ".x.|ovx|.o.", ".x.|o<x|.x.", ".x.|x^x|.x.", ".o.|x>x|.x."}},
        {"DirectionalCounterClockwiseTurnsToTheLeft",
         {".o.", "oUo", ".o."},
         {{1, 1}, {1, 1}},
         {".x.|oLo|.o.", ".x.|xDo|.o."}},
        {"DirectionalWithDirectionZeroTurnsClockwise",
         {".o.", "oAo", ".o."},
         {{1, 1}, {1, 1}},
         {".x.|o>o|.o.", ".x.|ovx|.o."}},
        {"DirectionalAt270TargetsTheLeftAndTurnsTo0", {"o<o"}, {{1, 0}}, {"x^o"}},
        {"DirectionalPointingAtAHoleOrAnotherKindOnlyTurns",
         {".g", "^^"},
         {{0, 1}, {1, 1}},
         {".g|>^", ".g|>>"}},
        {"DirectionalNeverChangesWhenActedOn", {"s^", "oo"}, {{0, 0}}, {"s^|xx"}},
        {"BombDischargesTwoCellsAwayInFourDirections",
         {"xxxxx", "xx.xx", "xxbxx", "xxxxx", "xxxxx"},
         {{2, 2}},
         {"xxoxx|xx.xx|ooboo|xxoxx|xxoxx"}},
        {"NormalBesideTwoBombsSetsOffBoth",
         {"xxxxxx", "xobbxx", "xxxxxx"},
         {{1, 1}},
         {"xoooxx|oobboo|xoooxx"}},
        {"ToggledAndBlastedEndsDischarged", {"oob"}, {{1, 0}}, {"oob"}},
        {"GhostSetsOffABombAfterItsToggles", {"ogbx"}, {{1, 0}}, {"ogbo"}},
        {"DirectionalSetsOffTheBombItPointsAt", {"x>bx"}, {{1, 0}}, {"ovbo"}},
        {"ChainReachesABombTwoCellsAway", {"oob.bxx"}, {{1, 0}}, {"oob.boo"}},
        {"SquareSetsOffDiagonalBombs", {"o.b", ".s.", "xx."}, {{1, 1}}, {"o.b|.s.|oo."}},
        // Hole above; right, below and left charged: right takes the hole's 0.
        {"SpecialPassesChargesClockwise", {"...", "x+x", ".x."}, {{1, 1}}, {"...|x+o|.x."}},
        {"SpecialPassesChargesCounterClockwise",
         {".x.", "o-o", ".o."},
         {{1, 1}, {1, 1}},
         {".o.|x-o|.o.", ".o.|o-o|.x."}},
        {"SpecialWithDirectionZeroTurnsCounterClockwise",
         {".x.", "o0o", ".o."},
         {{1, 1}},
         {".o.|x0o|.o."}},
        {"SpecialLosesChargesOntoOtherKinds", {".o.", "g+o", ".x."}, {{1, 1}}, {".o.|g+o|.o."}},
        // The Special tutorial's second board: the charges run into the hole below.
        {"SpecialTutorialSecondBoard",
         {".x.", "o-x", "..."},
         {{1, 1}, {1, 1}, {1, 1}},
         {".x.|x-o|...", ".o.|x-o|...", ".o.|o-o|..."}},
    };
    return cases;
}

// Each case starts from a fresh board. The ASSERT on a push stops the whole test at the first cell
// that holds no block, and the trace names the case and the push number.
TEST(BoardTest, PushRulesOnSmallBoards) {
    for (const PushCase& c : pushCases()) {
        SCOPED_TRACE(c.name);
        Board board = boardFromText(c.board);
        ASSERT_EQ(c.pushes.size(), c.after.size());
        for (std::size_t i = 0; i < c.pushes.size(); ++i) {
            ASSERT_TRUE(board.push(c.pushes[i]));
            EXPECT_EQ(boardToText(board), c.after[i]) << "after push " << i + 1;
        }
    }
}

// The pushed normal counts once and each bomb it sets off once, giving 1 normal and 2 explosive.
// The second push hits a bomb, which counts among the 2 explosive with its partner, and no normal
// is counted.
TEST(BoardTest, PushCountsTheBlockAndEveryBombItSetsOff) {
    Board board = boardFromText({"xxxxx", "xobbx", "xxxxx"});
    ASSERT_TRUE(board.push({1, 1}));
    const auto& counts = board.lastPushCounts();
    EXPECT_EQ(counts[toIndex(BlockType::Normal)], 1);
    EXPECT_EQ(counts[toIndex(BlockType::Explosive)], 2);

    ASSERT_TRUE(board.push({2, 1})); // bombs were reset: the pair goes off again
    EXPECT_EQ(board.lastPushCounts()[toIndex(BlockType::Explosive)], 2);
    EXPECT_EQ(board.lastPushCounts()[toIndex(BlockType::Normal)], 0);
    EXPECT_EQ(boardToText(board), "xooox|oobbo|xooox");
}

// A bomb reaches up to two cells in each direction, so the first push sets off (1, 0) and
// discharges (2, 0). The bomb's state is 0 afterwards. With (2, 0) charged again by hand, the
// second push sets the bomb off again and the row ends "obo".
TEST(BoardTest, BombsAreResetAroundEveryPush) {
    Board board = boardFromText({"obx"});
    ASSERT_TRUE(board.push({0, 0}));
    EXPECT_EQ(board.at({1, 0})->state, 0);
    board.at({2, 0})->state = 1;
    ASSERT_TRUE(board.push({0, 0}));
    EXPECT_EQ(boardToText(board), "obo");
}

// (1, 0) is a hole inside the grid: at() gives null there and push() refuses it as it refuses
// cells off the grid, while place() accepts only such a hole, not a taken cell or one outside.
TEST(BoardTest, CellsOffTheGridAndHolesHoldNoBlock) {
    Board board = boardFromText({"o.", "oo"});
    for (const GridCell cell :
         {GridCell{-1, 0}, GridCell{0, -1}, GridCell{2, 0}, GridCell{0, 2}, GridCell{1, 0}}) {
        EXPECT_EQ(board.at(cell), nullptr) << cell.column << ", " << cell.row;
        EXPECT_FALSE(board.push(cell));
    }
    EXPECT_FALSE(board.place({1, 1}, BlockType::Ghost)) << "taken";
    EXPECT_FALSE(board.place({2, 1}, BlockType::Ghost)) << "off the grid";
    EXPECT_TRUE(board.place({1, 0}, BlockType::Ghost));
}

// Holes are skipped. Column 0 gives x then o (1, 0), column 1 only the ghost (0), and column 2 the
// arrow at 90 and the special (0). Only the x is charged, and the ghost, arrow and special are not
// normal blocks, leaving 2 normals.
TEST(BoardTest, StatesFollowGridOrderColumnByColumn) {
    const Board board = boardFromText({"x.>", "og-"});
    EXPECT_EQ(board.states(), (std::vector<int>{1, 0, 0, 90, 0}));
    EXPECT_EQ(board.normalCount(), 2);
    EXPECT_EQ(board.chargedCount(), 1);
}

} // namespace
