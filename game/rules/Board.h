#pragma once

#include "game/rules/BlockType.h"
#include "game/rules/PushRules.h"

#include <array>
#include <compare>
#include <optional>
#include <vector>

// A cell of a board: column to the right, row downwards, both from 0.
struct GridCell {
    int column = 0;
    int row = 0;

    friend constexpr auto operator<=>(const GridCell&, const GridCell&) = default;
};

// One block of the pure board.
struct BoardBlock {
    BlockType type = BlockType::Normal;
    // Normal: 0 discharged, 1 charged. Directional: the arrow's angle (0, 90, 180, 270;
    // 0 points up). Explosive: 1 while it has gone off during the current push. Unused
    // by the other kinds.
    int state = 0;
    int previousState = 0; // the state before the last counted turn (one-level undo)
    // Directional: the arrow turns by -90 when negative, else +90. Special: the charges
    // turn clockwise when positive, else counter-clockwise.
    float rotationDirection = 0.0f;
    int column = 0;
    int row = 0;
};

// The blocks of a level on their grid, without any presentation: the model the game's
// Block sprites show, the level tools search and the tests play. Columns of equal
// length; a cell holds a block or is a hole. A value type: copy it to branch.
class Board {
public:
    Board() = default;
    Board(int columns, int rows);

    [[nodiscard]] int columns() const { return columnCount; }
    [[nodiscard]] int rows() const { return rowCount; }
    [[nodiscard]] bool contains(GridCell cell) const;

    // Puts a block of the given kind into an empty cell on the grid; false (and no
    // change) when the cell is off the grid or taken.
    bool place(GridCell cell, BlockType type, int state = 0, float rotationDirection = 0.0f);

    // The block in a cell, or null for a hole or a cell off the grid.
    [[nodiscard]] BoardBlock* at(GridCell cell);
    [[nodiscard]] const BoardBlock* at(GridCell cell) const;

    // Every block in grid order: column by column, row by row, holes skipped.
    [[nodiscard]] std::vector<const BoardBlock*> blocks() const;

    // Pushes the block in a cell by the push rules: bombs are reset first, so each goes
    // off at most once, and again after. False when the cell holds no block. Counts the
    // pushes per kind into lastPushCounts().
    bool push(GridCell cell);

    // Pushes per kind (indexed by BlockType) of the last push: the pushed block and
    // every bomb its chain set off.
    [[nodiscard]] const std::array<int, blockTypeCount>& lastPushCounts() const {
        return pushCounts;
    }

    // The state of every block in grid order (holes skipped): the game's turn snapshot.
    [[nodiscard]] std::vector<int> states() const;

    [[nodiscard]] int normalCount() const;
    [[nodiscard]] int chargedCount() const;

    // Every bomb's state back to 0.
    void resetBombs();

    friend bool operator==(const Board&, const Board&);

private:
    friend class BoardPushGrid;

    [[nodiscard]] int indexOf(GridCell cell) const { return cell.column * rowCount + cell.row; }

    int columnCount = 0;
    int rowCount = 0;
    std::vector<std::optional<BoardBlock>> cells; // column-major
    std::array<int, blockTypeCount> pushCounts{};
};

bool operator==(const BoardBlock&, const BoardBlock&);
