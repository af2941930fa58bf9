#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

class Stats;

// The menu's decisions that depend only on the progress record and the return-to
// marker, apart from the scene so that they can be checked on their own. Every value
// read from the progress file is range-checked here before it becomes a row or a page
// index, so that a hand-edited file can neither index out of bounds nor start a level
// outside 1 to 100. Main thread.

// The pages a menu scene can open first.
enum class MenuPage {
    Title,  // no page: the title screen
    Main,   // the main menu
    Play,   // the chapter list
    Extras, // the extras page
    Video,  // the video options, shown at once
    Demo,   // the demo edition's closing screen
    Stage,  // one of the ten level pages
};

// Where a menu scene opens: the page, the level page for Stage (0 to 9), and the row
// that gets the cursor (-1: the first enabled row).
struct ReturnPoint {
    MenuPage page = MenuPage::Main;
    int stage = 0;
    int row = -1;

    bool operator==(const ReturnPoint&) const = default;
};

// The page a return-to marker names:
//
//   "Start"            the title screen
//   ""                 the main menu
//   "Play"             the chapter list, on its Random Level row (5)
//   "Stage c..."       the chapter list, on chapter row c (the seventh character)
//   "Extras"           the extras page, on Credits (0) after the credits, else Intro (1)
//   "Video", "Demo"    those pages
//   anything else      the level page holding `last`, on its row
//
// Mends: a "Stage" marker without a chapter digit 0 to 4 puts the cursor on the first
// enabled row; a level-page marker with `last` outside 1 to 100 opens the main menu.
[[nodiscard]] ReturnPoint findReturnPoint(const std::string& marker, bool fromCredits, int last);

// The level page (0 to 9) and the row (0 to 9) of a level (1 to 100).
[[nodiscard]] int stagePageOf(int level);
[[nodiscard]] int stageRowOf(int level);

// The level the main menu's Continue row starts, after the row's checks on the record:
// playStarLevel is set once the last chapter's ending was seen while a level of the
// first chapter lacks its star, and a last level above 20 (or, mended, below 1) is
// replaced by 1 in the record.
int prepareContinue(Stats& stats);

// Random Level: draws generator() mod 20 until a level of the first chapter is
// unlocked and returns that level (1 to 20). Mend: when none of them is unlocked (only
// an edited file gets there), nothing is drawn and nothing returned, instead of drawing
// for ever.
[[nodiscard]] std::optional<int> pickRandomLevel(const std::array<std::int32_t, 100>& levels,
                                                 std::mt19937& generator);

// Whether any of levels[first .. last] (0-based, both included) has the state.
[[nodiscard]] bool anyLevelIs(const std::array<std::int32_t, 100>& levels, int first, int last,
                              int state);

// Seconds as "h:mm:ss" (hours unpadded): 3725 gives "1:02:05", 360000 "100:00:00".
[[nodiscard]] std::string formatTime(unsigned int seconds);
