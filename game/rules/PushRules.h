#pragma once

#include "game/rules/BlockType.h"

#include <array>
#include <concepts>
#include <utility>

// The push rules, written once for every board that holds blocks: the pure Board of
// the rules library (tools, tests, the turn model) and the game's grid of Block
// sprites, which animate what the rules decide. Neither keeps a copy of the rules.
//
// Coordinates: a block's row grows downwards and its column to the right, so row - 1
// is the cell above on screen. Arrow angles grow clockwise: 0 points up, 90 right.
//
// A grid tells the rules what lies where and hears every change they make. `Handle`
// is a nullable pointer-like reference to a block; `blockAt` gives a null handle for a
// hole or a cell off the grid.
template <class Grid>
concept PushGrid = requires(Grid& grid, typename Grid::Handle block, int column, int row,
                            int state) {
    { grid.blockAt(column, row) } -> std::same_as<typename Grid::Handle>;
    { grid.typeOf(block) } -> std::same_as<BlockType>;
    { grid.stateOf(block) } -> std::convertible_to<int>;
    { grid.columnOf(block) } -> std::convertible_to<int>;
    { grid.rowOf(block) } -> std::convertible_to<int>;
    // Directional: the way the arrow turns; Special: the way the charges turn.
    { grid.rotationOf(block) } -> std::convertible_to<float>;
    // The rules' state change. A Normal block ignores a change to its current state.
    grid.setState(block, state);
    grid.setPreviousState(block, state);
    // A Square or Special block was pushed: its icon effect is due after the turn.
    grid.markTransition(block);
    // Every push, before anything else, also a bomb that already went off during this
    // push and is reached again (the block sounds are queued here).
    grid.beginPush(block);
    // A push that acts: the pushed block and every bomb the chain sets off.
    grid.countPush(block);
};

namespace detail {

// Up to 16 targets of one push, in the order the rules visit them.
template <class Handle>
using PushTargets = std::array<Handle, 16>;

// The cell an arrow at angle (0, 90, 180 or 270) points at, as a step from the block.
constexpr std::pair<int, int> arrowStep(int angle) {
    switch (angle) {
    case 90:
        return {1, 0};
    case 180:
        return {0, 1};
    case 270:
        return {-1, 0};
    default:
        return {0, -1};
    }
}

// The angle after one turn: +90 unless the direction is negative.
constexpr int turnArrow(int angle, float direction) {
    int turned = angle + (direction < 0.0f ? -90 : 90);
    if (turned < 0) {
        turned = 270;
    } else if (turned > 359) {
        turned = 0;
    }
    return turned;
}

} // namespace detail

// Pushes one block and lets it act on the others (the chain reaction of bombs
// included). The caller has reset every bomb to 0 since the last push, so that each
// bomb goes off at most once per push. No allocation.
template <PushGrid Grid>
void applyPush(Grid& grid, typename Grid::Handle block) {
    using Handle = typename Grid::Handle;
    grid.beginPush(block);

    const BlockType type = grid.typeOf(block);
    if (type == BlockType::Explosive) {
        if (grid.stateOf(block) != 0) {
            return; // it already went off during this push
        }
        grid.setState(block, 1);
    } else if (type == BlockType::Normal) {
        grid.setState(block, 0); // a pushed Normal block always ends discharged
    }
    grid.countPush(block);

    const int column = grid.columnOf(block);
    const int row = grid.rowOf(block);
    detail::PushTargets<Handle> targets{};
    int count = 0;

    if (type == BlockType::Directional) {
        const int angle = grid.stateOf(block);
        const auto [dx, dy] = detail::arrowStep(angle);
        targets[count++] = grid.blockAt(column + dx, row + dy);
        grid.setState(block, detail::turnArrow(angle, grid.rotationOf(block)));
        grid.setPreviousState(block, angle);
    } else {
        const int reach = type == BlockType::Explosive ? 2 : 1;
        for (int d = 1; d <= reach; ++d) {
            targets[count++] = grid.blockAt(column, row - d); // above
            targets[count++] = grid.blockAt(column + d, row); // right
            targets[count++] = grid.blockAt(column, row + d); // below
            targets[count++] = grid.blockAt(column - d, row); // left
        }
        if (type == BlockType::Square) {
            targets[count++] = grid.blockAt(column + 1, row + 1);
            targets[count++] = grid.blockAt(column + 1, row - 1);
            targets[count++] = grid.blockAt(column - 1, row - 1);
            targets[count++] = grid.blockAt(column - 1, row + 1);
            grid.markTransition(block);
        }
    }

    if (type == BlockType::Special) {
        // Charges move above -> right -> below -> left -> above with a positive
        // direction, the other way otherwise (0 included). A charge moving onto a hole
        // or a block without charge is lost; such a cell passes on 0.
        std::array<int, 4> values{};
        for (int i = 0; i < 4; ++i) {
            const Handle target = targets[i];
            values[i] = target && grid.typeOf(target) == BlockType::Normal
                            ? static_cast<int>(grid.stateOf(target))
                            : 0;
        }
        const bool clockwise = grid.rotationOf(block) > 0.0f;
        for (int i = 0; i < 4; ++i) {
            const Handle target = targets[i];
            if (target && grid.typeOf(target) == BlockType::Normal) {
                grid.setState(target, clockwise ? values[(i + 3) % 4] : values[(i + 1) % 4]);
            }
        }
        grid.markTransition(block);
        return;
    }

    // Bombs go to the back, so every other target is handled first and a Normal block
    // that is both toggled and reached by a blast ends discharged. The first bomb found
    // ends in the last slot.
    int back = static_cast<int>(targets.size()) - 1;
    for (int i = 0; i < back; ++i) {
        if (targets[i] && grid.typeOf(targets[i]) == BlockType::Explosive) {
            std::swap(targets[i], targets[back]);
            --back;
        }
    }
    for (const Handle target : targets) {
        if (!target) {
            continue;
        }
        switch (grid.typeOf(target)) {
        case BlockType::Explosive:
            applyPush(grid, target);
            break;
        case BlockType::Normal:
            grid.setState(target, type == BlockType::Explosive
                                      ? 0
                                      : 1 - static_cast<int>(grid.stateOf(target)));
            break;
        default:
            break; // other kinds never change when acted on
        }
    }
}
