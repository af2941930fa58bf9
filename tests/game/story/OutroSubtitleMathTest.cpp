/*
 * Checks the arithmetic behind the ending's subtitles and motes against hand-worked numbers. It
 * covers a line's fade and band-sweep timing, the band's corners, the shrinking spawn delays and
 * the cursor that walks a point set in passes of falling radius to find a clear spawn point. It
 * also covers a mote's outward drift and look, and how motes near the visible line are dimmed.
 * Every test calls free functions with fixed inputs; the cursor tests pass a lambda as the
 * clearance check so they can record which points were tried, and at which radius.
 */
#include "game/story/OutroSubtitleMath.h"

#include "game/story/IntroTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

TEST(OutroSubtitleMathTest, AFiveSecondLineFadesAndItsBandSweepsAtTheRightMoments) {
    // fadeOutDelay counts from the end of the fade-in: 1.5 + 2.5 gives the 4.0 s mark, so the
    // fade-out takes the last second.
    const SubtitleTiming timing = subtitleTiming(5.0f);
    EXPECT_FLOAT_EQ(timing.fadeIn, 1.5f);
    EXPECT_FLOAT_EQ(timing.fadeIn + timing.fadeOutDelay, 4.0f); // fading out from 4.0 s
    EXPECT_FLOAT_EQ(timing.shown(), 5.0f);                      // gone at 5.0 s
    EXPECT_FLOAT_EQ(timing.coverBack, 3.875f);                  // the closing sweep
    EXPECT_FLOAT_EQ(timing.coverAway, 0.5f);
    EXPECT_FLOAT_EQ(timing.coverSlide, 1.125f);
}

TEST(OutroSubtitleMathTest, TheBandIsABoxAndAGradientOnePixelIntoIt) {
    using Corners = std::array<vn::Vector2<float>, 4>;
    // quad 0 is the solid box, quad 1 the gradient. The half width is width / 2 + 24 s (100 at s 1
    // gives 74, 300 at s 0.5 gives 162). The box is 64 s tall, and the gradient starts one pixel
    // above its bottom (63, 31) and is 256 s tall (63 to 319, 31 to 159).
    const struct {
        int quad;
        float width;
        float s;
        Corners corners;
    } cases[] = {
        {0, 100.0f, 1.0f, {{{-74.0f, 0.0f}, {74.0f, 0.0f}, {74.0f, 64.0f}, {-74.0f, 64.0f}}}},
        {1, 100.0f, 1.0f, {{{-74.0f, 63.0f}, {74.0f, 63.0f}, {74.0f, 319.0f}, {-74.0f, 319.0f}}}},
        {0, 300.0f, 0.5f, {{{-162.0f, 0.0f}, {162.0f, 0.0f}, {162.0f, 32.0f}, {-162.0f, 32.0f}}}},
        {1,
         300.0f,
         0.5f,
         {{{-162.0f, 31.0f}, {162.0f, 31.0f}, {162.0f, 159.0f}, {-162.0f, 159.0f}}}},
        // An empty line still gets a band 48 s wide.
        {0, 0.0f, 2.0f, {{{-48.0f, 0.0f}, {48.0f, 0.0f}, {48.0f, 128.0f}, {-48.0f, 128.0f}}}},
    };
    for (const auto& c : cases) {
        const Corners corners = subtitleBandCorners(c.quad, c.width, c.s);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(corners[k].x, c.corners[k].x) << c.quad << " " << c.s << " " << k;
            EXPECT_FLOAT_EQ(corners[k].y, c.corners[k].y) << c.quad << " " << c.s << " " << k;
        }
    }
    // The top lies half the box's height above the given y: 918 − 32 = 886 at s 1, and 459 − 16 =
    // 443 at s 0.5.
    EXPECT_FLOAT_EQ(subtitleBandTop(918.0f, 1.0f), 886.0f);
    EXPECT_FLOAT_EQ(subtitleBandTop(459.0f, 0.5f), 443.0f);
    EXPECT_FLOAT_EQ(subtitleBandSlide(0.5f), 144.0f);
}

TEST(OutroSubtitleMathTest, SpawnDelaysShrinkOverTheRamp) {
    // Both bounds fall linearly with v. The minimum goes from 0.375 to 0, and the maximum from
    // 0.875 to 0.1125; their midpoint at v 0.5 is 0.49375.
    const struct {
        float v;
        float min;
        float max;
    } cases[] = {
        {0.0f, 0.375f, 0.875f},
        {0.5f, 0.1875f, 0.49375f},
        {1.0f, 0.0f, 0.1125f},
    };
    for (const auto& c : cases) {
        const SpawnDelays delays = spawnDelays(c.v);
        EXPECT_FLOAT_EQ(delays.min, c.min) << c.v;
        EXPECT_FLOAT_EQ(delays.max, c.max) << c.v;
        // The second argument interpolates from min at 0 towards max. It stays below max for
        // values under 1, so max itself is never drawn.
        EXPECT_FLOAT_EQ(spawnDelay(delays, 0.0f), c.min) << c.v;
        EXPECT_FLOAT_EQ(spawnDelay(delays, 0.5f), (c.min + c.max) / 2.0f) << c.v;
        EXPECT_LT(spawnDelay(delays, 0.999f), c.max) << c.v;
    }
}

TEST(OutroSubtitleMathTest, EachPassTriesASixteenthOfTheSetAtLeastOnceAtShrinkingRadii) {
    // Tries per pass are count / 16 rounded down, but at least 1: 31 gives 1, 32 gives 2, 3750
    // gives 234.
    const std::pair<std::size_t, int> tries[] = {{0, 1},  {1, 1},  {15, 1},     {16, 1},
                                                 {31, 1}, {32, 2}, {3750, 234}, {32768, 2048}};
    for (const auto& [count, expected] : tries) {
        EXPECT_EQ(spawnTriesPerPass(count), expected) << count;
    }
    // The array's size ties the test to eight passes. The radius falls by 20 each pass, from 180
    // to 40.
    const float radii[spawnPasses] = {180.0f, 160.0f, 140.0f, 120.0f, 100.0f, 80.0f, 60.0f, 40.0f};
    for (int pass = 1; pass <= spawnPasses; ++pass) {
        EXPECT_FLOAT_EQ(spawnPassRadius(pass), radii[pass - 1]) << pass;
    }
}

TEST(OutroSubtitleMathTest, TheCursorWalksTheSetInOrderAndWraps) {
    // An in-range cursor moves before its first test, so the first candidate is cursor + 1. With
    // 10 points, 7 + 8 tries wraps to 5. An out-of-range cursor (250 or −3) starts at 0 instead,
    // so eight tries end at 7. When nothing is clear, the last point tried is still returned: 8
    // passes × 6 tries on 100 points gives 48, and 8 single tries on 3 points from 2 give
    // 0,1,2,0,1,2,0,1.
    const struct {
        std::size_t count;
        int cursor;
        bool clear; // every candidate is clear, or none is
        std::size_t point;
        int cursorAfter;
    } cases[] = {
        {100, 0, true, 8, 8},                         // one move a pass
        {100, 0, false, 48, 48},                      // every try of every pass (6 a pass)
        {10, 7, true, 5, 5},                          // wraps past the last point
        {10, 250, true, 7, 7},                        // a cursor outside the set starts again at 0
        {10, -3, true, 7, 7},    {1, 0, false, 0, 0}, // a set of one point: always that point
        {3, 2, false, 1, 1},                          // eight single tries on three points
    };
    for (const auto& c : cases) {
        int cursor = c.cursor;
        std::vector<std::size_t> tried;
        const auto clear = [&](std::size_t i, float) {
            tried.push_back(i);
            return c.clear;
        };
        const std::optional<std::size_t> point = walkSpawnCursor(cursor, c.count, clear);
        ASSERT_TRUE(point.has_value()) << c.count << " " << c.cursor;
        EXPECT_EQ(*point, c.point) << c.count << " " << c.cursor;
        EXPECT_EQ(cursor, c.cursorAfter) << c.count << " " << c.cursor;
        // Every pass makes at least one try, even when its first candidate is clear.
        EXPECT_GE(tried.size(), static_cast<std::size_t>(spawnPasses));
        // Candidates are the stored order, one after the other.
        for (std::size_t k = 1; k < tried.size(); ++k) {
            EXPECT_EQ(tried[k], (tried[k - 1] + 1) % c.count) << c.count << " " << k;
        }
        EXPECT_EQ(tried.back(), c.point);
    }
}

// With no points there is nothing to try: the result is empty, the cursor keeps its value and the
// check is never called.
TEST(OutroSubtitleMathTest, AnEmptySetSpawnsNothingAndKeepsTheCursor) {
    int cursor = 5;
    bool asked = false;
    const std::optional<std::size_t> point = walkSpawnCursor(cursor, 0, [&](std::size_t, float) {
        asked = true;
        return true;
    });
    EXPECT_FALSE(point.has_value());
    EXPECT_EQ(cursor, 5);
    EXPECT_FALSE(asked);
}

TEST(OutroSubtitleMathTest, ACrowdedStartPushesTheCursorOnUntilAPointIsFortyAway) {
    // 160 points 10 apart on a line (10 tries a pass); a mote sits at the first point.
    std::vector<vn::Vector2<float>> points;
    for (int i = 0; i < 160; ++i) {
        points.push_back({10.0f * static_cast<float>(i), 0.0f});
    }
    const SpawnObstacle mote{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    std::vector<std::pair<std::size_t, float>> tried;
    int cursor = 0;
    const std::optional<std::size_t> point =
        walkSpawnCursor(cursor, points.size(), [&](std::size_t i, float radius) {
            tried.emplace_back(i, radius);
            return isClearOf(points[i], radius, mote);
        });
    // Pass 1 (180) runs out of tries at point 10; pass 2 (160) finds 16; passes 3 to 8
    // are clear at once: 17 to 22.
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, 22u);
    EXPECT_EQ(cursor, 22);
    // After pass 1 fails, the cursor stays at 10 and pass 2 goes on from 11.
    ASSERT_EQ(tried.size(), 10u + 6u + 6u);
    EXPECT_EQ(tried[9], (std::pair<std::size_t, float>{10, 180.0f}));
    // Point 16 lies at x 160, exactly the pass-2 radius from the mote; being exactly the distance
    // away counts as clear.
    EXPECT_EQ(tried[15], (std::pair<std::size_t, float>{16, 160.0f}));
    EXPECT_EQ(tried.back(), (std::pair<std::size_t, float>{22, 40.0f}));
}

TEST(OutroSubtitleMathTest, AMoteDriftsOutwardsFromTheCentre) {
    const vn::Vector2<float> centre{960.0f, 540.0f};
    const struct {
        vn::Vector2<float> start;
        float distance;
        vn::Vector2<float> target;
    } cases[] = {
        {{1060.0f, 540.0f}, 30.0f, {1090.0f, 540.0f}}, {{960.0f, 440.0f}, 25.0f, {960.0f, 415.0f}},
        {{1260.0f, 940.0f}, 50.0f, {1290.0f, 980.0f}}, {{660.0f, 140.0f}, 50.0f, {630.0f, 100.0f}},
        {{960.0f, 540.0f}, 60.0f, {960.0f, 540.0f}}, // on the centre: it stays
    };
    for (const auto& c : cases) {
        // The target lies distance further along the line from the centre through start. The
        // offset (300, 400) has length 500, so 50 more adds (30, 40). A start on the centre has no
        // direction and stays.
        const vn::Vector2<float> target = spawnTarget(c.start, centre, c.distance);
        EXPECT_NEAR(target.x, c.target.x, 1e-3f) << c.start.x << ", " << c.start.y;
        EXPECT_NEAR(target.y, c.target.y, 1e-3f) << c.start.x << ", " << c.start.y;
    }
    // At a second argument of 1, the first argument takes the drift from 25 to 60.
    EXPECT_FLOAT_EQ(spawnDrift(0.0f, 1.0f), 25.0f);
    EXPECT_FLOAT_EQ(spawnDrift(1.0f, 1.0f), 60.0f);
    EXPECT_FLOAT_EQ(spawnDrift(0.5f, 0.5f), 21.25f);
}

TEST(OutroSubtitleMathTest, AMoteFadesOutOnlyAfterItHasFadedIn) {
    const struct {
        float r2, r3, r4, u;
        float size, fade, hold;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 0.75f, 1.5f, 3.0f},
        {1.0f, 1.0f, 1.0f, 2.0f, 3.05f, 2.0f, 4.5f},
        {0.5f, 0.25f, 0.75f, 0.5f, 0.56875f, 1.625f, 3.875f},
    };
    for (const auto& c : cases) {
        const SpawnLook look = spawnLook(c.r2, c.r3, c.r4, c.u);
        EXPECT_FLOAT_EQ(look.size, c.size);
        EXPECT_FLOAT_EQ(look.fade, c.fade);
        EXPECT_FLOAT_EQ(look.hold, c.hold);
        EXPECT_GE(look.hold, look.fade + 1.5f);
    }
}

TEST(OutroSubtitleMathTest, APointIsClearWhenItKeepsItsDistanceFromStartTargetAndPlace) {
    const vn::Vector2<float> far{500.0f, 500.0f};
    const struct {
        SpawnObstacle other;
        float distance;
        bool clear;
    } cases[] = {
        {{far, far, far}, 40.0f, true},
        {{{40.0f, 0.0f}, far, far}, 40.0f, true}, // exactly the distance away
        {{far, {39.9f, 0.0f}, far}, 40.0f, false},
        {{far, far, {0.0f, -30.0f}}, 40.0f, false},
        {{{24.0f, 32.0f}, far, far}, 40.0f, true}, // 40 away diagonally
        {{{24.0f, 31.9f}, far, far}, 40.0f, false},
        {{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}, 0.0f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isClearOf({0.0f, 0.0f}, c.distance, c.other), c.clear)
            << c.other.start.x << " " << c.other.target.x << " " << c.other.position.y;
    }
}

TEST(OutroSubtitleMathTest, MotesNearTheVisibleLineAreDimmedByTheirDistance) {
    // A line 400 x 40 at (100, 200) with a 28-pixel font: h 14, grown box 86..514 x 186..254.
    const vn::Rect<float> box(100.0f, 200.0f, 400.0f, 40.0f);
    const float h = 14.0f;
    // In these cases, the box grown by h hides a mote fully. Beyond it, the dimming eases off over
    // d / h, capped at 1. The line's weight is its opacity × 1.5, capped at 1. shown is own × (1 −
    // weight × (1 − d / h)). For (80, 178), d is 10: 0.7 × 10 / 14 = 0.5. For both at half: 0.8 ×
    // (1 − 0.25) = 0.6.
    const struct {
        vn::Vector2<float> p;
        float lineOpacity;
        float own;
        float shown;
    } cases[] = {
        {{300.0f, 220.0f}, 1.0f, 0.8f, 0.0f},        // right under the line
        {{90.0f, 220.0f}, 1.0f, 0.8f, 0.0f},         // in the grown margin
        {{86.0f, 220.0f}, 1.0f, 0.8f, 0.0f},         // on its edge
        {{79.0f, 220.0f}, 1.0f, 0.8f, 0.4f},         // h / 2 away: half
        {{300.0f, 261.0f}, 1.0f, 1.0f, 0.5f},        // h / 2 below
        {{80.0f, 178.0f}, 1.0f, 0.7f, 0.5f},         // 10 away diagonally
        {{0.0f, 0.0f}, 1.0f, 0.8f, 0.8f},            // far away: its own
        {{300.0f, 220.0f}, 0.0f, 0.8f, 0.8f},        // no line up: its own
        {{300.0f, 220.0f}, 1.0f / 3.0f, 0.8f, 0.4f}, // line half faded in
        {{300.0f, 220.0f}, 0.8f, 0.8f, 0.0f},        // two thirds count as whole
        {{79.0f, 220.0f}, 1.0f / 3.0f, 0.8f, 0.6f},  // both at half
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(dimmedOpacity(box, h, c.lineOpacity, c.p, c.own), c.shown, 1e-5f)
            << c.p.x << ", " << c.p.y << " at " << c.lineOpacity;
    }
}

TEST(OutroSubtitleMathTest, WithoutAMarginOnlyTheLinesBoxHidesAMote) {
    const vn::Rect<float> box(100.0f, 200.0f, 400.0f, 40.0f);
    // With h 0, nothing is grown: one pixel outside the box gives the mote its own opacity back.
    EXPECT_FLOAT_EQ(dimmedOpacity(box, 0.0f, 1.0f, {300.0f, 220.0f}, 0.8f), 0.0f);
    EXPECT_FLOAT_EQ(dimmedOpacity(box, 0.0f, 1.0f, {99.0f, 220.0f}, 0.8f), 0.8f);
    // On the box's edge, the distance and the margin are both 0. This only requires a number
    // there, not which one.
    EXPECT_FALSE(std::isnan(dimmedOpacity(box, 0.0f, 1.0f, {100.0f, 220.0f}, 0.8f)));
}

} // namespace
