#pragma once

#include <array>

// The rules of the menu's tutorials list, apart from the scene so that they can be
// checked on their own. Main thread.
namespace tutorialList {

// Entries on the list: one per tutorial kind, in the order of TutorialType.
inline constexpr int entryCount = 6;
// Only the first three tutorials can be replayed from the menu.
inline constexpr int replayableCount = 3;
// Seconds after the menu was made or a tutorial ended during which the list's entries
// do nothing: the key that dismissed the tutorial's last tooltip must not start another.
inline constexpr float selectGuard = 1.5f;

// Whether entry i opens its tutorial: one of the replayable kinds that the game has
// already shown (seen is the progress record's flags, by kind). False outside 0 to 5.
[[nodiscard]] constexpr bool isReplayable(const std::array<bool, entryCount>& seen, int i) {
    return i >= 0 && i < replayableCount && seen[static_cast<std::size_t>(i)];
}

// Whether a selection, elapsed seconds after the guard's timer last started, may start
// a tutorial.
[[nodiscard]] constexpr bool mayStart(float elapsed) {
    return elapsed >= selectGuard;
}

} // namespace tutorialList
