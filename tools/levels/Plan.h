#pragma once

#include "game/rules/Board.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levels {

// A board shape for the generator, written as rows of characters:
//   x  a block of the level's palette      .  a hole
//   o  Normal   g  Ghost   s  Square   b  Explosive
//   d  Directional (the generator picks its arrow and turn)
//   p  Special (the generator picks its direction)
struct Mask {
    std::string name;
    std::vector<std::string> rows;

    [[nodiscard]] int columns() const {
        return rows.empty() ? 0 : static_cast<int>(rows[0].size());
    }
    [[nodiscard]] int rowCount() const { return static_cast<int>(rows.size()); }
    [[nodiscard]] char at(GridCell cell) const { return rows[cell.row][cell.column]; }
};

// Masks by name, read from a file of blocks: a line "mask <name>", then its rows, then a
// blank line. Lines starting with '#' are comments.
[[nodiscard]] std::map<std::string, Mask> parseMasks(std::string_view text);

// The symmetry a generated board keeps: its kinds, arrows and directions map onto each
// other under every element.
enum class SymmetryKind { None, LeftRight, TopBottom, Both, HalfTurn, QuarterTurn };

// One kind and its weight in a level's palette, such as "o6" or "s1".
struct PaletteEntry {
    BlockType type = BlockType::Normal;
    int weight = 1;
};

// What the generator is asked for one level: one line of the plan,
//   <level> <mask> <symmetry> <palette> <slack> <target> [key=value ...]
// symmetry: none, lr, tb, both, half, quarter; palette: kind letters with weights,
// joined by ',' ("o6,g2,s1"); slack: the tightest move limit minus the fewest moves,
// one number or a range "1-3" from which the generator takes the best for the target;
// target: log10 of the wanted odds of a random win. Keys: seed (a variant), goal (the
// goal adjustment, or a range "-2..0" the generator picks from), start (a cell "c,r"), hints and
// stars (cells joined by ';'), fewest (the fewest moves at least), new (a kind letter: its first
// level; the start goes on a block of that kind).
struct LevelPlan {
    int level = 0;
    std::string mask;
    SymmetryKind symmetry = SymmetryKind::None;
    std::vector<PaletteEntry> palette;
    int slack = 0;
    int largestSlack = 0;
    double target = 0.0;
    int seed = 0;
    int goalAdjustment = 0; // the range of the goal adjustment, from this one
    int largestGoalAdjustment = 0;
    int fewestAtLeast = 1;
    std::optional<GridCell> start;
    std::vector<GridCell> hints;
    std::vector<GridCell> stars;
    std::optional<BlockType> newKind;
};

// The plan's lines by level; throws std::runtime_error naming the line.
[[nodiscard]] std::map<int, LevelPlan> parsePlan(std::string_view text);

// The kind for a mask or palette letter ('#' and '.' give nothing).
[[nodiscard]] std::optional<BlockType> kindFromLetter(char letter);

} // namespace levels
