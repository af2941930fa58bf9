// The decisions of the end-of-level screen: the tip, its text, the time text, and where
// Continue leads.
#include "game/puzzle/end/EndChoices.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(EndChoicesTest, LevelTimesReadAsMinutesAndTwoDigitSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{75.9f, "1' 15\""}, Case{65.0f, "1' 05\""}, Case{0.0f, "0' 00\""},
                          Case{59.99f, "0' 59\""}, Case{3725.0f, "62' 05\""}}) {
        EXPECT_EQ(formatLevelTime(c.seconds), c.text) << c.seconds;
    }
}

TEST(EndChoicesTest, RandomIntegersCoverTheirRangeInclusively) {
    vn::seed(3);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        const int value = random(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(random(7, 7), 7);
}

class TipTest : public testing::Test {
protected:
    TipTest() { texts.load(nullptr, 0); }
    Texts texts;
};

TEST_F(TipTest, ATipDoesNotComeBackWithinFiveScreensNorTalkOfChaptersLate) {
    vn::seed(11);
    const std::vector<std::string>& tips = texts.endOfLevel.tips;
    ASSERT_EQ(tips.size(), 15u);
    std::array<int, 5> recent{-1, -1, -1, -1, -1};
    std::vector<int> chosen;
    for (int i = 0; i < 300; ++i) {
        const int level = i < 150 ? 10 : 80;
        const int tip = chooseTip(tips, recent, level);
        ASSERT_GE(tip, 0);
        for (std::size_t back = 1; back <= 5 && back <= chosen.size(); ++back) {
            ASSERT_NE(tip, chosen[chosen.size() - back]) << "at " << i;
        }
        if (level > 75) {
            EXPECT_EQ(tips[static_cast<std::size_t>(tip)].find("#Chapter "), std::string::npos);
        }
        chosen.push_back(tip);
        EXPECT_EQ(recent[0], tip); // newest first
    }
    // Before level 75 the chapter tips come too.
    const auto chapterTips = std::count_if(chosen.begin(), chosen.begin() + 150, [&](int tip) {
        return tips[static_cast<std::size_t>(tip)].find("#Chapter ") != std::string::npos;
    });
    EXPECT_GT(chapterTips, 0);
}

TEST_F(TipTest, AShortListStillGivesATip) {
    std::array<int, 5> recent{0, 1, 2, -1, -1};
    EXPECT_GE(chooseTip({"a", "b", "c"}, recent, 5), 0);
    std::array<int, 5> late{-1, -1, -1, -1, -1};
    EXPECT_GE(chooseTip({"#Chapter a", "#Chapter b"}, late, 90), 0);
    EXPECT_EQ(chooseTip({}, late, 5), -1);
}

TEST_F(TipTest, ATipNamesTheUndoControlOfTheSchemeAndLosesItsChapterMark) {
    const std::string undo = "Made a mistake? You can undo the last move by pressing #Undo.";
    EXPECT_EQ(tipText(undo, texts, Controls::Mouse),
              "Made a mistake? You can undo the last move by pressing the right mouse button.");
    EXPECT_EQ(tipText(undo, texts, Controls::Keyboard),
              "Made a mistake? You can undo the last move by pressing the backspace key.");
    // The pad's glyph without its highlight bars.
    std::string glyph = texts.menu.buttonB;
    glyph.erase(std::remove(glyph.begin(), glyph.end(), '|'), glyph.end());
    EXPECT_EQ(tipText(undo, texts, Controls::Gamepad),
              "Made a mistake? You can undo the last move by pressing " + glyph + ".");
    EXPECT_EQ(tipText("#Chapter You need fifteen.", texts, Controls::Mouse), "You need fifteen.");
    EXPECT_EQ(tipText("Plain.", texts, Controls::Mouse), "Plain.");
}

class ContinueTest : public testing::Test {
protected:
    ContinueTest() { stats.reset(true); }
    Stats stats;
};

TEST_F(ContinueTest, ChapterEndsLeadToTheirEndingAndOtherLevelsOn) {
    using Kind = ContinueTarget::Kind;
    struct Case {
        int level;
        int last; // as the solve left it
        Kind kind;
        int value;
    };
    for (const Case& c :
         {Case{20, 21, Kind::ChapterEnding, 0}, Case{40, 41, Kind::ChapterEnding, 1},
          Case{60, 61, Kind::ChapterEnding, 2}, Case{80, 81, Kind::ChapterEnding, 3},
          Case{100, 100, Kind::ChapterEnding, 4}, Case{5, 6, Kind::Level, 6},
          Case{99, 100, Kind::Level, 100}, Case{12, 101, Kind::Menu, 0},
          Case{3, 0, Kind::Nothing, 0}}) {
        SCOPED_TRACE(c.level);
        stats.last = c.last;
        const ContinueTarget target = continueTarget(stats, c.level);
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(target.value, c.value);
    }
}

TEST_F(ContinueTest, PlayingForStarsLeadsToTheNextLevelWithoutItsStar) {
    using Kind = ContinueTarget::Kind;
    stats.playStarLevel = true;
    stats.levels.fill(Stats::levelSolvedWithStar);
    stats.levels[3 - 1] = Stats::levelSolved;
    stats.levels[50 - 1] = Stats::levelSolved;
    stats.last = 10;
    EXPECT_EQ(continueTarget(stats, 9).value, 50); // ahead first
    stats.last = 60;
    EXPECT_EQ(continueTarget(stats, 59).value, 3); // then from the start
    EXPECT_TRUE(stats.playStarLevel);

    // Every star collected: the flag goes, and the way goes on as usual.
    stats.levels.fill(Stats::levelSolvedWithStar);
    stats.last = 30;
    const ContinueTarget on = continueTarget(stats, 29);
    EXPECT_FALSE(stats.playStarLevel);
    EXPECT_EQ(on.kind, Kind::Level);
    EXPECT_EQ(on.value, 30);
    stats.playStarLevel = true;
    stats.last = 100; // here the star search goes to the menu, the plain way to level 100
    EXPECT_EQ(continueTarget(stats, 99).kind, Kind::Menu);
}

TEST_F(ContinueTest, AChapterEndIsTheLastLevelOfAChapterWhoseEndingIsDue) {
    EXPECT_TRUE(isChapterEnd(stats, 20));
    EXPECT_TRUE(isChapterEnd(stats, 100));
    EXPECT_FALSE(isChapterEnd(stats, 19));
    EXPECT_FALSE(isChapterEnd(stats, 21));
    stats.chapters[0] = Stats::chapterIntroSeen | Stats::chapterEndingSeen;
    EXPECT_FALSE(isChapterEnd(stats, 20));
    stats.chapters[1] = Stats::chapterIntroSeen;
    EXPECT_TRUE(isChapterEnd(stats, 40));
}

} // namespace
