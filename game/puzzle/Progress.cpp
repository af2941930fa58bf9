/*
 * Updates saved progress when a level is solved: its state, star stickers, skip tokens, and the
 * unlocking of the next level and the next chapter. recordSolve returns a bit set of the rewards
 * it granted. recordSolveRecords keeps the most-failures and longest-time records.
 */
#include "game/puzzle/Progress.h"

#include "game/shell/Stats.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

constexpr int levelsPerChapter = 20;
// Either of these opens the next chapter before its first level is reached.
constexpr int solvedToUnlock = 15;
constexpr int starsToUnlock = 12;

bool isSolved(int state) {
    return state == Stats::levelSolved || state == Stats::levelSolvedWithStar;
}

std::int32_t& stateOf(Stats& stats, int level) {
    return stats.levels[static_cast<std::size_t>(level - 1)];
}

} // namespace

int recordSolve(Stats& stats, int level, bool starCollected) {
    if (level < 1 || level > Stats::levelCount) {
        return 0;
    }
    int rewards = 0;
    std::int32_t& state = stateOf(stats, level);

    // A token comes with the first solve of a chapter's last level, except the game's last level.
    // Solving level 20 for the first time gives one.
    if (level < Stats::levelCount && level % levelsPerChapter == 0 && !isSolved(state)) {
        // An edited progress file may hold any count; the tokens stop at the largest.
        if (stats.skips < std::numeric_limits<std::int32_t>::max()) {
            ++stats.skips;
        }
        rewards |= skipGranted;
    }

    if (starCollected) {
        state = Stats::levelSolvedWithStar;
        std::int32_t& sticker = stats.stickers[static_cast<std::size_t>(level - 1)];
        if (sticker == Stats::stickerLocked) {
            // Only one sticker is new at a time, so an earlier new one becomes seen.
            for (std::int32_t& other : stats.stickers) {
                if (other == Stats::stickerNew) {
                    other = Stats::stickerSeen;
                }
            }
            sticker = Stats::stickerNew;
            rewards |= stickerUnlocked;
        }
    } else if (state != Stats::levelSolvedWithStar) {
        state = Stats::levelSolved;
    }

    if (level < Stats::levelCount) {
        stats.last = level + 1;
        std::int32_t& next = stateOf(stats, level + 1);
        if (next == Stats::levelLocked) {
            next = Stats::levelUnlocked;
        }
    }

    const int chapter = (level - 1) / levelsPerChapter;
    // The last chapter has no next chapter to open. For chapter 0, 15 solved levels or 12 star
    // solves unlock level 21.
    if (chapter < Stats::chapterCount - 1) {
        int solved = 0;
        int stars = 0;
        for (int n = chapter * levelsPerChapter + 1; n <= (chapter + 1) * levelsPerChapter; ++n) {
            const std::int32_t s = stateOf(stats, n);
            solved += isSolved(s) ? 1 : 0;
            stars += s == Stats::levelSolvedWithStar ? 1 : 0;
        }
        std::int32_t& firstOfNext = stateOf(stats, (chapter + 1) * levelsPerChapter + 1);
        if (firstOfNext == Stats::levelLocked &&
            (stars >= starsToUnlock || solved >= solvedToUnlock)) {
            firstOfNext = Stats::levelUnlocked;
            rewards |= chapterUnlocked;
        }
    }
    return rewards;
}

void recordSolveRecords(Stats& stats, int level, int failures, float levelTime) {
    // Ties also replace the record, so the latest level with the most failures is kept. Negative
    // counts are ignored.
    if (failures >= 0 && stats.record.repetitions <= static_cast<std::uint32_t>(failures)) {
        stats.record.repetitions = static_cast<std::uint32_t>(failures);
        stats.record.repetitionsLevel = static_cast<std::uint32_t>(level);
    }
    // The time is compared with the stored whole value, so 61.7 beats a stored 61 and is stored as
    // 61.
    if (levelTime >= static_cast<float>(stats.record.time)) {
        stats.record.time = static_cast<std::uint32_t>(levelTime);
        stats.record.timeLevel = static_cast<std::uint32_t>(level);
    }
}
