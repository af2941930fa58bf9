/*
 * Checks how makeIntroTimeline turns the seven subtitle durations into the intro's step times, and
 * how subtitleTiming splits one line into fades and cover moves. moments flattens the timeline's
 * two halves into one named, ordered list, so a test can compare whole timelines built from
 * different durations. The tests pin the times the English durations give, check which steps move
 * when a single line gets longer, and check the fade and cover times for lines of several lengths.
 */
#include "game/story/IntroTimeline.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The English lines' durations.
constexpr std::array<float, IntroTimeline::lineCount> english = {5.75f, 5.75f, 3.75f, 5.0f,
                                                                 5.75f, 5.75f, 5.375f};

// Every step of the timeline as seconds after start(), by name.
std::vector<std::pair<std::string, float>> moments(const IntroTimeline& timeline) {
    // The first half's fields are taken as they stand; the second half's fields are passed through
    // absolute(). The list therefore relies on the first half already holding seconds after
    // start(), and on absolute() turning the second half's times into the same scale.
    const IntroTimeline::FirstHalf& a = timeline.first;
    const IntroTimeline::SecondHalf& b = timeline.second;
    const auto at = [&](float second) { return timeline.absolute(second); };
    // The order is what the shift test relies on. It compares entries by position, and its
    // switchStep of 11 only holds while "switch" is the twelfth entry here.
    return {
        {"title", a.title},
        {"line 0", a.line0},
        {"line 1", a.line1},
        {"curtain", a.curtain},
        {"logo turn", a.logoTurn},
        {"line 2", a.line2},
        {"particles", a.particles},
        {"logo fade", a.logoFade},
        {"aberration", a.aberration},
        {"zoom", a.zoom},
        {"line 3", a.line3},
        {"switch", a.scenery},
        {"scenery", at(b.scenery)},
        {"frames", at(b.frames)},
        {"swarm", at(b.swarm)},
        {"ring release", at(b.ringRelease)},
        {"picture release", at(b.pictureRelease)},
        {"grading", at(b.grading)},
        {"settle", at(b.settle)},
        {"lights dim", at(b.lightsDim)},
        {"tint", at(b.tint)},
        {"phase 0", at(b.attractor)},
        {"phase 1", at(b.ringBurst)},
        {"centre zoom", at(b.centreZoom)},
        {"fade to black", at(b.fadeToBlack)},
        {"black", at(b.blackout)},
        {"line 4", at(b.line4)},
        {"line 5", at(b.line5)},
        {"line 6", at(b.line6)},
        {"hand-over", at(b.handOver)},
    };
}

// Names are checked along with times, so a reordering of moments() fails here rather than quietly
// misaligning the shift test.
TEST(IntroTimelineTest, TheEnglishLinesGiveTheScriptsTimes) {
    const std::vector<std::pair<std::string, float>> expected = {
        {"title", 1.0f},
        {"line 0", 6.625f},
        {"line 1", 13.125f},
        {"curtain", 18.875f},
        {"logo turn", 19.125f},
        {"line 2", 27.125f},
        {"particles", 27.875f},
        {"logo fade", 28.25f},
        {"aberration", 29.0f},
        {"zoom", 38.25f},
        {"line 3", 43.875f},
        {"switch", 46.375f},
        {"scenery", 50.125f},
        {"frames", 51.5f},
        {"swarm", 51.75f},
        {"ring release", 52.0f},
        {"picture release", 54.0f},
        {"grading", 57.0f},
        {"settle", 58.5f},
        {"lights dim", 59.25f},
        {"tint", 60.5f},
        {"phase 0", 63.25f},
        {"phase 1", 72.25f},
        {"centre zoom", 75.125f},
        {"fade to black", 79.375f},
        {"black", 81.375f},
        {"line 4", 81.5f},
        {"line 5", 87.75f},
        {"line 6", 94.0f},
        {"hand-over", 99.375f},
    };
    const std::vector<std::pair<std::string, float>> got = moments(makeIntroTimeline(english));
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first);
        // 1e-4 leaves room for float sums of quarter and eighth seconds without hiding a one-frame
        // error.
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-4f) << expected[i].first;
    }
}

TEST(IntroTimelineTest, ALongerLineMovesEverythingAfterItBackByTheDifference) {
    // Each line in turn 1.5 s longer than in English: every step from the first one after
    // the line moves by 1.5 s, those before stay. Line 2 moves nothing (the logo's turn
    // times it); line 3 moves the switch by half the difference, as its half sets both the
    // switch and the scenery's fade 1.25 s after the line.
    constexpr std::size_t switchStep = 11; // "switch": the last step of the first half
    const struct {
        std::size_t line;
        const char* firstMoved; // in timeline order; null: nothing moves
        float firstHalfShift;
        float secondHalfShift;
    } cases[] = {
        {0, "line 1", 1.5f, 1.5f},    {1, "curtain", 1.5f, 1.5f}, {2, nullptr, 0.0f, 0.0f},
        {3, "switch", 0.75f, 1.5f},   {4, "line 5", 1.5f, 1.5f},  {5, "line 6", 1.5f, 1.5f},
        {6, "hand-over", 1.5f, 1.5f},
    };
    const std::vector<std::pair<std::string, float>> before = moments(makeIntroTimeline(english));
    ASSERT_EQ(before[switchStep].first, "switch");
    for (const auto& c : cases) {
        std::array<float, IntroTimeline::lineCount> longer = english;
        longer[c.line] += 1.5f;
        const std::vector<std::pair<std::string, float>> after = moments(makeIntroTimeline(longer));
        // moved latches true once the named entry is reached, so each later entry keeps the shift.
        // With a null firstMoved it never becomes true, so every difference must be zero.
        bool moved = false;
        for (std::size_t i = 0; i < before.size(); ++i) {
            moved = moved || (c.firstMoved != nullptr && before[i].first == c.firstMoved);
            const float shift = i <= switchStep ? c.firstHalfShift : c.secondHalfShift;
            EXPECT_NEAR(after[i].second - before[i].second, moved ? shift : 0.0f, 1e-4f)
                << "line " << c.line << " longer, " << before[i].first;
        }
    }
}

// For a long enough line, fadeOutDelay is the duration minus both fades (5.75 − 1.5 − 1.0 = 3.25)
// and coverBack is the duration minus coverSlide (5.75 − 1.125 = 4.625). For a 1 s line, the shown
// time grows to the 2.5 s of both fades and coverBack becomes 1.625, coverAway plus coverSlide.
TEST(IntroTimelineTest, ALineShowsForItsDurationAndItsCoverSlidesAtBothEnds) {
    const struct {
        float duration;
        float shown;
        float fadeOutDelay;
        float coverBack;
    } cases[] = {
        {5.75f, 5.75f, 3.25f, 4.625f},
        {3.75f, 3.75f, 1.25f, 2.625f},
        {12.0f, 12.0f, 9.5f, 10.875f},
        // Too short for a fade in and out: both run whole; the cover leaves first.
        {1.0f, 2.5f, 0.0f, 1.625f},
    };
    for (const auto& c : cases) {
        const SubtitleTiming timing = subtitleTiming(c.duration);
        EXPECT_FLOAT_EQ(timing.shown(), c.shown) << c.duration;
        // The fade and cover lengths do not depend on the duration; only the delay, the cover's
        // return and the shown time do.
        EXPECT_FLOAT_EQ(timing.fadeIn, 1.5f);
        EXPECT_FLOAT_EQ(timing.fadeOut, 1.0f);
        EXPECT_FLOAT_EQ(timing.fadeOutDelay, c.fadeOutDelay) << c.duration;
        EXPECT_FLOAT_EQ(timing.coverAway, 0.5f);
        EXPECT_FLOAT_EQ(timing.coverSlide, 1.125f);
        EXPECT_FLOAT_EQ(timing.coverBack, c.coverBack) << c.duration;
    }
}

} // namespace
