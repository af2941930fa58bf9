/*
 * Compiles a board into bit-mask transitions so a search can play pushes without running the
 * game's rules. A State packs each Normal block's charge as one bit of a Charges mask and each
 * Directional block's arrow as a 2-bit field of a 32-bit word; stateOf and boardFor convert
 * between that and a Board. The constructor numbers the blocks, then compileBlock derives a
 * Transition for every block and arrow angle by pushing probe states through Board::push, and
 * tests it on random states. push applies the stored Transition.
 */
#include "tools/levels/CompiledLevel.h"

#include <algorithm>
#include <bit>
#include <random>
#include <stdexcept>

namespace levels {

namespace {

constexpr Charges one = 1;

Charges bit(int index) {
    return one << index;
}

// The high half is read only when the low half is empty: a mask with only bit 70 set gives 64 + 6,
// and an empty mask gives 128.
int lowestBit(Charges charges) {
    const auto low = static_cast<std::uint64_t>(charges);
    return low != 0 ? std::countr_zero(low)
                    : 64 + std::countr_zero(static_cast<std::uint64_t>(charges >> 64));
}

} // namespace

int chargeCount(Charges charges) {
    return std::popcount(static_cast<std::uint64_t>(charges)) +
           std::popcount(static_cast<std::uint64_t>(charges >> 64));
}

std::uint64_t hashState(const State& state) {
    // splitmix64 finaliser over the three words
    auto mix = [](std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return x;
    };
    const auto low = static_cast<std::uint64_t>(state.charges);
    const auto high = static_cast<std::uint64_t>(state.charges >> 64);
    return mix(low ^ mix(high ^ mix(state.arrows + 0x9E3779B97F4A7C15ull)));
}

// Unrouted, the result is constant ^ (charges & keep): constant 0b100, keep 0b011 and charges
// 0b011 give 0b111. Routed, kept bits stay, up to four routes move a charge from routeFrom to
// routeTo, and every other charge is dropped.
Charges Transition::apply(Charges charges) const {
    if (!routed) {
        return constant ^ (charges & keep);
    }
    Charges result = charges & keep;
    for (int i = 0; i < 4; ++i) {
        if (routeTo[i] >= 0 && (charges >> routeFrom[i]) & 1) {
            result |= bit(routeTo[i]);
        }
    }
    return result;
}

CompiledLevel::CompiledLevel(const Board& board, int goal) : startBoard(board), goalCount(goal) {
    // Bombs are reset on the copy before anything reads it, so startState and every board from
    // boardFor begin from the reset board.
    startBoard.resetBombs();
    const int cellCount = board.columns() * board.rows();
    blockIndex.assign(cellCount, -1);
    normalOfCell.assign(cellCount, -1);
    for (const BoardBlock* block : startBoard.blocks()) {
        const GridCell cell{block->column, block->row};
        // Cells are numbered column by column: (2, 1) on a board of 5 rows is 2 × 5 + 1 = 11.
        const int cellIndex = cell.column * board.rows() + cell.row;
        blockIndex[cellIndex] = static_cast<int>(cells.size());
        cells.push_back(cell);
        // directionalOfBlock grows for every block, -1 unless Directional, so it stays parallel to
        // cells.
        directionalOfBlock.push_back(-1);
        if (block->type == BlockType::Normal) {
            normalOfCell[cellIndex] = static_cast<int>(normalCells.size());
            normalCells.push_back(cell);
        } else if (block->type == BlockType::Directional) {
            directionalOfBlock.back() = static_cast<int>(directionalCells.size());
            directionalCells.push_back(cell);
        }
    }
    if (normalCells.size() > largestNormalCount ||
        directionalCells.size() > largestDirectionalCount) {
        throw std::invalid_argument("the board has more Normal or Directional blocks than the "
                                    "search can hold (128 and 16)");
    }
    startState = stateOf(startBoard);
    transitions.resize(cells.size());
    for (int block = 0; block < blockCount(); ++block) {
        compileBlock(block);
    }
}

// Gives -1 both off the board and on an empty cell.
int CompiledLevel::blockAt(GridCell cell) const {
    if (!startBoard.contains(cell)) {
        return -1;
    }
    return blockIndex[cell.column * startBoard.rows() + cell.row];
}

int CompiledLevel::normalIndex(GridCell cell) const {
    if (!startBoard.contains(cell)) {
        return -1;
    }
    return normalOfCell[cell.column * startBoard.rows() + cell.row];
}

// Bit i is set when Normal block i holds state 1, and arrow field i gets state / 90 in two bits,
// so 270 becomes 3. The board needs blocks at the cells the constructor found.
State CompiledLevel::stateOf(const Board& board) const {
    State state;
    for (std::size_t i = 0; i < normalCells.size(); ++i) {
        if (board.at(normalCells[i])->state == 1) {
            state.charges |= bit(static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < directionalCells.size(); ++i) {
        const auto angle = static_cast<std::uint32_t>(board.at(directionalCells[i])->state / 90);
        state.arrows |= (angle & 3u) << (2 * i);
    }
    return state;
}

Board CompiledLevel::boardFor(const State& state) const {
    Board board = startBoard;
    for (std::size_t i = 0; i < normalCells.size(); ++i) {
        board.at(normalCells[i])->state = static_cast<int>((state.charges >> i) & 1);
    }
    for (std::size_t i = 0; i < directionalCells.size(); ++i) {
        board.at(directionalCells[i])->state =
            static_cast<int>((state.arrows >> (2 * i)) & 3u) * 90;
    }
    return board;
}

bool CompiledLevel::push(const State& from, int block, State& to) const {
    const int directional = directionalOfBlock[block];
    const int angle =
        directional >= 0 ? static_cast<int>((from.arrows >> (2 * directional)) & 3u) : 0;
    const Transition& transition = transitions[block][angle];
    to.charges = transition.apply(from.charges);
    to.arrows = from.arrows;
    if (directional >= 0) {
        to.arrows = (from.arrows & ~(3u << (2 * directional))) |
                    (static_cast<std::uint32_t>(transition.nextAngle) << (2 * directional));
        return true; // the arrow turned
    }
    return to.charges != from.charges;
}

void CompiledLevel::compileBlock(int block) {
    const GridCell cell = cells[block];
    const int directional = directionalOfBlock[block];
    const BlockType type = startBoard.at(cell)->type;
    const int normals = normalCount();
    // At the largest Normal count bit(normals) is out of range, so every bit is set instead.
    const Charges all = normals == largestNormalCount ? ~Charges(0) : bit(normals) - 1;

    // What the game's rules make of one state.
    const auto pushed = [&](const State& state) {
        Board board = boardFor(state);
        board.push(cell);
        return stateOf(board);
    };

    // Seeded per block, so the random checks are the same on every run.
    std::mt19937_64 random(0x5EED0000u + static_cast<unsigned>(block));
    const auto randomState = [&](int angle) {
        State state;
        state.charges = ((Charges(random()) << 64) | random()) & all;
        state.arrows = static_cast<std::uint32_t>(random());
        // Arrow fields beyond the last Directional block are cleared, except when all 16 are in
        // use, where the shift would reach 32 bits.
        if (directionalCells.size() < largestDirectionalCount) {
            state.arrows &= (1u << (2 * directionalCells.size())) - 1u;
        }
        if (directional >= 0) {
            state.arrows = (state.arrows & ~(3u << (2 * directional))) |
                           (static_cast<std::uint32_t>(angle) << (2 * directional));
        }
        return state;
    };

    // A Directional block gets a transition for each of its four angles, and any other block gets
    // one for angle 0.
    for (int angle = 0; angle < (directional >= 0 ? 4 : 1); ++angle) {
        Transition& transition = transitions[block][angle];
        State zero = startState;
        zero.charges = 0;
        if (directional >= 0) {
            zero.arrows = (zero.arrows & ~(3u << (2 * directional))) |
                          (static_cast<std::uint32_t>(angle) << (2 * directional));
            transition.directional = directional;
        }
        State full = zero;
        full.charges = all;
        const State fromZero = pushed(zero);
        if (directional >= 0) {
            // The next angle comes from the zero probe alone; the random checks below reject a
            // block whose turn depends on the charges.
            transition.nextAngle = static_cast<int>((fromZero.arrows >> (2 * directional)) & 3u);
        }

        if (type != BlockType::Special) {
            // The all-zero probe gives constant, and a bit that differs between the zero and
            // all-ones results follows its input: zero → 0b001 and full → 0b111 give constant
            // 0b001 and keep 0b110.
            transition.constant = fromZero.charges;
            transition.keep = fromZero.charges ^ pushed(full).charges;
        } else {
            // Each charge goes where the rules send it when it is alone on the board.
            transition.routed = true;
            transition.keep = all;
            int routes = 0;
            // An unchanged charge stays kept, a vanished one is dropped, and one moved to a single
            // other block becomes a route; a result with several bits or a fifth route throws.
            for (int i = 0; i < normals; ++i) {
                State single = zero;
                single.charges = bit(i);
                const Charges result = pushed(single).charges;
                if (result == bit(i)) {
                    continue;
                }
                transition.keep &= ~bit(i);
                if (result == 0) {
                    continue; // lost
                }
                if (chargeCount(result) != 1 || routes == 4) {
                    throw std::logic_error("a Special push that the search cannot express");
                }
                transition.routeFrom[routes] = static_cast<std::int8_t>(i);
                transition.routeTo[routes] = static_cast<std::int8_t>(lowestBit(result));
                ++routes;
            }
        }
        // The most charges an unrouted push sets from an empty board, kept as the largest over all
        // blocks and angles; routed pushes count as none.
        gainBound = std::max(gainBound, transition.routed ? 0 : chargeCount(transition.constant));

        // 48 random states per angle are compared with the rules; a mismatch means neither model
        // fits this block.
        for (int check = 0; check < 48; ++check) {
            const State from = randomState(angle);
            State to;
            push(from, block, to);
            if (to != pushed(from)) {
                throw std::logic_error("a push that the compiled level gets wrong at (" +
                                       std::to_string(cell.column) + ", " +
                                       std::to_string(cell.row) + ")");
            }
        }
    }
}

} // namespace levels
