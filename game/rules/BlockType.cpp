/*
 * Maps each block kind to its English name, with "Unknown" for any value outside the six
 * enumerators.
 */
#include "game/rules/BlockType.h"

std::string_view toName(BlockType type) {
    switch (type) {
    case BlockType::Normal:
        return "Normal";
    case BlockType::Directional:
        return "Directional";
    case BlockType::Explosive:
        return "Explosive";
    case BlockType::Ghost:
        return "Ghost";
    case BlockType::Special:
        return "Special";
    case BlockType::Square:
        return "Square";
    }
    return "Unknown";
}
