/*
 * Implements the pure board: a column-major vector of optional blocks sized at construction, with
 * placement, lookup and counting over it. push hands the board to the shared push rules through
 * BoardPushGrid. BoardPushGrid is an adapter that reads and writes BoardBlock fields directly and
 * tallies each pushed kind into the board's pushCounts.
 */
#include "game/rules/Board.h"

// The pure board as seen by the push rules.
class BoardPushGrid {
public:
    using Handle = BoardBlock*;

    explicit BoardPushGrid(Board& board) : board(board) {}

    Handle blockAt(int column, int row) { return board.at({column, row}); }
    BlockType typeOf(Handle block) const { return block->type; }
    int stateOf(Handle block) const { return block->state; }
    int columnOf(Handle block) const { return block->column; }
    int rowOf(Handle block) const { return block->row; }
    float rotationOf(Handle block) const { return block->rotationDirection; }
    void setState(Handle block, int state) { block->state = state; }
    void setPreviousState(Handle block, int state) { block->previousState = state; }
    // The pure board has nothing to record for these hooks, so they are empty.
    void markTransition(Handle) {}
    void beginPush(Handle) {}
    void countPush(Handle block) { ++board.pushCounts[toIndex(block->type)]; }

private:
    Board& board;
};

static_assert(PushGrid<BoardPushGrid>);

// A non-positive size in either dimension gives a 0 by 0 board, so Board(3, 0) or Board(-1, 5)
// holds no cells and contains nothing.
Board::Board(int columns, int rows)
    : columnCount(columns > 0 && rows > 0 ? columns : 0),
      rowCount(columns > 0 && rows > 0 ? rows : 0),
      cells(static_cast<std::size_t>(columnCount) * static_cast<std::size_t>(rowCount)) {}

bool Board::contains(GridCell cell) const {
    return cell.column >= 0 && cell.column < columnCount && cell.row >= 0 && cell.row < rowCount;
}

bool Board::place(GridCell cell, BlockType type, int state, float rotationDirection) {
    // An occupied cell is left as it is, not overwritten. The new block's state and previousState
    // both start at the given state, so swapping them before any push changes nothing.
    if (!contains(cell) || cells[indexOf(cell)]) {
        return false;
    }
    cells[indexOf(cell)] = BoardBlock{type, state, state, rotationDirection, cell.column, cell.row};
    return true;
}

BoardBlock* Board::at(GridCell cell) {
    if (!contains(cell)) {
        return nullptr;
    }
    std::optional<BoardBlock>& slot = cells[indexOf(cell)];
    return slot ? &*slot : nullptr;
}

const BoardBlock* Board::at(GridCell cell) const {
    // Shares the non-const lookup; the cast is never used to write.
    return const_cast<Board*>(this)->at(cell);
}

std::vector<const BoardBlock*> Board::blocks() const {
    std::vector<const BoardBlock*> list;
    for (const std::optional<BoardBlock>& slot : cells) {
        if (slot) {
            list.push_back(&*slot);
        }
    }
    return list;
}

bool Board::push(GridCell cell) {
    BoardBlock* block = at(cell);
    if (!block) {
        return false;
    }
    // Zeroing pushCounts here makes lastPushCounts describe this push alone.
    resetBombs();
    pushCounts = {};
    BoardPushGrid grid(*this);
    applyPush(grid, block);
    resetBombs();
    return true;
}

std::vector<int> Board::states() const {
    std::vector<int> list;
    for (const std::optional<BoardBlock>& slot : cells) {
        if (slot) {
            list.push_back(slot->state);
        }
    }
    return list;
}

int Board::normalCount() const {
    int count = 0;
    for (const std::optional<BoardBlock>& slot : cells) {
        count += slot && slot->type == BlockType::Normal ? 1 : 0;
    }
    return count;
}

int Board::chargedCount() const {
    int count = 0;
    for (const std::optional<BoardBlock>& slot : cells) {
        // Only Normal blocks with a state of exactly 1 count; the states of other kinds are
        // ignored.
        count += slot && slot->type == BlockType::Normal && slot->state == 1 ? 1 : 0;
    }
    return count;
}

void Board::resetBombs() {
    for (std::optional<BoardBlock>& slot : cells) {
        if (slot && slot->type == BlockType::Explosive) {
            slot->state = 0;
        }
    }
}

bool operator==(const BoardBlock& a, const BoardBlock& b) {
    return a.type == b.type && a.state == b.state && a.previousState == b.previousState &&
           a.rotationDirection == b.rotationDirection && a.column == b.column && a.row == b.row;
}

bool operator==(const Board& a, const Board& b) {
    return a.columnCount == b.columnCount && a.rowCount == b.rowCount && a.cells == b.cells;
}
