/*
 * Checks the ending's shape lists and the spread pass in isolation, with no core or scene.
 * outroSetIds and outroSetScale are compared against per-chapter tables. spreadPoints is run on
 * hand-made and random point sets, and checkSpread then checks four things: the result is a
 * permutation, point 0 stays first, the kept prefix is spaced apart, and every rejected point lies
 * near a kept one. A cancel flag that is already raised when the pass starts must stop it after
 * cancelCheckInterval points. The last test ties the per-shape point limit to the ending's
 * particle count.
 */
#include "game/story/OutroShapes.h"

#include "game/story/Outro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

namespace {

using Points = std::vector<vn::Vector2<float>>;

// Both ends are included, so range(1, 20) gives 20 ids, and first greater than last gives an empty
// list.
std::vector<int> range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) {
        ids.push_back(id);
    }
    return ids;
}

// Squared distance, compared later against distance × distance, so no square root is needed.
float distanceSquared(vn::Vector2<float> a, vn::Vector2<float> b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Orders by x, then by y, so two sets can be compared as multisets whatever order the pass left
// them in.
Points sorted(Points points) {
    std::sort(points.begin(), points.end(),
              [](auto a, auto b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    return points;
}

// The pass's promises on points: the same points, point 0 first, the first spread ones
// pairwise at least distance apart, and every later one too close to one of those.
void checkSpread(const Points& before, const Points& after, std::size_t spread, float distance) {
    // Equal sorted copies prove that the pass only reordered the points.
    ASSERT_EQ(sorted(before), sorted(after)) << "points were added or removed";
    // An empty input allows only a spread of zero, and there is nothing to index.
    if (before.empty()) {
        EXPECT_EQ(spread, 0u);
        return;
    }
    EXPECT_EQ(after[0], before[0]);
    ASSERT_GE(spread, 1u);
    // Squared on both sides so that it matches distanceSquared.
    const float limit = distance * distance;
    for (std::size_t a = 0; a < spread; ++a) {
        for (std::size_t b = a + 1; b < spread; ++b) {
            ASSERT_GE(distanceSquared(after[a], after[b]), limit) << a << " and " << b;
        }
    }
    // If some rejected point were at least distance from every kept one, the pass should have kept
    // it.
    for (std::size_t r = spread; r < after.size(); ++r) {
        const bool near =
            std::any_of(after.begin(), after.begin() + static_cast<long>(spread),
                        [&](auto kept) { return distanceSquared(kept, after[r]) < limit; });
        EXPECT_TRUE(near) << "point " << r << " could have been kept";
    }
}

TEST(OutroShapesTest, EachChapterShowsItsLevelsAndTheLastAlsoTheMenuAndTheLogo) {
    const struct {
        int chapter;
        std::vector<int> ids;
    } cases[] = {
        {0, range(1, 20)},
        {1, range(21, 40)},
        {2, range(41, 60)},
        {3, range(61, 80)},
        {4,
         [] {
             // The logo (-1) and the menu picture (0) come first, then the last level of chapters
             // 0 to 3, then 81..100: 7 + 20 = 27 entries.
             std::vector<int> ids = {-1, 0, 1, 20, 40, 60, 80};
             const std::vector<int> levels = range(81, 100);
             ids.insert(ids.end(), levels.begin(), levels.end());
             return ids;
         }()},
        {-1, {}},
        {5, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outroSetIds(c.chapter), c.ids) << "chapter " << c.chapter;
    }
    EXPECT_EQ(outroSetIds(4).size(), 27u);
}

TEST(OutroShapesTest, TheFirstShapeShownIsDrawnLargerAndTheLogoAtTheInterfaceScale) {
    // The common scale of a level shape. The entry with the highest k is built first and gets a
    // further 1.0375. Only chapter 4's entry 0 takes the interface scale alone.
    const float level = 1.2154266f;
    const struct {
        int chapter;
        int k;
        float interfaceScale;
        float scale;
    } cases[] = {
        {0, 19, 1.0f, level * 1.0375f}, // level 20, built first
        {0, 18, 1.0f, level},           // level 19
        {0, 0, 1.0f, level},            // level 1, shown last
        {0, 19, 0.5f, 0.5f * level * 1.0375f},
        {3, 0, 2.0f, 2.0f * level},     // level 61: only chapter 4 has a logo
        {4, 26, 1.0f, level * 1.0375f}, // level 100
        {4, 1, 1.0f, level},            // the menu picture
        {4, 0, 1.0f, 1.0f},             // the logo
        {4, 0, 0.75f, 0.75f},
    };
    for (const auto& c : cases) {
        // n comes from the real list, so that k = n − 1 names the entry built first in each
        // chapter.
        const int n = static_cast<int>(outroSetIds(c.chapter).size());
        EXPECT_FLOAT_EQ(outroSetScale(c.chapter, c.k, n, c.interfaceScale), c.scale)
            << "chapter " << c.chapter << ", entry " << c.k;
    }
}

TEST(OutroShapesTest, TheSpreadPassPutsPointsAtLeastTheDistanceApartFirst) {
    // A fixed seed keeps the Random case the same on every run.
    std::mt19937 generator(20);
    std::uniform_real_distribution<float> place(0.0f, 400.0f);
    const struct {
        const char* name;
        Points points;
        float distance;
        std::size_t spread; // 0: not known in advance
    } cases[] = {
        {"None", {}, 10.0f, 0},
        {"One", {{3, 4}}, 10.0f, 1},
        {"AllClose", {{0, 0}, {1, 0}, {0, 1}, {2, 2}, {-3, 1}}, 10.0f, 1},
        {"AllFar", {{0, 0}, {0, 30}, {30, 0}, {60, 60}}, 10.0f, 4},
        // Exactly the distance counts as far enough; the rejected one stays where it was.
        {"OnTheLimit", {{0, 0}, {5, 0}, {10, 0}, {20, 0}}, 10.0f, 3},
        {"Duplicates", {{7, 7}, {7, 7}, {7, 7}, {30, 7}}, 10.0f, 2},
        {"Random",
         [&] {
             // 3000 points in a 400 × 400 square with a distance of 22.5 give a spread count no
             // one works out by hand, so only checkSpread's rules are checked.
             Points points(3000);
             for (auto& point : points) {
                 point = {place(generator), place(generator)};
             }
             return points;
         }(),
         22.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Points points = c.points;
        // With no cancel flag the pass can never be abandoned.
        const SpreadResult result = spreadPoints(points, c.distance, nullptr);
        EXPECT_FALSE(result.abandoned);
        if (c.spread != 0) {
            EXPECT_EQ(result.spread, c.spread);
        }
        checkSpread(c.points, points, result.spread, c.distance);
    }
}

TEST(OutroShapesTest, AKeptPointSwapsPlacesWithTheFirstRejectedOne) {
    Points points = {{0, 0}, {1, 0}, {20, 0}, {2, 0}, {40, 0}, {21, 0}};
    EXPECT_EQ(spreadPoints(points, 10.0f, nullptr).spread, 3u);
    // (20, 0) swaps with (1, 0), then (40, 0) with (1, 0) again: the kept points keep
    // their order, the rejected ones trail in the order the swaps leave.
    EXPECT_EQ(points, (Points{{0, 0}, {20, 0}, {40, 0}, {2, 0}, {1, 0}, {21, 0}}));
}

TEST(OutroShapesTest, ARaisedCancelFlagStopsTheSpreadPassWithinAFewHundredPoints) {
    // The points are 30 apart on one line, so with a distance of 10 every one of them would be
    // kept if the pass ran to the end.
    Points points(5000);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = {static_cast<float>(i) * 30.0f, 0.0f};
    }
    const Points before = points;
    std::atomic<bool> cancel{true};
    const SpreadResult result = spreadPoints(points, 10.0f, &cancel);
    EXPECT_TRUE(result.abandoned);
    // The flag is already raised, so the pass stops at its first check, having kept exactly one
    // interval's worth of points.
    EXPECT_EQ(result.spread, cancelCheckInterval);
    // Even an abandoned pass may only reorder the points.
    EXPECT_EQ(sorted(points), sorted(before));

    cancel = false;
    // Restores the input so that the second run starts from the same set as the first.
    points = before;
    const SpreadResult whole = spreadPoints(points, 10.0f, &cancel);
    EXPECT_FALSE(whole.abandoned);
    // All 5000 points are kept, because each one is 30 from its neighbours.
    EXPECT_EQ(whole.spread, points.size());
}

TEST(OutroShapesTest, AShapeHasAtMostOnePointPerParticleOfTheEnding) {
    // Checked at compile time for the constant and at run time for a fresh store's field.
    static_assert(outroShapePointLimit == Outro::particleCount);
    EXPECT_EQ(PointSetStore().pointLimit, Outro::particleCount);
}

} // namespace
