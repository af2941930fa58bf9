/*
 * Reads and writes the line-based level text, and turns a level into a grid Board. parseLevelFile
 * takes lines through LineReader in a fixed order: moves, goal adjustment, start, star and hint
 * candidates, then blocks to the end. LineReader throws LevelFileError naming the level and line
 * at the first problem. The parser then checks that the blocks share one grid without overlap,
 * that every candidate lies on a suitable block and that the goal can be met. formatLevelFile
 * writes the same order back, and layoutOf, buildBoard and findBlockCell map positions to cells
 * from the blocks' bounding box.
 */
#include "game/rules/LevelFile.h"

#include "game/rules/Decimal.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace {

// The open level area: points must lie strictly inside (0, 640) by (0, 480).
constexpr float levelWidth = 640.0f;
constexpr float levelHeight = 480.0f;
constexpr int largestMoves = 99;
constexpr int largestGoalAdjustment = 99;

// The lines of a level text, read one after the other; every failure names the level
// and the line.
class LineReader {
public:
    // Splits on line feeds only. A final line feed adds no empty line, but two in a row, as in
    // "3\n\n1", yield an empty line that take then rejects.
    LineReader(int level, std::string_view text) : level(level) {
        std::size_t begin = 0;
        while (begin < text.size()) {
            const std::size_t end = text.find('\n', begin);
            if (end == std::string_view::npos) {
                lines.push_back(text.substr(begin));
                break;
            }
            lines.push_back(text.substr(begin, end - begin));
            begin = end + 1;
        }
    }

    [[nodiscard]] bool atEnd() const { return next >= lines.size(); }
    // next has already moved past the last line taken, so this is that line's 1-based number;
    // before any take it is 0.
    [[nodiscard]] int lineNumber() const { return static_cast<int>(next); } // of the last line

    // The next line; what is missing is named by `what`.
    std::string_view take(std::string_view what) {
        if (atEnd()) {
            throw LevelFileError(fmt::format("Level {}, line {}: the file ends where {} should be.",
                                             level, lines.size() + 1, what));
        }
        const std::string_view line = lines[next++];
        // An empty line, a carriage return ending or whitespace at either edge is a format error
        // rather than being trimmed, so later parsing can treat each line as exact tokens.
        if (line.empty()) {
            fail("the line is empty; {} should be here.", what);
        }
        if (line.back() == '\r') {
            fail("the line ends with a carriage return; lines end with a line feed only.");
        }
        if (line.back() == ' ' || line.back() == '\t' || line.front() == ' ' ||
            line.front() == '\t') {
            fail("the line starts or ends with a space.");
        }
        return line;
    }

    template <class... Args>
    [[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args) const {
        failAt(lineNumber(), format, std::forward<Args>(args)...);
    }

    template <class... Args>
    [[noreturn]] void failAt(int line, fmt::format_string<Args...> format, Args&&... args) const {
        throw LevelFileError(fmt::format("Level {}, line {}: {}", level, line,
                                         fmt::format(format, std::forward<Args>(args)...)));
    }

    int integer(std::string_view text, std::string_view what) const {
        int value = 0;
        // from_chars must consume the whole text: "12" and "-3" pass, while "12a", " 12", "+5" or
        // a value beyond int fail.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            fail("{} must be a whole number, not \"{}\".", what, text);
        }
        return value;
    }

    float number(std::string_view text, std::string_view what) const {
        const std::optional<float> value = parseDecimal(text);
        // Text that parseDecimal refuses, or a non-finite result, is reported with the offending
        // text quoted.
        if (!value || !std::isfinite(*value)) {
            fail("{} must be a number, not \"{}\".", what, text);
        }
        return *value;
    }

    // "x y" (exactly two numbers and one space), inside the level area.
    LevelPoint point(std::string_view text, std::string_view what) const {
        const std::size_t space = text.find(' ');
        // Requires exactly one space: "10 20" splits at index 2, while "10  20" or "10 20 30" has
        // a second space and fails.
        if (space == std::string_view::npos ||
            text.find(' ', space + 1) != std::string_view::npos) {
            fail("{} must be two numbers \"x y\", not \"{}\".", what, text);
        }
        const LevelPoint position{number(text.substr(0, space), "x"),
                                  number(text.substr(space + 1), "y")};
        // The bounds are exclusive, so a coordinate of exactly 0 or 640 is rejected.
        if (position.x <= 0.0f || position.x >= levelWidth || position.y <= 0.0f ||
            position.y >= levelHeight) {
            fail("{} ({} {}) lies outside the level area (0, 640) x (0, 480).", what, position.x,
                 position.y);
        }
        return position;
    }

private:
    int level;
    std::vector<std::string_view> lines;
    std::size_t next = 0;
};

// Keeps the line a position came from, so the cross-checks that run after all blocks are read can
// report the right line.
struct Candidate {
    LevelPoint position;
    int line = 0;
};

std::vector<Candidate> readCandidates(LineReader& reader, std::string_view name) {
    const int count = reader.integer(reader.take(fmt::format("the number of {}", name)),
                                     fmt::format("The number of {}", name));
    if (count < 1) {
        // Dropping the last character makes the name singular, so "star candidates" reads "star
        // candidate".
        reader.fail("at least one {} is needed, not {}.", name.substr(0, name.size() - 1), count);
    }
    std::vector<Candidate> candidates;
    for (int i = 0; i < count; ++i) {
        const std::string_view line = reader.take(fmt::format("{} {} of {}", name, i + 1, count));
        // Braced initialisation evaluates left to right, and both after take, so the line recorded
        // is the one just parsed.
        candidates.push_back({reader.point(line, "The position"), reader.lineNumber()});
    }
    return candidates;
}

LevelBlock readBlock(LineReader& reader, LevelFileReading reading) {
    const std::string_view line = reader.take("a block");
    LevelBlock block;
    block.line = reader.lineNumber();
    // The kind is whatever follows the last space, and the rest must be an "x y" point. So "100
    // 200 3" gives kind 3 at (100, 200), while "100 200" fails because its kind "200" is not one
    // digit.
    const std::size_t lastSpace = line.rfind(' ');
    const std::string_view kind =
        lastSpace == std::string_view::npos ? std::string_view() : line.substr(lastSpace + 1);
    const std::optional<BlockType> type =
        kind.size() == 1 ? blockTypeFromDigit(kind[0]) : std::nullopt;
    if (!type) {
        reader.fail("a block line is \"x y k\" with the kind k from 0 to 5, not \"{}\".", line);
    }
    block.type = *type;
    block.position = reader.point(line.substr(0, lastSpace), "The block's position");

    if (block.type == BlockType::Directional) {
        const std::string_view arrow = reader.take("the arrow line of the Directional block");
        // arrow is non-empty because take refuses empty lines; 'l' gives -1 and 'r' gives +1. In
        // Game reading any other first character marks a random direction, yet the rest is still
        // parsed as the angle, so "?90" reads as a random turn at 90.
        if (arrow[0] == 'l' || arrow[0] == 'r') {
            block.rotationDirection = arrow[0] == 'l' ? -1.0f : 1.0f;
        } else if (reading == LevelFileReading::Game) {
            block.randomDirection = true;
        } else {
            reader.fail("a Directional block turns left (l) or right (r), not \"{}\".", arrow);
        }
        block.angle = reader.integer(arrow.substr(1), "The arrow's angle");
        if (block.angle != 0 && block.angle != 90 && block.angle != 180 && block.angle != 270) {
            reader.fail("the arrow's angle is 0, 90, 180 or 270, not {}.", block.angle);
        }
    } else if (block.type == BlockType::Special) {
        const std::string_view direction = reader.take("the direction of the Special block");
        // Game reading accepts any finite decimal, such as "0.5"; other readings accept only the
        // exact texts "1" and "-1".
        if (reading == LevelFileReading::Game) {
            block.rotationDirection = reader.number(direction, "The Special block's direction");
        } else if (direction == "1" || direction == "-1") {
            block.rotationDirection = direction == "1" ? 1.0f : -1.0f;
        } else {
            reader.fail("a Special block's direction is 1 or -1, not \"{}\".", direction);
        }
    }
    return block;
}

// True for whole-valued floats, negative ones such as -2 included; an offset of 1.5 cells is not
// whole.
bool isWhole(float value) {
    return std::floor(value) == value;
}

} // namespace

LevelFile parseLevelFile(int level, std::string_view text, LevelFileReading reading) {
    if (text.empty()) {
        throw LevelFileError(fmt::format("Level {}: the file is empty.", level));
    }
    LineReader reader(level, text);
    LevelFile file;

    file.moves = reader.integer(reader.take("the number of moves"), "The number of moves");
    // Levels 1 to 9 need at least 3 moves and later levels at least 2; every level allows at most
    // 99.
    const int fewestAllowed = level <= 9 ? 3 : 2; // Expert takes one off on levels 1 to 9
    if (file.moves < fewestAllowed || file.moves > largestMoves) {
        reader.fail("the number of moves must lie between {} and {}, not {}.", fewestAllowed,
                    largestMoves, file.moves);
    }
    file.goalAdjustment = reader.integer(reader.take("the goal adjustment"), "The goal adjustment");
    if (std::abs(file.goalAdjustment) > largestGoalAdjustment) {
        reader.fail("the goal adjustment must lie between -{0} and {0}, not {1}.",
                    largestGoalAdjustment, file.goalAdjustment);
    }
    // The goal checks at the end point back at the goal adjustment, the last line taken at this
    // moment.
    const int goalLine = reader.lineNumber();
    const Candidate start{reader.point(reader.take("the start position"), "The start"),
                          reader.lineNumber()};
    const std::vector<Candidate> stars = readCandidates(reader, "star candidates");
    const std::vector<Candidate> hints = readCandidates(reader, "hint candidates");

    // Every remaining line belongs to a block list, so nothing else may follow the blocks.
    while (!reader.atEnd()) {
        file.blocks.push_back(readBlock(reader, reading));
    }
    if (file.blocks.empty()) {
        // Points one past the last line, where a block was expected.
        reader.failAt(reader.lineNumber() + 1, "the level has no blocks.");
    }

    // Every block on the grid of the first, one block per cell.
    const LevelPoint first = file.blocks.front().position;
    std::map<std::pair<float, float>, const LevelBlock*> taken;
    for (const LevelBlock& block : file.blocks) {
        // Offsets are counted in cells from the first block and compared exactly, so a position a
        // fraction of a cell off the grid is refused.
        const float dx = (block.position.x - first.x) / levelCellSize;
        const float dy = (block.position.y - first.y) / levelCellSize;
        if (!isWhole(dx) || !isWhole(dy)) {
            reader.failAt(block.line,
                          "the block at ({} {}) is off the 35-unit grid of the first block at "
                          "({} {}).",
                          block.position.x, block.position.y, first.x, first.y);
        }
        // Duplicates are found by exact coordinates, and the map keeps the first block so the
        // error can name its line.
        const auto [where, inserted] =
            taken.emplace(std::pair(block.position.x, block.position.y), &block);
        if (!inserted) {
            reader.failAt(block.line, "a second block at ({} {}); the first is on line {}.",
                          block.position.x, block.position.y, where->second->line);
        }
    }

    // Candidates match blocks by exact coordinates through taken, so a candidate must equal a
    // block's parsed position.
    const auto blockAt = [&](const Candidate& candidate) -> const LevelBlock* {
        const auto found = taken.find({candidate.position.x, candidate.position.y});
        return found == taken.end() ? nullptr : found->second;
    };
    if (!blockAt(start)) {
        reader.failAt(start.line, "no block lies at the start ({} {}).", start.position.x,
                      start.position.y);
    }
    for (const Candidate& star : stars) {
        const LevelBlock* block = blockAt(star);
        // Only stars need a Normal block; the start and hints accept a block of any kind.
        if (!block || block->type != BlockType::Normal) {
            reader.failAt(star.line, "a star candidate must lie on a Normal block; at ({} {}) {}.",
                          star.position.x, star.position.y,
                          block ? fmt::format("lies a {} block", toName(block->type))
                                : std::string("lies no block"));
        }
        file.stars.push_back(star.position);
    }
    for (const Candidate& hint : hints) {
        if (!blockAt(hint)) {
            reader.failAt(hint.line, "no block lies at the hint candidate ({} {}).",
                          hint.position.x, hint.position.y);
        }
        file.hints.push_back(hint.position);
    }
    file.start = start.position;

    const int normals = countNormalBlocks(file);
    // Example: 10 Normal blocks give 3 * 10 / 4 = 7 with integer division, plus 1, so 8 with
    // adjustment 0; an adjustment of 3 gives 11, more than 10, and fails.
    const int goal = goalFor(normals, file.goalAdjustment);
    if (goal < 1 || goal > normals) {
        reader.failAt(goalLine,
                      "the goal of {} charged blocks cannot be met with {} Normal blocks.", goal,
                      normals);
    }
    return file;
}

std::string formatLevelFile(const LevelFile& file) {
    // Writes fields in the order parseLevelFile reads them, one line feed after each line, using
    // fmt's shortest float form, so 100.0f is written as "100".
    const auto point = [](LevelPoint p) { return fmt::format("{} {}\n", p.x, p.y); };
    std::string text = fmt::format("{}\n{}\n", file.moves, file.goalAdjustment);
    text += point(file.start);
    text += fmt::format("{}\n", file.stars.size());
    for (const LevelPoint& star : file.stars) {
        text += point(star);
    }
    text += fmt::format("{}\n", file.hints.size());
    for (const LevelPoint& hint : file.hints) {
        text += point(hint);
    }
    for (const LevelBlock& block : file.blocks) {
        text += fmt::format("{} {} {}\n", block.position.x, block.position.y, toDigit(block.type));
        if (block.type == BlockType::Directional) {
            // '?' marks a random direction. Read back in Game reading it sets randomDirection
            // again, while other readings refuse it.
            const char side = block.randomDirection            ? '?'
                              : block.rotationDirection < 0.0f ? 'l'
                                                               : 'r';
            text += fmt::format("{}{}\n", side, block.angle);
        } else if (block.type == BlockType::Special) {
            // fmt prints 1.0f and -1.0f as "1" and "-1", the only forms the stricter reading
            // accepts.
            text += fmt::format("{}\n", block.rotationDirection);
        }
    }
    return text;
}

GridCell LevelLayout::cellOf(LevelPoint position) const {
    // The cast truncates toward zero; blocks lie at or past origin on the grid, so one cell right
    // of origin gives column 1.
    return {static_cast<int>((position.x - origin.x) / levelCellSize),
            static_cast<int>((position.y - origin.y) / levelCellSize)};
}

LevelPoint LevelLayout::positionOf(GridCell cell) const {
    return {origin.x + static_cast<float>(cell.column) * levelCellSize,
            origin.y + static_cast<float>(cell.row) * levelCellSize};
}

LevelLayout layoutOf(const LevelFile& file) {
    if (file.blocks.empty()) {
        return {};
    }
    LevelPoint low = file.blocks.front().position;
    LevelPoint high = low;
    for (const LevelBlock& block : file.blocks) {
        low = {std::min(low.x, block.position.x), std::min(low.y, block.position.y)};
        high = {std::max(high.x, block.position.x), std::max(high.y, block.position.y)};
    }
    // Counts cells from the lowest to the highest block inclusive: blocks two cell widths apart
    // give 3 columns.
    return {low, static_cast<int>((high.x - low.x) / levelCellSize) + 1,
            static_cast<int>((high.y - low.y) / levelCellSize) + 1};
}

Board buildBoard(const LevelFile& file) {
    const LevelLayout layout = layoutOf(file);
    Board board(layout.columns, layout.rows);
    for (const LevelBlock& block : file.blocks) {
        // Only Directional blocks start with a state, their arrow angle; every other block starts
        // at 0, which is discharged for Normal blocks.
        board.place(layout.cellOf(block.position), block.type,
                    block.type == BlockType::Directional ? block.angle : 0,
                    block.rotationDirection);
    }
    return board;
}

std::optional<GridCell> findBlockCell(const LevelFile& file, LevelPoint position) {
    for (const LevelBlock& block : file.blocks) {
        if (block.position == position) {
            // Each call scans the blocks and recomputes the whole layout.
            return layoutOf(file).cellOf(position);
        }
    }
    return std::nullopt;
}

int countNormalBlocks(const LevelFile& file) {
    return static_cast<int>(
        std::count_if(file.blocks.begin(), file.blocks.end(),
                      [](const LevelBlock& block) { return block.type == BlockType::Normal; }));
}

int goalFor(int normalCount, int goalAdjustment) {
    // Three quarters of the Normal blocks rounded down, plus one, plus the file's adjustment; 4
    // Normal blocks give 3 + 1 = 4 with adjustment 0.
    return 3 * normalCount / 4 + 1 + goalAdjustment;
}
