/*
 * Checks parseLevelFile, formatLevelFile and the layout helpers against one small valid level,
 * read as level 12. withLine varies that level one line at a time. The tests cover the parsed
 * fields and an exact round trip through formatLevelFile. They also cover grid layout from the
 * smallest positions and rejection messages that name the level and line. The looser Game reading
 * and a lower bound on moves that depends on the level number are tested too.
 */
#include "game/rules/LevelFile.h"

#include "tests/game/rules/BoardText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::HasSubstr;

// A small level: a 3 x 2 board with a Directional and a Special block.
//   row 0:  N  D  N        (D at 0, turning left)
//   row 1:  N  S  G        (S clockwise)
const std::string validLevel = "6\n"
                               "0\n"
                               "250 170\n"
                               "2\n"
                               "215 135\n"
                               "215 170\n"
                               "1\n"
                               "250 135\n"
                               "215 135 0\n"
                               "250 135 1\n"
                               "l0\n"
                               "285 135 0\n"
                               "215 170 0\n"
                               "250 170 4\n"
                               "1\n"
                               "285 170 3\n";

// The valid level with one line (counted from 1) replaced, or removed when `with` is
// null.
std::string withLine(int line, const char* with) {
    // Walks validLevel one line at a time, counting lines from 1, and copies every line except the
    // chosen one.
    std::string text;
    int number = 1;
    std::size_t begin = 0;
    while (begin < validLevel.size()) {
        // validLevel ends with a line feed, so find never returns npos here. The substring below
        // therefore keeps each line's '\n'.
        const std::size_t end = validLevel.find('\n', begin);
        if (number == line) {
            if (with) {
                text += std::string(with) + "\n";
            }
        } else {
            text += validLevel.substr(begin, end - begin + 1);
        }
        begin = end + 1;
        ++number;
    }
    return text;
}

TEST(LevelFileTest, ReadsEveryPartOfTheFile) {
    const LevelFile file = parseLevelFile(12, validLevel);
    EXPECT_EQ(file.moves, 6);
    EXPECT_EQ(file.goalAdjustment, 0);
    EXPECT_EQ(file.start, (LevelPoint{250, 170}));
    EXPECT_EQ(file.stars, (std::vector<LevelPoint>{{215, 135}, {215, 170}}));
    EXPECT_EQ(file.hints, (std::vector<LevelPoint>{{250, 135}}));
    ASSERT_EQ(file.blocks.size(), 6u);
    EXPECT_EQ(file.blocks[1].type, BlockType::Directional);
    EXPECT_EQ(file.blocks[1].rotationDirection, -1.0f);
    EXPECT_EQ(file.blocks[1].angle, 0);
    EXPECT_EQ(file.blocks[1].line, 10);
    EXPECT_EQ(file.blocks[4].type, BlockType::Special);
    EXPECT_EQ(file.blocks[4].rotationDirection, 1.0f);
    EXPECT_EQ(file.blocks[5].line, 16);

    // Formatting must reproduce the text character for character.
    EXPECT_EQ(formatLevelFile(file), validLevel);
    EXPECT_EQ(countNormalBlocks(file), 3);
    EXPECT_EQ(goalFor(3, file.goalAdjustment), 3);
}

// The x positions 215, 250 and 285 and the y positions 135 and 170 give a 3 x 2 grid with its
// origin at the smallest x and y. So (285 170) is two steps of 35 to the right and one step down.
TEST(LevelFileTest, BuildsTheBoardOnTheGridOfTheSmallestPositions) {
    LevelFile file = parseLevelFile(12, validLevel);
    const LevelLayout layout = layoutOf(file);
    EXPECT_EQ(layout.origin, (LevelPoint{215, 135}));
    EXPECT_EQ(layout.columns, 3);
    EXPECT_EQ(layout.rows, 2);
    EXPECT_EQ(layout.cellOf({285, 170}), (GridCell{2, 1}));
    EXPECT_EQ(layout.positionOf({2, 1}), (LevelPoint{285, 170}));
    // Row 0 is Normal, Directional turning left at 0 ('U'), Normal. Row 1 is Normal, clockwise
    // Special, Ghost.
    EXPECT_EQ(puzzletest::boardToText(buildBoard(file)), "oUo|o+g");
    EXPECT_EQ(findBlockCell(file, {250, 170}), (GridCell{1, 1}));
    // x = 320 would be a fourth column, which the board does not have.
    EXPECT_EQ(findBlockCell(file, {320, 170}), std::nullopt);

    // Fractions are fine as long as the blocks keep to one grid.
    const LevelFile shifted = parseLevelFile(
        12, "3\n0\n302.5 240\n1\n302.5 240\n1\n337.5 240\n302.5 240 0\n337.5 240 3\n");
    // The origin is (302.5 240), so 337.5 is one step of 35 to the right, in column 1.
    EXPECT_EQ(layoutOf(shifted).cellOf({337.5f, 240}), (GridCell{1, 0}));
    // The fraction must survive formatting and parsing again.
    EXPECT_EQ(parseLevelFile(12, formatLevelFile(shifted)).blocks[1].position.x, 337.5f);
}

TEST(LevelFileTest, AcceptsALastLineWithoutLineFeed) {
    std::string text = validLevel;
    // Drops the final line feed, so the last block line ends the file without one.
    text.pop_back();
    EXPECT_EQ(parseLevelFile(12, text).blocks.size(), 6u);
}

// Each case has a trace name, a file text, and a fragment the error message must contain.
struct Malformed {
    const char* name;
    std::string text;
    const char* message;
};

TEST(LevelFileTest, RefusesMalformedFilesNamingLevelAndLine) {
    std::string carriageReturns = validLevel;
    // p += 2 moves past the inserted '\r' and its '\n', so the same line feed is not found again.
    for (std::size_t p = 0; (p = carriageReturns.find('\n', p)) != std::string::npos; p += 2) {
        carriageReturns.insert(p, "\r");
    }
    const Malformed cases[] = {
        {"Empty", "", "Level 12: the file is empty."},
        {"MovesNotANumber", withLine(1, "six"), "line 1: The number of moves must be a whole"},
        {"TooFewMoves", withLine(1, "1"), "line 1: the number of moves must lie between 2"},
        {"GoalAdjustmentWithFraction", withLine(2, "0.5"), "line 2: The goal adjustment"},
        {"UnreachableGoal", withLine(2, "1"),
         "line 2: the goal of 4 charged blocks cannot be met with 3 Normal blocks"},
        {"NoGoalAtAll", withLine(2, "-3"), "line 2: the goal of 0 charged blocks"},
        {"CarriageReturns", carriageReturns, "line 1: the line ends with a carriage return"},
        {"TrailingSpace", withLine(9, "215 135 0 "),
         "line 9: the line starts or ends with a space"},
        {"EmptyLine", withLine(13, ""), "line 13: the line is empty"},
        {"EmptyLastLine", validLevel + "\n", "line 17: the line is empty"},
        {"NoStarCandidates", withLine(4, "0"), "line 4: at least one star candidate is needed"},
        {"NoHintCandidates", withLine(7, "0"), "line 7: at least one hint candidate is needed"},
        {"EndsInTheCandidates", "6\n0\n250 170\n2\n215 135\n",
         "Level 12, line 6: the file ends where star candidates 2 of 2 should be"},
        {"NoBlocks", "6\n0\n250 170\n1\n250 170\n1\n250 170\n", "line 8: the level has no blocks"},
        {"StartOnNoBlock", withLine(3, "320 170"), "line 3: no block lies at the start (320 170)"},
        {"StarOnAGhost", withLine(6, "285 170"),
         "line 6: a star candidate must lie on a Normal block; at (285 170) lies a Ghost block"},
        {"StarOnNoBlock", withLine(5, "215 205"), "line 5: a star candidate must lie on a Normal"},
        {"HintOnNoBlock", withLine(8, "215 100"), "line 8: no block lies at the hint candidate"},
        {"PositionWithOneNumber", withLine(3, "250"), "line 3: The start must be two numbers"},
        {"PositionNotANumber", withLine(5, "215 x"), "line 5: y must be a number, not \"x\""},
        {"PositionOutside", withLine(12, "700 135 0"), "line 12: The block's position (700 135)"},
        {"KindOutOfRange", withLine(13, "215 170 7"), "line 13: a block line is \"x y k\""},
        {"KindNotADigit", withLine(13, "215 170 N"), "line 13: a block line is \"x y k\""},
        {"KindMissing", withLine(13, "215 170"), "line 13: a block line is \"x y k\""},
        {"OffTheGrid", withLine(13, "215 180 0"), "line 13: the block at (215 180) is off the"},
        {"TwoBlocksInOneCell", withLine(16, "215 135 3"),
         "line 16: a second block at (215 135); the first is on line 9"},
        {"ArrowTurningNowhere", withLine(11, "x0"), "line 11: a Directional block turns left (l)"},
        {"ArrowAtAnOddAngle", withLine(11, "r45"), "line 11: the arrow's angle is 0, 90, 180"},
        {"ArrowWithoutAngle", withLine(11, "r"), "line 11: The arrow's angle must be a whole"},
        {"ArrowLineMissing", "6\n0\n250 135\n1\n215 135\n1\n250 135\n215 135 0\n250 135 1\n",
         "line 10: the file ends where the arrow line of the Directional block should be"},
        {"SpecialDirectionHalf", withLine(15, "0.5"),
         "line 15: a Special block's direction is 1 or -1, not \"0.5\""},
        {"SpecialDirectionZero", withLine(15, "0"), "a Special block's direction is 1 or -1"},
    };
    // A text that parses records a failure. Every message must name level 12 as well as the case's
    // fragment.
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)parseLevelFile(12, c.text);
            ADD_FAILURE() << "accepted";
        } catch (const LevelFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_THAT(error.what(), HasSubstr("Level 12"));
        }
    }
}

// The game takes arrow lines of no side and any number for a Special block, which our
// own levels (the strict reading above) may not have.
TEST(LevelFileTest, TheGameReadsArrowsOfNoSideAndSpecialBlocksOfAnyNumber) {
    // block is an index into file.blocks, and ours says whether the strict reading also accepts
    // the line.
    struct Case {
        const char* name;
        int line;
        const char* with;
        std::size_t block;
        bool randomDirection;
        float rotationDirection;
        int angle;
        bool ours; // our own levels may have the line too
    };
    const Case cases[] = {
        {"ArrowLeft", 11, "l90", 1, false, -1.0f, 90, true},
        {"ArrowRight", 11, "r180", 1, false, 1.0f, 180, true},
        {"ArrowOfNoSide", 11, "x270", 1, true, 0.0f, 270, false},
        {"ArrowOfADigit", 11, "90", 1, true, 0.0f, 0, false},
        {"SpecialZero", 15, "0", 4, false, 0.0f, 0, false},
        {"SpecialFraction", 15, "0.5", 4, false, 0.5f, 0, false},
        {"SpecialNegative", 15, "-2.25", 4, false, -2.25f, 0, false},
        {"SpecialOne", 15, "1", 4, false, 1.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = withLine(c.line, c.with);
        const LevelFile file = parseLevelFile(12, text, LevelFileReading::Game);
        const LevelBlock& block = file.blocks.at(c.block);
        EXPECT_EQ(block.randomDirection, c.randomDirection);
        EXPECT_EQ(block.rotationDirection, c.rotationDirection);
        // The angle is compared only for the Directional block; the Special cases carry 0 there.
        if (block.type == BlockType::Directional) {
            EXPECT_EQ(block.angle, c.angle);
        }
        // Formatting and reading again in Game mode must keep all three fields, including
        // randomDirection.
        const LevelBlock again =
            parseLevelFile(12, formatLevelFile(file), LevelFileReading::Game).blocks.at(c.block);
        EXPECT_EQ(again.randomDirection, block.randomDirection);
        EXPECT_EQ(again.rotationDirection, block.rotationDirection);
        EXPECT_EQ(again.angle, block.angle);
        // What only the game takes stays refused for our own levels.
        if (c.ours) {
            // Only "l", "r" and a Special direction of exactly 1 are expected to pass the strict
            // reading.
            EXPECT_NO_THROW((void)parseLevelFile(12, text));
        } else {
            EXPECT_THROW((void)parseLevelFile(12, text), LevelFileError);
        }
    }

    // What no reading makes sense of is still refused.
    const Malformed refused[] = {
        {"ArrowAtAnOddAngle", withLine(11, "x45"), "line 11: the arrow's angle is 0, 90, 180"},
        {"ArrowWithoutAngle", withLine(11, "x"), "line 11: The arrow's angle must be a whole"},
        {"SpecialNotANumber", withLine(15, "left"),
         "line 15: The Special block's direction must be a number, not \"left\""},
        {"SpecialInfinite", withLine(15, "inf"), "line 15: The Special block's direction"},
    };
    // Unlike the strict cases, these messages are not also checked for "Level 12".
    for (const Malformed& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            (void)parseLevelFile(12, c.text, LevelFileReading::Game);
            ADD_FAILURE() << "accepted";
        } catch (const LevelFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

// Taken together with the level-12 case that refuses 1 move, the same text with 2 moves is refused
// for level 9 but accepted for level 10.
TEST(LevelFileTest, TheFirstLevelsNeedAMoveMoreForExpert) {
    EXPECT_THROW((void)parseLevelFile(9, withLine(1, "2")), LevelFileError);
    EXPECT_NO_THROW((void)parseLevelFile(10, withLine(1, "2")));
}

} // namespace
