#pragma once

#include <array>
#include <cstdint>
#include <string>

class Stats;

// The texts of the stats pages, worked out from the progress record alone so that they
// can be checked without a window. Every number that picks a level name is checked
// first: a record level outside 1 to 100 (only an edited progress file gets there)
// shows as no record, "-". Main thread.

// Completion in thousandths as a percentage with at most one decimal: 125 gives
// "12.5%", 120 "12%", 5 "0.5%", 1000 "100%".
[[nodiscard]] std::string completionText(int thousandths);

// "Name (h:mm:ss)" for the level the record's longest time was spent on; "-" when the
// record names no level.
[[nodiscard]] std::string longestLevelText(const Stats& stats,
                                           const std::array<std::string, 100>& levelNames);

// "Name (nx)" for the level that needed the most attempts in a row; "-" when the
// record names no level or counts no repetition.
[[nodiscard]] std::string mostRepeatedLevelText(const Stats& stats,
                                                const std::array<std::string, 100>& levelNames);

// The collectables found: the set bits among the ten low bits of the mask.
[[nodiscard]] int foundCollectables(std::uint32_t collectables);

// The stickers no longer locked: new and seen ones both count.
[[nodiscard]] int unlockedStickers(const std::array<std::int32_t, 100>& stickers);

// The value texts of the first two pages, row by row.
struct StatsValues {
    // completion, time played, time in the album, longest level, most repeated level
    std::array<std::string, 5> firstPage;
    // artifacts "n / 10", memories "n / 100", blocks charged, discharged, orbs emitted
    std::array<std::string, 5> secondPage;
};
[[nodiscard]] StatsValues statsValues(const Stats& stats,
                                      const std::array<std::string, 100>& levelNames);

// One slot of the third page's block grid, left to right and top to bottom:
//
//   0 plain        1 ghost
//   2 square       3 directional
//   4 explosive    5 special
struct BlockSlot {
    int kind;            // index into Stats::blocksUsed
    const char* picture; // sprite-sheet frame of the block
    const char* icon;    // drawn on the block once it was used; null for none
};
inline constexpr std::array<BlockSlot, 6> blockSlots{{
    {0, "#Block.png", nullptr},
    {3, "#Ghost.png", nullptr},
    {5, "#Block.png", "#Square.png"},
    {1, "#Block.png", "#Directional.png"},
    {2, "#Block.png", "#Explosive.png"},
    {4, "#Block.png", "#Special.png"},
}};

// The count under a slot: the number, or "-" for a kind never used.
[[nodiscard]] std::string blockCountText(std::uint32_t count);
