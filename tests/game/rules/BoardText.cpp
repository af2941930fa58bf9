/*
 * Converts between the one-character-per-cell notation and Board values for tests. boardFromText
 * walks rows top to bottom and columns left to right, calling Board::place once for each character
 * other than '.', with a block type, a state and a rotation direction. boardToText reads each cell
 * back with Board::at and writes the matching character, with '|' between rows. Both functions use
 * the two arrow strings, where a character's index times 90 is a Directional block's state.
 */
#include "tests/game/rules/BoardText.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace puzzletest {

namespace {

// The index is the number of quarter turns: '^' is 0, '>' 1, 'v' 2, '<' 3, so the states are 0,
// 90, 180 and 270, each with direction +1.
constexpr std::string_view arrowsClockwise = "^>v<";
// Indexed the same way but with direction -1, so 'R' at index 1 gives state 90.
constexpr std::string_view arrowsCounter = "URDL";

} // namespace

// No rows gives a default Board. The first row fixes the width, and every row must match it. An
// unknown character throws invalid_argument naming that character.
Board boardFromText(const std::vector<std::string>& rows) {
    const std::vector<std::string>& lines = rows;
    if (lines.empty()) {
        return Board();
    }
    const int columns = static_cast<int>(lines.front().size());
    Board board(columns, static_cast<int>(lines.size()));
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        // A row whose length differs from the first throws, and the half-filled board is discarded
        // with the exception.
        if (static_cast<int>(lines[row].size()) != columns) {
            throw std::invalid_argument("rows of different lengths");
        }
        for (int column = 0; column < columns; ++column) {
            const char c = lines[row][column];
            const GridCell cell{column, row};
            switch (c) {
            case '.':
                break;
            case 'o':
            case 'x':
                // Only 'x' is placed with state 1; 'o' gets state 0.
                board.place(cell, BlockType::Normal, c == 'x' ? 1 : 0);
                break;
            case 'g':
                board.place(cell, BlockType::Ghost);
                break;
            case 's':
                board.place(cell, BlockType::Square);
                break;
            case 'b':
                board.place(cell, BlockType::Explosive);
                break;
            case '+':
            case '-':
            case '0':
                // The direction comes from the character: '+' gives 1.0, '-' gives -1.0, '0' gives
                // 0.0. The state is always 0.
                board.place(cell, BlockType::Special, 0,
                            c == '+' ? 1.0f : (c == '-' ? -1.0f : 0.0f));
                break;
            case 'A':
                // Unlike '^', which has direction +1, 'A' has direction 0 at the same state.
                board.place(cell, BlockType::Directional, 0, 0.0f);
                break;
            default:
                // For example, 'v' is found at index 2 and gives state 180 with direction +1. 'D'
                // falls through to the second string and gives state 180 with -1.
                if (const auto i = arrowsClockwise.find(c); i != std::string_view::npos) {
                    board.place(cell, BlockType::Directional, static_cast<int>(i) * 90, 1.0f);
                } else if (const auto j = arrowsCounter.find(c); j != std::string_view::npos) {
                    board.place(cell, BlockType::Directional, static_cast<int>(j) * 90, -1.0f);
                } else {
                    throw std::invalid_argument(std::string("unknown cell '") + c + "'");
                }
            }
        }
    }
    return board;
}

// Missing blocks are written as '.'. For example, the 3 x 2 level in the level file tests comes
// out as "oUo|o+g".
std::string boardToText(const Board& board) {
    std::string text;
    for (int row = 0; row < board.rows(); ++row) {
        if (row > 0) {
            text += '|';
        }
        for (int column = 0; column < board.columns(); ++column) {
            const BoardBlock* block = board.at({column, row});
            if (!block) {
                text += '.';
                continue;
            }
            switch (block->type) {
            case BlockType::Normal:
                // Any state other than 1 prints as 'o'.
                text += block->state == 1 ? 'x' : 'o';
                break;
            case BlockType::Ghost:
                text += 'g';
                break;
            case BlockType::Square:
                text += 's';
                break;
            case BlockType::Explosive:
                text += 'b';
                break;
            case BlockType::Special:
                text += block->rotationDirection > 0.0f
                            ? '+'
                            : (block->rotationDirection < 0.0f ? '-' : '0');
                break;
            case BlockType::Directional: {
                // For example, state 270 gives index 3, which is '<' or 'L'. State 450 wraps to
                // index 1.
                const int index = (block->state / 90) % 4;
                // 'A' needs direction 0 and state 0 together. Direction 0 at any other state is
                // not negative, so it falls to the clockwise arrows.
                if (block->rotationDirection == 0.0f && block->state == 0) {
                    text += 'A';
                } else {
                    text += block->rotationDirection < 0.0f ? arrowsCounter[index]
                                                            : arrowsClockwise[index];
                }
                break;
            }
            }
        }
    }
    return text;
}

} // namespace puzzletest
