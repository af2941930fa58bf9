/*
 * These tests check the menu's pure rules by calling them directly with plain values, with no core
 * or scene. findReturnPoint turns a marker text, a credits flag and the last level into a page, a
 * page number and a row. formatTime writes a second count as a clock. prepareContinue picks and
 * records the level Continue starts. pickRandomLevel draws an unlocked first-chapter level.
 * stagePageOf and stageRowOf place a level in the level lists, and anyLevelIs searches a clamped
 * range of level states.
 */
#include "game/menus/menu/MenuRules.h"

#include "game/shell/Stats.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One row of the marker table: the marker text, whether the menu is entered from the credits, the
// last level played, and the point expected, where a row of -1 means the case names no row.
struct MarkerCase {
    const char* marker;
    bool fromCredits;
    int last;
    ReturnPoint expected;
};

class ReturnMarkerTest : public testing::TestWithParam<MarkerCase> {};

TEST_P(ReturnMarkerTest, OpensThePageAndRowOfItsMarker) {
    const MarkerCase& c = GetParam();
    // The message names the marker and last level, since many rows share a marker.
    EXPECT_EQ(findReturnPoint(c.marker, c.fromCredits, c.last), c.expected)
        << "marker \"" << c.marker << "\", last " << c.last;
}

// Worked rows: marker "1" with last 15 gives level page (15 - 1) / 10 = 1, row (15 - 1) % 10 = 4.
// The page comes from last, not from the marker's digit, as "play" with last 21 shows. The same
// marker "4" with last -1, 0 or 101 falls back to the main page.
INSTANTIATE_TEST_SUITE_P(
    Markers, ReturnMarkerTest,
    testing::Values(MarkerCase{"Start", false, 5, {MenuPage::Title, 0, -1}},
                    MarkerCase{"", false, 5, {MenuPage::Main, 0, -1}},
                    MarkerCase{"Play", false, 5, {MenuPage::Play, 0, 5}},
                    MarkerCase{"Stage 0", false, 5, {MenuPage::Play, 0, 0}},
                    MarkerCase{"Stage 3", false, 5, {MenuPage::Play, 0, 3}},
                    MarkerCase{"Extras", true, 5, {MenuPage::Extras, 0, 0}},
                    MarkerCase{"Extras", false, 5, {MenuPage::Extras, 0, 1}},
                    MarkerCase{"Video", false, 5, {MenuPage::Video, 0, 9}},
                    MarkerCase{"Demo", false, 5, {MenuPage::Demo, 0, -1}},
                    // A level page: the page and row of the last level played.
                    MarkerCase{"1", false, 15, {MenuPage::Stage, 1, 4}},
                    MarkerCase{"0", false, 1, {MenuPage::Stage, 0, 0}},
                    MarkerCase{"3", false, 40, {MenuPage::Stage, 3, 9}},
                    MarkerCase{"9", false, 100, {MenuPage::Stage, 9, 9}},
                    // Whole texts only, except the "Stage" prefix.
                    MarkerCase{"play", false, 21, {MenuPage::Stage, 2, 0}},
                    // Values an edited file or marker could bring: never out of range.
                    MarkerCase{"Stage", false, 5, {MenuPage::Play, 0, -1}},
                    MarkerCase{"Stage 7", false, 5, {MenuPage::Play, 0, -1}},
                    MarkerCase{"Stage x", false, 5, {MenuPage::Play, 0, -1}},
                    MarkerCase{"4", false, -1, {MenuPage::Main, 0, -1}},
                    MarkerCase{"4", false, 0, {MenuPage::Main, 0, -1}},
                    MarkerCase{"4", false, 101, {MenuPage::Main, 0, -1}}));

// The last case is the largest unsigned value: 4294967295 s is 1193046 h (4294965600 s) plus 1695
// s, which is 28 min 15 s.
TEST(FormatTimeTest, WritesHoursUnpaddedAndMinutesAndSecondsInTwoDigits) {
    const std::pair<unsigned int, const char*> cases[] = {
        {0, "0:00:00"},    {59, "0:00:59"},       {60, "0:01:00"},
        {3725, "1:02:05"}, {360000, "100:00:00"}, {4294967295U, "1193046:28:15"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(formatTime(seconds), text) << seconds;
    }
}

// Only a last level from 1 to 20 is kept; 21, 35, 0 and -1 all start level 1, and the record's
// last is rewritten to match.
TEST(ContinueTest, StartsTheLastLevelOfTheFirstChapterAndLevelOneOtherwise) {
    const std::pair<int, int> cases[] = {{7, 7}, {20, 20}, {35, 1}, {21, 1}, {-1, 1}, {0, 1}};
    for (const auto& [last, started] : cases) {
        Stats stats;
        stats.levels[0] = Stats::levelStarted;
        stats.last = last;
        EXPECT_EQ(prepareContinue(stats), started) << last;
        EXPECT_EQ(stats.last, started) << "the record keeps the level that starts";
    }
}

// The flag needs the ending bit of chapters[4] and at least one level among the first 20 without
// its star; levels[19] solved without a star is enough to set it.
TEST(ContinueTest, AsksForTheStarLevelOnceTheLastEndingWasSeenAndAStarIsMissing) {
    Stats stats;
    stats.last = 3;
    stats.levels.fill(Stats::levelSolvedWithStar);
    stats.chapters[4] = Stats::chapterEndingSeen;
    // The started level is discarded; only the flag is under test here.
    static_cast<void>(prepareContinue(stats));
    EXPECT_FALSE(stats.playStarLevel) << "every star of the first chapter collected";

    stats.levels[19] = Stats::levelSolved;
    static_cast<void>(prepareContinue(stats));
    EXPECT_TRUE(stats.playStarLevel);

    Stats unseen;
    unseen.levels[0] = Stats::levelSolved;
    unseen.chapters[4] = Stats::chapterIntroSeen;
    static_cast<void>(prepareContinue(unseen));
    EXPECT_FALSE(unseen.playStarLevel) << "only the ending bit counts";
}

// Indices 0, 3, ..., 18 are unlocked and the picks are 1, 4, ..., 19, so the result is one-based.
// 400 draws from a fixed seed are enough for each of the 7 to turn up.
TEST(RandomLevelTest, PicksOnlyUnlockedLevelsOfTheFirstChapter) {
    std::array<std::int32_t, 100> levels{};
    levels.fill(Stats::levelSolved); // the later chapters never take part
    for (int i = 0; i < 20; ++i) {
        levels[static_cast<std::size_t>(i)] =
            i % 3 == 0 ? Stats::levelUnlocked : Stats::levelLocked;
    }
    std::mt19937 generator(5);
    std::set<int> picked;
    for (int draw = 0; draw < 400; ++draw) {
        const std::optional<int> level = pickRandomLevel(levels, generator);
        ASSERT_TRUE(level.has_value());
        picked.insert(*level);
    }
    EXPECT_EQ(picked, (std::set<int>{1, 4, 7, 10, 13, 16, 19}));
}

// The generator is compared with its copy, so this fails if any number is drawn before giving up.
TEST(RandomLevelTest, GivesUpAtOnceWhenNoLevelOfTheFirstChapterIsUnlocked) {
    std::array<std::int32_t, 100> levels{};
    levels.fill(Stats::levelSolved);
    for (int i = 0; i < 20; ++i) {
        levels[static_cast<std::size_t>(i)] = Stats::levelLocked;
    }
    std::mt19937 generator(5);
    const std::mt19937 before = generator;
    EXPECT_FALSE(pickRandomLevel(levels, generator).has_value());
    EXPECT_EQ(generator, before) << "nothing was drawn";
}

// For example level 55 sits on page (55 - 1) / 10 = 5, row (55 - 1) % 10 = 4.
TEST(StagePageTest, NamesTheLevelListAndRowOfEachLevel) {
    const std::array<int, 3> cases[] = {{1, 0, 0},  {10, 0, 9}, {11, 1, 0}, {20, 1, 9},
                                        {21, 2, 0}, {55, 5, 4}, {100, 9, 9}};
    for (const auto& [level, page, row] : cases) {
        EXPECT_EQ(stagePageOf(level), page) << level;
        EXPECT_EQ(stageRowOf(level), row) << level;
    }
}

// Both ends are inclusive: index 20 is found with an end of 20 but not 19. Ends past 99 or below 0
// are clamped rather than read out of bounds.
TEST(AnyLevelIsTest, LooksOnlyInsideTheRangeAndClampsIt) {
    std::array<std::int32_t, 100> levels{};
    levels[20] = Stats::levelUnlocked;
    EXPECT_TRUE(anyLevelIs(levels, 0, 20, Stats::levelUnlocked));
    EXPECT_FALSE(anyLevelIs(levels, 0, 19, Stats::levelUnlocked));
    EXPECT_FALSE(anyLevelIs(levels, 90, 140, Stats::levelUnlocked));
    EXPECT_TRUE(anyLevelIs(levels, -5, 25, Stats::levelUnlocked));
}

} // namespace
