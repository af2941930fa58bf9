#pragma once

#include "game/rules/Board.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A position in level units. One grid cell is 35 units; the screen spans 640 units
// across (3 x GameData::scale pixels each). Positions are compared exactly, as the
// file writes them.
struct LevelPoint {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr bool operator==(const LevelPoint&, const LevelPoint&) = default;
};

inline constexpr float levelCellSize = 35.0f;

// One block line of a level file, with the line after it for Directional and Special
// blocks.
struct LevelBlock {
    LevelPoint position;
    BlockType type = BlockType::Normal;
    // Directional: -1 ('l') or +1 ('r'), 0 while randomDirection; Special: the number of
    // its line (1 or -1 in our own levels); 0 for the other kinds.
    float rotationDirection = 0.0f;
    int angle = 0; // Directional: the arrow's start angle, 0, 90, 180 or 270
    int line = 0;  // the block's line in the file, from 1
    // Directional, read as the game reads: the arrow line names neither side, so each
    // attempt draws the direction (setUpLevel).
    bool randomDirection = false;
};

// A level file, read and checked. The text, one item per line, each line ending with
// a line feed (the last one may lack it):
//
//   N               moves: the level offers N - 1 before the difficulty's adjustments
//   G               added to the goal of floor(3 n / 4) + 1 for n Normal blocks
//   x y             the start: the block selected when the level starts
//   n               star candidates, at least 1, each followed by a line "x y" of a
//                   Normal block
//   m               hint candidates, at least 1, each followed by a line "x y" of a block
//   x y k           one line per block until the end: its position and kind digit k
//                   (BlockType); a Directional block (1) is followed by a line "l" or
//                   "r" (the arrow turns left or right) and its start angle, such as
//                   "r90"; a Special block (4) by a line "1" or "-1" (its direction)
//
// Numbers are decimal; positions may have a fraction. Blocks lie on the 35-unit grid of
// the first block, inside the level area (0, 640) x (0, 480), one per cell.
//
// The game reads two lines more widely than our own levels may have them (a level that
// draws at random could not be proven winnable, so the level tools keep refusing them):
// an arrow line may start with any other character, and the arrow then turns either way
// at random on each attempt; a Special block's line may be any number, 0 included (its
// sign gives the direction).
struct LevelFile {
    int moves = 0;
    int goalAdjustment = 0;
    LevelPoint start;
    std::vector<LevelPoint> stars;
    std::vector<LevelPoint> hints;
    std::vector<LevelBlock> blocks;
};

// A level file that cannot be used. The message names the level and, where there is
// one, the line: "Level 12, line 5: ...".
class LevelFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How parseLevelFile reads the line after a Directional or a Special block.
enum class LevelFileReading {
    Strict, // our own levels, as the level tools make and check them: "l"/"r", 1 or -1
    Game,   // any level the game is given: any first character, any number (see above)
};

// Reads and checks a level file's text; throws LevelFileError for anything that does
// not follow the grammar above or that the game could not play (see the checks in
// LevelFile.cpp). level (1 to 100) only names the level in messages.
[[nodiscard]] LevelFile parseLevelFile(int level, std::string_view text,
                                       LevelFileReading reading = LevelFileReading::Strict);

// The text of a level file; parseLevelFile reads it back to the same value (an arrow
// that turns at random is written with "?" in place of "l" or "r").
[[nodiscard]] std::string formatLevelFile(const LevelFile& file);

// How the blocks' positions map onto the grid: the smallest x and y are column and
// row 0, one cell per 35 units.
struct LevelLayout {
    LevelPoint origin;
    int columns = 0;
    int rows = 0;

    [[nodiscard]] GridCell cellOf(LevelPoint position) const;
    [[nodiscard]] LevelPoint positionOf(GridCell cell) const;
};

[[nodiscard]] LevelLayout layoutOf(const LevelFile& file);

// The level's board as it starts: every block in its cell, Normal blocks discharged,
// arrows at their start angles (an arrow still to draw its direction turns as for a
// direction of 0, that is left: setUpLevel draws it first).
[[nodiscard]] Board buildBoard(const LevelFile& file);

// The cell of the block at exactly this position, or nothing when no block lies there.
[[nodiscard]] std::optional<GridCell> findBlockCell(const LevelFile& file, LevelPoint position);

// The number of Normal blocks and the goal the level sets with them.
[[nodiscard]] int countNormalBlocks(const LevelFile& file);
[[nodiscard]] int goalFor(int normalCount, int goalAdjustment);
