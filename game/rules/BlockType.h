#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The six kinds of block. The value is the digit that ends a block line of a level
// file and the index into GameData::pushCounts and Stats::blocksUsed.
//
// | kind        | when pushed                                         | when a neighbour acts on it
// |
// |-------------|-----------------------------------------------------|--------------------------------|
// | Normal      | discharges itself, toggles its four neighbours      | toggled (a bomb discharges
// it) | | Directional | toggles the block its arrow points at, then turns   | never changed | |
// Explosive   | discharges Normal blocks up to two cells away in    | set off (chain reaction) | |
// | the four directions and sets off the bombs there    |                                | | Ghost
// | toggles its four neighbours                         | never changed                  | |
// Special     | passes its four neighbours' charges on by one place | never changed | | Square |
// toggles all eight surrounding blocks                | never changed                  |
//
// Only Normal blocks carry a charge.
enum class BlockType : std::uint8_t {
    Normal = 0,
    Directional = 1,
    Explosive = 2,
    Ghost = 3,
    Special = 4,
    Square = 5,
};

inline constexpr int blockTypeCount = 6;

[[nodiscard]] constexpr int toIndex(BlockType type) {
    return static_cast<int>(type);
}

// The kind for a level file's digit character, or nothing for any other character.
[[nodiscard]] constexpr std::optional<BlockType> blockTypeFromDigit(char digit) {
    if (digit < '0' || digit > '5') {
        return std::nullopt;
    }
    return static_cast<BlockType>(digit - '0');
}

[[nodiscard]] constexpr char toDigit(BlockType type) {
    return static_cast<char>('0' + toIndex(type));
}

// The kind's English name, for messages and tools.
[[nodiscard]] std::string_view toName(BlockType type);
