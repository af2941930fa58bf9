#include "game/story/OutroTimeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OutroTimelineTest, LinesFollowEachOtherAndTheRevealComesAfterTheLast) {
    struct Case {
        std::vector<float> durations;
        std::vector<OutroTimeline::Line> lines;
        float reveal;
    };
    const Case cases[] = {
        // No narration: the scene comes back when the first line would have started.
        {{}, {}, 7.125f},
        // The first line stays a second longer, then 1.5 s to the next; later lines 0.5 s.
        {{5.0f}, {{7.125f, 6.0f}}, 13.625f},
        {{5.0f, 4.0f, 6.5f}, {{7.125f, 6.0f}, {13.625f, 4.0f}, {18.125f, 6.5f}}, 25.125f},
    };
    for (const Case& c : cases) {
        const OutroTimeline timeline = makeOutroTimeline(c.durations, 20);
        ASSERT_EQ(timeline.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_FLOAT_EQ(timeline.lines[i].start, c.lines[i].start) << i;
            EXPECT_FLOAT_EQ(timeline.lines[i].duration, c.lines[i].duration) << i;
        }
        EXPECT_FLOAT_EQ(timeline.reveal, c.reveal);
        // t_end = 8.125 + the durations + 0.5 a line, with at least one line.
        if (!c.durations.empty()) {
            float sum = 0.0f;
            for (float d : c.durations) {
                sum += d;
            }
            EXPECT_FLOAT_EQ(timeline.reveal,
                            8.125f + sum + 0.5f * static_cast<float>(c.durations.size()));
        }
    }
}

TEST(OutroTimelineTest, TheMusicMeetsItsMarkAfterTheLastStep) {
    struct Case {
        std::vector<float> durations;
        int sets;
        float fade;    // x = 2.375 + the durations + 0.5 a line
        float elapsed; // T = (n + 1) 2.75 + x + 6 + 4.5
    };
    const Case cases[] = {
        {{}, 20, 2.375f, 57.75f + 8.375f + 4.5f},
        {{5.0f, 4.0f}, 20, 12.375f, 57.75f + 18.375f + 4.5f},
        {{5.0f, 4.0f}, 27, 12.375f, 77.0f + 18.375f + 4.5f},
    };
    for (const Case& c : cases) {
        const OutroTimeline timeline = makeOutroTimeline(c.durations, c.sets);
        EXPECT_FLOAT_EQ(timeline.musicFade, c.fade);
        EXPECT_FLOAT_EQ(timeline.musicElapsed, c.elapsed);
    }
    // The music starts 5.625 s after the ending and its mark is T later; the finale of
    // a chapter 0..3 ending starts 0.375 + E + 6 + 3.25 + 19 x 2.75 s after it: 6.25 s
    // before the mark.
    const std::vector<float> durations{5.0f, 4.0f, 6.5f};
    const OutroTimeline timeline = makeOutroTimeline(durations, 20);
    const float finalPart = 0.375f + timeline.reveal + 6.0f + 3.25f + 19.0f * 2.75f;
    EXPECT_FLOAT_EQ(5.625f + timeline.musicElapsed - finalPart, 6.25f);
}

} // namespace
