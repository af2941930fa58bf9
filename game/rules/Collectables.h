#pragma once

#include <array>
#include <optional>

// A collectable hidden under a block: the level and the block's grid cell. The row's
// index in `collectables` is its bit in Stats::collectables.
struct CollectableEntry {
    int level = 0;
    int column = 0;
    int row = 0;
};

inline constexpr std::array<CollectableEntry, 10> collectables{{
    {27, 6, 6},
    {31, 4, 3},
    {39, 3, 2},
    {44, 0, 2},
    {71, 4, 7},
    {77, 6, 8},
    {86, 4, 3},
    {90, 0, 1},
    {97, 7, 2},
    {99, 0, 2},
}};

// The level's row of `collectables`, or null when the level has no collectable.
[[nodiscard]] constexpr const CollectableEntry* findCollectable(int level) {
    for (const CollectableEntry& entry : collectables) {
        if (entry.level == level) {
            return &entry;
        }
    }
    return nullptr;
}
