// The proof that every level the game ships can be won: each level's certificate is
// replayed through the game's own rules (never the solver), and the levels keep the
// cells that the game scene and the tutorials rely on.

#include "game/rules/Attempt.h"
#include "game/rules/Collectables.h"
#include "game/rules/LevelFile.h"
#include "game/rules/LevelSetup.h"
#include "tools/levels/Certificate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Level files are named by their number; each proof sits in proofs/<n> with the same number.
const std::filesystem::path levelsFolder = GLIMMERFALL_LEVELS_DIR;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One level's raw text, its parsed form and its certificate; the raw text is kept because
// checkCertificate works from text.
struct ShippedLevel {
    std::string text;
    LevelFile file;
    levels::Certificate certificate;
};

// All 100 levels with their proofs, read once.
const std::map<int, ShippedLevel>& shippedLevels() {
    // A function-local static reads all the files on the first call only; a parse error throws out
    // of that call, which the first test reports through ASSERT_NO_THROW.
    static const std::map<int, ShippedLevel> levels = [] {
        std::map<int, ShippedLevel> read;
        for (int level = 1; level <= 100; ++level) {
            // operator[] creates the entry, which is then filled in place.
            ShippedLevel& shipped = read[level];
            shipped.text = readText(levelsFolder / std::to_string(level));
            shipped.file = parseLevelFile(level, shipped.text);
            shipped.certificate =
                levels::parseCertificate(readText(levelsFolder / "proofs" / std::to_string(level)));
        }
        return read;
    }();
    return levels;
}

TEST(LevelProofsTest, EveryLevelParsesAndFitsTheScreen) {
    ASSERT_NO_THROW(shippedLevels());
    for (const auto& [level, shipped] : shippedLevels()) {
        const LevelLayout layout = layoutOf(shipped.file);
        EXPECT_LE(layout.columns, 10) << "level " << level;
        EXPECT_LE(layout.rows, 9) << "level " << level;
        // Boards sit in the middle of the 640 x 480 level area.
        EXPECT_EQ(layout.origin.x + (layout.columns - 1) * levelCellSize / 2, 320.0f)
            << "level " << level;
        EXPECT_EQ(layout.origin.y + (layout.rows - 1) * levelCellSize / 2, 240.0f)
            << "level " << level;
    }
    // Exactly levels 1 to 100 ship, with no file beyond the last one read.
    EXPECT_FALSE(std::filesystem::exists(levelsFolder / "101"));
}

TEST(LevelProofsTest, EveryProofHoldsThroughTheGamesRules) {
    for (const auto& [level, shipped] : shippedLevels()) {
        // checkCertificate returns a list of problems; each is reported on its own, so one run
        // shows every failing level.
        for (const std::string& problem :
             levels::checkCertificate(level, shipped.text, shipped.certificate)) {
            ADD_FAILURE() << "level " << level << ": " << problem;
        }
    }
}

TEST(LevelProofsTest, AChangedLevelNeedsANewProof) {
    const ShippedLevel& shipped = shippedLevels().at(12);
    std::string changed = shipped.text;
    // The character just before the first newline goes up by one, for example a '5' becomes a '6';
    // the proof must then fail on that change alone.
    changed[changed.find('\n') - 1] += 1; // one move more
    const std::vector<std::string> problems =
        levels::checkCertificate(12, changed, shipped.certificate);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "the level file changed since the proof was made");
}

TEST(LevelProofsTest, ChapterEndsLeaveOneMoveOfSlack) {
    // Every twentieth level, the last of its chapter, allows exactly one move beyond its fewest.
    for (const int level : {20, 40, 60, 80, 100}) {
        const levels::Certificate& proof = shippedLevels().at(level).certificate;
        EXPECT_EQ(proof.limit, proof.fewest + 1) << "level " << level;
    }
}

TEST(LevelProofsTest, EachKindArrivesOnItsTutorialLevelAtTheStart) {
    // The first level on which each kind may appear; kinds not listed here, such as Normal, are
    // skipped by the find below.
    const std::map<BlockType, int> firstLevels = {
        {BlockType::Ghost, 1},      {BlockType::Square, 11},  {BlockType::Directional, 31},
        {BlockType::Explosive, 41}, {BlockType::Special, 71},
    };
    for (const auto& [level, shipped] : shippedLevels()) {
        for (const LevelBlock& block : shipped.file.blocks) {
            const auto first = firstLevels.find(block.type);
            if (first != firstLevels.end()) {
                EXPECT_GE(level, first->second)
                    << toName(block.type) << " block on level " << level;
            }
        }
    }
    for (const auto& [type, level] : firstLevels) {
        const LevelFile& file = shippedLevels().at(level).file;
        // The start cell must hold a block; from level 11 on, that block must be the kind the
        // level introduces.
        const auto start =
            std::find_if(file.blocks.begin(), file.blocks.end(),
                         [&](const LevelBlock& b) { return b.position == file.start; });
        ASSERT_NE(start, file.blocks.end());
        // Level 1 is left out of the kind check, so for it only a block at the start is required.
        if (level > 1) {
            EXPECT_EQ(start->type, type) << "level " << level << " starts on its new kind";
        }
    }
}

TEST(LevelProofsTest, LevelOneOpensWithTheGhostTheTooltipsPointAt) {
    // The first tooltips select (3, 2), make it the only block to push, and highlight it
    // with its four neighbours; the star lies on one of them.
    const LevelFile& file = shippedLevels().at(1).file;
    const Board board = buildBoard(file);
    ASSERT_NE(board.at({3, 2}), nullptr);
    for (const GridCell cell : {GridCell{2, 2}, GridCell{3, 1}, GridCell{3, 3}, GridCell{4, 2}}) {
        ASSERT_NE(board.at(cell), nullptr);
        EXPECT_EQ(board.at(cell)->type, BlockType::Normal);
    }
    const LevelLayout layout = layoutOf(file);
    ASSERT_EQ(file.hints.size(), 1u);
    // The single hint is a point in level space; cellOf maps it back to the grid cell (3, 2).
    EXPECT_EQ(layout.cellOf(file.hints[0]), (GridCell{3, 2}));

    // Fifteen moves and the level's own goal; one counted push at (3, 2) must leave the block
    // under each star at state 1.
    Attempt attempt(board, 15, goalFor(countNormalBlocks(file), file.goalAdjustment));
    ASSERT_EQ(attempt.push({3, 2}).result, PushResult::Counted);
    for (const LevelPoint& star : file.stars) {
        EXPECT_EQ(attempt.board().at(layout.cellOf(star))->state, 1)
            << "the first push collects every star candidate";
    }
}

TEST(LevelProofsTest, LevelTwoHoldsTheSecondTutorialsBoardInItsCorner) {
    const LevelFile& file = shippedLevels().at(2).file;
    const LevelLayout layout = layoutOf(file);
    // Cell (1, 1) must sit at the position where the second tutorial draws its start.
    EXPECT_EQ(layout.positionOf({1, 1}), levelTwoTutorialStart);
    const Board board = buildBoard(file);
    const char* const corner[3] = {"oo.", "goo", "o.."}; // rows 0 to 2, as the tutorial's
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const BoardBlock* block = board.at({column, row});
            // Each block maps to a letter of the expected corner: '.' for empty, 'g' for Ghost,
            // 'o' for Normal and '?' for any other kind, so a different kind never matches.
            const char found = !block                             ? '.'
                               : block->type == BlockType::Ghost  ? 'g'
                               : block->type == BlockType::Normal ? 'o'
                                                                  : '?';
            EXPECT_EQ(found, corner[row][column]) << "(" << column << ", " << row << ")";
        }
    }
}

TEST(LevelProofsTest, CollectablesLieOnBlocksOfTheirLevels) {
    // Every collectable the game lists must rest on a block of its level; the generator refuses
    // plans where it doesn't, as its own test shows.
    for (const CollectableEntry& entry : collectables) {
        const Board board = buildBoard(shippedLevels().at(entry.level).file);
        EXPECT_NE(board.at({entry.column, entry.row}), nullptr) << "level " << entry.level;
    }
}

} // namespace
