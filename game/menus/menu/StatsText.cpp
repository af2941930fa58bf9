/*
 * Turns a Stats record into the strings of the statistics pages. These are a completion
 * percentage, play times, the level names of the time and repetition records with their values,
 * and found/total counts. A record with no valid level, or a zero count, shows "-". statsValues
 * gathers five strings for each of the two pages.
 */
#include "game/menus/menu/StatsText.h"

#include "game/menus/menu/MenuRules.h"
#include "game/shell/Stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace {

constexpr int collectableCount = 10;

// The name of a level 1 to 100 on one line (some names carry a tab where they may
// break); empty for any other number.
std::string levelName(const std::array<std::string, 100>& names, std::uint32_t level) {
    // Levels 1 to 100 map to index level - 1. Level 0 or 101 gives an empty name, which the
    // callers show as "-".
    if (level < 1 || level > names.size()) {
        return {};
    }
    std::string name = names[level - 1];
    std::replace(name.begin(), name.end(), '\t', ' ');
    return name;
}

} // namespace

// The completion is kept in thousandths and shown to one decimal, with a whole percentage when the
// tenth is zero. 505 gives "50.5%" and 500 gives "50%".
std::string completionText(int thousandths) {
    if (thousandths % 10 == 0) {
        return fmt::format("{}%", thousandths / 10);
    }
    return fmt::format("{}.{}%", thousandths / 10, thousandths % 10);
}

std::string longestLevelText(const Stats& stats, const std::array<std::string, 100>& levelNames) {
    const std::string name = levelName(levelNames, stats.record.timeLevel);
    if (name.empty()) {
        return "-";
    }
    return fmt::format("{} ({})", name, formatTime(stats.record.time));
}

std::string mostRepeatedLevelText(const Stats& stats,
                                  const std::array<std::string, 100>& levelNames) {
    const std::string name = levelName(levelNames, stats.record.repetitionsLevel);
    if (name.empty() || stats.record.repetitions == 0) {
        return "-";
    }
    return fmt::format("{} ({}x)", name, stats.record.repetitions);
}

int foundCollectables(std::uint32_t collectables) {
    // Only the low ten bits count. Bits 0, 2 and 10 set give 2, because bit 10 is masked off.
    return std::popcount(collectables & ((1u << collectableCount) - 1u));
}

int unlockedStickers(const std::array<std::int32_t, 100>& stickers) {
    // Any sticker state other than stickerLocked counts as unlocked.
    return static_cast<int>(std::count_if(stickers.begin(), stickers.end(), [](std::int32_t state) {
        return state != Stats::stickerLocked;
    }));
}

StatsValues statsValues(const Stats& stats, const std::array<std::string, 100>& levelNames) {
    StatsValues values;
    values.firstPage = {completionText(stats.getCompletion()), formatTime(stats.time),
                        formatTime(stats.albumTime), longestLevelText(stats, levelNames),
                        mostRepeatedLevelText(stats, levelNames)};
    values.secondPage = {
        fmt::format("{} / {}", foundCollectables(stats.collectables), collectableCount),
        fmt::format("{} / {}", unlockedStickers(stats.stickers), Stats::levelCount),
        fmt::format("{}", stats.blocksColored), fmt::format("{}", stats.blocksDecolored),
        fmt::format("{}", stats.particles)};
    return values;
}

// A zero count shows "-" instead of "0".
std::string blockCountText(std::uint32_t count) {
    return count == 0 ? std::string("-") : fmt::format("{}", count);
}
