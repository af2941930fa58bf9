// What a solved level writes into the progress record: level states, stickers, the next
// level, skip tokens at chapter ends, the early unlock of the next chapter, and records.
#include "game/puzzle/Progress.h"

#include "game/shell/Stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

int& levelState(Stats& stats, int level) {
    return stats.levels[static_cast<std::size_t>(level - 1)];
}

TEST(ProgressTest, FirstSolveOpensTheNextLevelAndMakesItTheLastOne) {
    Stats stats;
    levelState(stats, 7) = Stats::levelStarted;
    EXPECT_EQ(recordSolve(stats, 7, false), 0);
    EXPECT_EQ(levelState(stats, 7), Stats::levelSolved);
    EXPECT_EQ(levelState(stats, 8), Stats::levelUnlocked);
    EXPECT_EQ(stats.last, 8);
    EXPECT_EQ(stats.skips, 1);

    // A started level stays as it is.
    levelState(stats, 9) = Stats::levelStarted;
    recordSolve(stats, 8, false);
    EXPECT_EQ(levelState(stats, 9), Stats::levelStarted);
}

TEST(ProgressTest, TheStarUnlocksTheStickerOnceAndOlderNewStickersBecomeSeen) {
    Stats stats;
    stats.stickers[2] = Stats::stickerNew;  // level 3's memory, not yet looked at
    stats.stickers[4] = Stats::stickerSeen; // level 5's
    EXPECT_EQ(recordSolve(stats, 6, true), stickerUnlocked);
    EXPECT_EQ(levelState(stats, 6), Stats::levelSolvedWithStar);
    EXPECT_EQ(stats.stickers[5], Stats::stickerNew);
    EXPECT_EQ(stats.stickers[2], Stats::stickerSeen);
    EXPECT_EQ(stats.stickers[4], Stats::stickerSeen);

    // Again with the star: the sticker is no longer locked, so nothing is unlocked.
    EXPECT_EQ(recordSolve(stats, 6, true), 0);
    EXPECT_EQ(stats.stickers[5], Stats::stickerNew);
    // Again without it: a level once solved with its star stays so.
    recordSolve(stats, 6, false);
    EXPECT_EQ(levelState(stats, 6), Stats::levelSolvedWithStar);
}

TEST(ProgressTest, ChapterEndsGrantASkipTokenOnTheFirstSolveOnly) {
    struct Case {
        int level;
        int stateBefore;
        bool granted;
    };
    const Case cases[] = {
        {20, Stats::levelStarted, true},
        {40, Stats::levelUnlocked, true},
        {80, Stats::levelStarted, true},
        {20, Stats::levelSolved, false},
        {60, Stats::levelSolvedWithStar, false},
        {100, Stats::levelStarted, false}, // the last level grants none
        {19, Stats::levelStarted, false},
    };
    for (const Case& c : cases) {
        Stats stats;
        levelState(stats, c.level) = c.stateBefore;
        const int rewards = recordSolve(stats, c.level, false);
        EXPECT_EQ((rewards & skipGranted) != 0, c.granted) << "level " << c.level;
        EXPECT_EQ(stats.skips, c.granted ? 2 : 1) << "level " << c.level;
    }
}

// A hand-edited file may hold the largest count the file format takes.
TEST(ProgressTest, SkipTokensStopAtTheLargestCount) {
    Stats stats;
    stats.skips = std::numeric_limits<std::int32_t>::max();
    levelState(stats, 20) = Stats::levelStarted;
    EXPECT_NE(recordSolve(stats, 20, false) & skipGranted, 0);
    EXPECT_EQ(stats.skips, std::numeric_limits<std::int32_t>::max());
}

TEST(ProgressTest, TheLastLevelLeavesTheLastLevelPlayedAlone) {
    Stats stats;
    stats.last = 100;
    recordSolve(stats, 100, false);
    EXPECT_EQ(stats.last, 100);
    EXPECT_EQ(levelState(stats, 100), Stats::levelSolved);
}

// Chapter 1 with `solved` levels solved, the first `stars` of them with their star.
void solveChapterOne(Stats& stats, int solved, int stars) {
    for (int level = 1; level <= solved; ++level) {
        levelState(stats, level) = level <= stars ? Stats::levelSolvedWithStar : Stats::levelSolved;
    }
}

TEST(ProgressTest, TheNextChapterOpensAt15SolvedOr12Stars) {
    struct Case {
        const char* name;
        int solvedBefore;
        int starsBefore;
        bool star; // the solve of level solvedBefore + 1 collects the star
        bool opens;
    };
    const Case cases[] = {
        {"14 solved becomes 15", 14, 0, false, true},
        {"13 solved becomes 14", 13, 0, false, false},
        {"11 stars becomes 12", 11, 11, true, true},
        {"11 stars and a solve without one", 11, 11, false, false},
    };
    for (const Case& c : cases) {
        Stats stats;
        solveChapterOne(stats, c.solvedBefore, c.starsBefore);
        const int rewards = recordSolve(stats, c.solvedBefore + 1, c.star);
        EXPECT_EQ((rewards & chapterUnlocked) != 0, c.opens) << c.name;
        EXPECT_EQ(levelState(stats, 21) == Stats::levelUnlocked, c.opens) << c.name;
    }
}

TEST(ProgressTest, ANextChapterAlreadyOpenIsNoReward) {
    Stats stats;
    solveChapterOne(stats, 15, 0);
    levelState(stats, 21) = Stats::levelUnlocked;
    EXPECT_EQ(recordSolve(stats, 16, false) & chapterUnlocked, 0);

    // Solving the chapter's last level opens the next one as the next level, not early.
    Stats ending;
    solveChapterOne(ending, 3, 0);
    EXPECT_EQ(recordSolve(ending, 20, false), skipGranted);
    EXPECT_EQ(levelState(ending, 21), Stats::levelUnlocked);
}

TEST(ProgressTest, TheLastChapterOpensNoFurtherChapter) {
    Stats stats;
    for (int level = 81; level <= 99; ++level) {
        levelState(stats, level) = Stats::levelSolvedWithStar;
    }
    EXPECT_EQ(recordSolve(stats, 100, true), stickerUnlocked);
}

TEST(ProgressTest, RecordsTakeEqualCountsAndLongerTimes) {
    Stats stats;
    stats.record = {3, 12, 90, 12};
    recordSolveRecords(stats, 30, 3, 45.5f);
    EXPECT_EQ(stats.record.repetitions, 3u);
    EXPECT_EQ(stats.record.repetitionsLevel, 30u) << "an equal count moves the record";
    EXPECT_EQ(stats.record.time, 90u);
    EXPECT_EQ(stats.record.timeLevel, 12u);

    recordSolveRecords(stats, 31, 2, 120.75f);
    EXPECT_EQ(stats.record.repetitionsLevel, 30u);
    EXPECT_EQ(stats.record.time, 120u) << "whole seconds";
    EXPECT_EQ(stats.record.timeLevel, 31u);
}

} // namespace
