/*
 * Pure rules over the progress record and the return marker. findReturnPoint maps a marker to a
 * page and a row, with stagePageOf and stageRowOf placing a level on the ten level pages.
 * prepareContinue mends the record for the Continue row, and pickRandomLevel draws an unlocked
 * level of the first chapter. anyLevelIs and formatTime are small helpers for the pages.
 */
#include "game/menus/menu/MenuRules.h"

#include "game/shell/Stats.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr int chapterLength = 20;
constexpr int pageLength = 10;

bool isLevel(int level) {
    return level >= 1 && level <= Stats::levelCount;
}

} // namespace

ReturnPoint findReturnPoint(const std::string& marker, bool fromCredits, int last) {
    if (marker == "Start") {
        return {MenuPage::Title, 0, -1};
    }
    if (marker.empty()) {
        return {MenuPage::Main, 0, -1};
    }
    if (marker == "Play") {
        return {MenuPage::Play, 0, 5};
    }
    if (marker.starts_with("Stage")) {
        // "Stage c": the chapter digit is the seventh character.
        const int chapter = marker.size() > 6 ? marker[6] - '0' : -1;
        return {MenuPage::Play, 0, chapter >= 0 && chapter < Stats::chapterCount ? chapter : -1};
    }
    if (marker == "Extras") {
        return {MenuPage::Extras, 0, fromCredits ? 0 : 1};
    }
    if (marker == "Video") {
        return {MenuPage::Video, 0, 9};
    }
    if (marker == "Demo") {
        return {MenuPage::Demo, 0, -1};
    }
    // last is read only when no marker matched above.
    if (!isLevel(last)) {
        return {MenuPage::Main, 0, -1};
    }
    return {MenuPage::Stage, stagePageOf(last), stageRowOf(last)};
}

int stagePageOf(int level) {
    const int index = std::clamp(level, 1, Stats::levelCount) - 1;
    // Level 47: its index 46 lies in chapter 2, giving pages 4 and 5, and its offset 6 in the
    // chapter keeps it on the first of them, page 4. Its row is 46 mod 10 = 6. Level 20 gives page
    // 1, row 9.
    return 2 * (index / chapterLength) + (index % chapterLength) / pageLength;
}

int stageRowOf(int level) {
    return (std::clamp(level, 1, Stats::levelCount) - 1) % pageLength;
}

int prepareContinue(Stats& stats) {
    const bool lastEndingSeen =
        (stats.chapters[Stats::chapterCount - 1] & Stats::chapterEndingSeen) != 0;
    // Only the first 20 levels are checked for their star.
    if (lastEndingSeen &&
        !std::all_of(stats.levels.begin(), stats.levels.begin() + chapterLength,
                     [](std::int32_t state) { return state == Stats::levelSolvedWithStar; })) {
        stats.playStarLevel = true;
    }
    // The reset is written into the record itself, not just returned.
    if (stats.last > chapterLength || stats.last < 1) {
        stats.last = 1;
    }
    return stats.last;
}

std::optional<int> pickRandomLevel(const std::array<std::int32_t, 100>& levels,
                                   std::mt19937& generator) {
    // This check guarantees that the loop below finds an unlocked level and ends.
    if (!std::any_of(levels.begin(), levels.begin() + chapterLength,
                     [](std::int32_t state) { return state != Stats::levelLocked; })) {
        return std::nullopt;
    }
    for (;;) {
        const auto index = static_cast<std::size_t>(generator() % chapterLength);
        if (levels[index] != Stats::levelLocked) {
            return static_cast<int>(index) + 1;
        }
    }
}

bool anyLevelIs(const std::array<std::int32_t, 100>& levels, int first, int last, int state) {
    first = std::max(first, 0);
    // Bounds outside the array are clamped, and first above last gives false.
    last = std::min(last, static_cast<int>(levels.size()) - 1);
    for (int i = first; i <= last; ++i) {
        if (levels[static_cast<std::size_t>(i)] == state) {
            return true;
        }
    }
    return false;
}

std::string formatTime(unsigned int seconds) {
    const unsigned int hours = seconds / 3600;
    const unsigned int minutes = (seconds / 60) % 60;
    const unsigned int secs = seconds % 60;
    return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
}
