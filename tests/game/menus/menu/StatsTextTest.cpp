// The value texts of the stats pages from prepared progress records.
#include "game/menus/menu/StatsText.h"

#include "game/shell/Stats.h"
#include "game/shell/Texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const std::array<std::string, 100>& levelNames() {
    // The Texts is loaded once, on the first call, and the same level names serve every test after
    // that.
    static const Texts texts = [] {
        Texts loaded;
        loaded.load(nullptr, 0);
        return loaded;
    }();
    return texts.levelNames;
}

TEST(StatsTextTest, AFreshRecordShowsNothingDoneYet) {
    const Stats fresh;
    const StatsValues values = statsValues(fresh, levelNames());
    // A fresh record shows 0% completion, zero times, and "-" for the two level rows because no
    // level is recorded.
    EXPECT_EQ(values.firstPage, (std::array<std::string, 5>{"0%", "0:00:00", "0:00:00", "-", "-"}));
    // Artifacts count out of 10 and memories out of 100; the three block counters start at zero.
    EXPECT_EQ(values.secondPage, (std::array<std::string, 5>{"0 / 10", "0 / 100", "0", "0", "0"}));
    for (const BlockSlot& slot : blockSlots) {
        // A zero count shows "-", so every grid slot of a fresh record is empty.
        EXPECT_EQ(blockCountText(fresh.blocksUsed[static_cast<std::size_t>(slot.kind)]), "-");
    }
}

TEST(StatsTextTest, CompletionShowsOneDecimalOnlyWhenThereIsOne) {
    const struct {
        int thousandths;
        const char* text;
    } cases[] = {{0, "0%"},      {5, "0.5%"},    {10, "1%"},    {120, "12%"},
                 {125, "12.5%"}, {999, "99.9%"}, {1000, "100%"}};
    for (const auto& [thousandths, text] : cases) {
        EXPECT_EQ(completionText(thousandths), text) << thousandths;
    }
}

// Each case changes a fresh record; the row of the first two pages it shows in.
TEST(StatsTextTest, RowsFromPreparedRecords) {
    const struct {
        const char* name;
        std::function<void(Stats&)> prepare;
        int page; // 1 or 2
        int row;  // 0 to 4
        const char* text;
    } cases[] = {
        {"all solved with stars and every artifact",
         [](Stats& s) {
             // Every level solved with its star plus all ten artifact bits is what the expected
             // 100% needs.
             s.levels.fill(Stats::levelSolvedWithStar);
             s.collectables = 0x3FF;
         },
         1, 0, "100%"},
        {"one level solved", [](Stats& s) { s.levels[4] = Stats::levelSolved; }, 1, 0, "0.6%"},
        {"time played", [](Stats& s) { s.time = 3725; }, 1, 1, "1:02:05"},
        {"time in the album", [](Stats& s) { s.albumTime = 59; }, 1, 2, "0:00:59"},
        {"longest level",
         [](Stats& s) {
             // 754 seconds is 12 minutes and 34 seconds, and the fourth value picks level 2 by its
             // 1-based number.
             s.record = {0, 0, 754, 2};
         },
         1, 3, "Seahorse (0:12:34)"},
        {"longest level whose name breaks in two",
         [](Stats& s) {
             s.record = {0, 0, 60, 47};
         },
         1, 3, "Ancient Ruins (0:01:00)"},
        {"longest level at no time",
         [](Stats& s) {
             // Level 100 is the last valid number and still shows with a zero time. Level 0 or
             // anything above 100 shows "-".
             s.record = {0, 0, 0, 100};
         },
         1, 3, "Prophecy (0:00:00)"},
        {"longest level without a level",
         [](Stats& s) {
             s.record = {0, 0, 99, 0};
         },
         1, 3, "-"},
        {"longest level past the last",
         [](Stats& s) {
             s.record = {0, 0, 99, 101};
         },
         1, 3, "-"},
        {"longest level far past the last",
         [](Stats& s) {
             // A value far beyond int range must still fall back to "-" rather than index the 100
             // names.
             s.record = {0, 0, 99, 4000000000u};
         },
         1, 3, "-"},
        {"most repeated level",
         [](Stats& s) {
             s.record = {7, 1, 0, 0};
         },
         1, 4, "Voyage (7x)"},
        {"most repeated level with no repetition",
         [](Stats& s) {
             // A valid level with a count of zero still shows "-".
             s.record = {0, 5, 0, 0};
         },
         1, 4, "-"},
        {"most repeated level without a level",
         [](Stats& s) {
             s.record = {3, 0, 0, 0};
         },
         1, 4, "-"},
        {"most repeated level past the last",
         [](Stats& s) {
             s.record = {3, 101, 0, 0};
         },
         1, 4, "-"},
        {"artifacts: only the ten low bits count", [](Stats& s) { s.collectables = 0xFFFFFC05u; },
         2, 0, "2 / 10"},
        {"memories: new and seen count, locked does not",
         [](Stats& s) {
             s.stickers[0] = Stats::stickerNew;
             s.stickers[1] = Stats::stickerSeen;
             // Index 99 is the last of the 100 stickers; the remaining stickers stay locked and
             // are not counted.
             s.stickers[99] = Stats::stickerNew;
         },
         2, 1, "3 / 100"},
        {"blocks charged", [](Stats& s) { s.blocksColored = 4294967295u; }, 2, 2, "4294967295"},
        {"blocks discharged", [](Stats& s) { s.blocksDecolored = 12; }, 2, 3, "12"},
        {"orbs emitted", [](Stats& s) { s.particles = 1000000; }, 2, 4, "1000000"},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh record, so one case's changes cannot leak into the next.
        Stats stats;
        c.prepare(stats);
        const StatsValues values = statsValues(stats, levelNames());
        const auto& page = c.page == 1 ? values.firstPage : values.secondPage;
        EXPECT_EQ(page[static_cast<std::size_t>(c.row)], c.text) << c.name;
    }
}

TEST(StatsTextTest, TheGridShowsEachKindOnceWithItsCount) {
    std::array<bool, 6> kinds{};
    for (const BlockSlot& slot : blockSlots) {
        // ASSERT stops the test before an out-of-range kind could index the six flags.
        ASSERT_TRUE(slot.kind >= 0 && slot.kind < 6);
        // A flag already set means the grid lists that kind twice.
        EXPECT_FALSE(kinds[static_cast<std::size_t>(slot.kind)]) << slot.kind;
        kinds[static_cast<std::size_t>(slot.kind)] = true;
    }
    EXPECT_EQ(blockCountText(0), "-");
    EXPECT_EQ(blockCountText(1), "1");
    EXPECT_EQ(blockCountText(4000000000u), "4000000000");
}

} // namespace
