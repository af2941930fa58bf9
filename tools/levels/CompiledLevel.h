#pragma once

#include "game/rules/Board.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace levels {

// The charges of up to 128 Normal blocks, one bit each.
using Charges = unsigned __int128;

// What changes on a board while it is played: the Normal blocks' charges and the
// Directional blocks' arrows (two bits each, the angle / 90). Bombs are back at 0
// between pushes and the other kinds never change.
struct State {
    Charges charges = 0;
    std::uint32_t arrows = 0;

    friend bool operator==(const State&, const State&) = default;
};

[[nodiscard]] int chargeCount(Charges charges);
[[nodiscard]] std::uint64_t hashState(const State& state);

inline constexpr int largestNormalCount = 128;
inline constexpr int largestDirectionalCount = 16;

// What pushing one block does to the charges, in one of two forms the rules produce:
// every push but a Special block's acts on each Normal block on its own (it keeps,
// flips, charges or discharges it), so the new charges are
// constant ^ (old & keep); a Special block's push moves up to four charges between
// its neighbours.
struct Transition {
    Charges constant = 0;
    Charges keep = 0;
    bool routed = false;                    // the Special form
    std::array<std::int8_t, 4> routeFrom{}; // Normal indices, -1 for "none"
    std::array<std::int8_t, 4> routeTo{-1, -1, -1, -1};
    int directional = -1; // the Directional block's index when it is the one pushed
    int nextAngle = 0;    // its angle / 90 after the push

    [[nodiscard]] Charges apply(Charges charges) const;
};

// A level compiled for search: one transition per block (four per Directional block,
// one per arrow angle), made by pushing the blocks of the game's own Board and reading
// back what the rules did. Every transition is checked against the Board on random
// states; a rule the two forms cannot express stops the compile.
class CompiledLevel {
public:
    CompiledLevel(const Board& board, int goal);

    [[nodiscard]] const Board& board() const { return startBoard; }
    [[nodiscard]] int goal() const { return goalCount; }
    [[nodiscard]] int blockCount() const { return static_cast<int>(cells.size()); }
    [[nodiscard]] GridCell cellOf(int block) const { return cells[block]; }
    [[nodiscard]] int blockAt(GridCell cell) const; // -1 for a hole
    [[nodiscard]] int normalCount() const { return static_cast<int>(normalCells.size()); }
    [[nodiscard]] int normalIndex(GridCell cell) const; // -1 when not a Normal block
    [[nodiscard]] State start() const { return startState; }

    // Pushes block `block` in state `from`; true when the push counts (something other
    // than a bomb changed).
    bool push(const State& from, int block, State& to) const;

    // The most charged blocks one push can add: an admissible bound for the search.
    [[nodiscard]] int largestGain() const { return gainBound; }

    // The board with these charges and arrows, for replaying and messages.
    [[nodiscard]] Board boardFor(const State& state) const;

private:
    [[nodiscard]] State stateOf(const Board& board) const;
    void compileBlock(int block);

    Board startBoard;
    int goalCount;
    std::vector<GridCell> cells;       // every block in grid order
    std::vector<int> blockIndex;       // cell -> block, -1 for holes
    std::vector<GridCell> normalCells; // Normal block -> cell
    std::vector<int> normalOfCell;     // cell -> Normal index, -1
    std::vector<GridCell> directionalCells;
    std::vector<int> directionalOfBlock;                // block -> Directional index, -1
    std::vector<std::array<Transition, 4>> transitions; // per block, per angle
    State startState;
    int gainBound = 0;
};

} // namespace levels
