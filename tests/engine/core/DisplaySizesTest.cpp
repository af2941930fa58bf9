#include "engine/core/DisplaySizes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Size = vn::Vector2<int>;

TEST(DisplaySizesTest, EverySizeIsScaledAndTruncated) {
    const struct {
        float scale;
        vn::DisplaySizes sizes;
        vn::DisplaySizes expected;
    } cases[] = {
        // A Retina screen of 1440 x 900 points with the menu bar and dock taking 25 + 70.
        {2.0f, {{1440, 900}, {1440, 805}}, {{2880, 1800}, {2880, 1610}}},
        {1.0f, {{1920, 1080}, {1920, 1050}}, {{1920, 1080}, {1920, 1050}}},
        // 1512 x 982.5 becomes 1512 x 982: truncated, never rounded up past the display.
        {1.5f, {{1008, 655}, {1008, 631}}, {{1512, 982}, {1512, 946}}},
        {0.5f, {{3, 1}, {-3, 5}}, {{1, 0}, {-1, 2}}},
    };
    for (const auto& c : cases) {
        const vn::DisplaySizes result = vn::scaleDisplaySizes(c.sizes, c.scale);
        EXPECT_EQ(result.display, c.expected.display) << c.scale;
        EXPECT_EQ(result.usable, c.expected.usable) << c.scale;
    }
}

TEST(DisplaySizesTest, ScaleThatIsNotAPositiveNumberLeavesTheSizes) {
    const vn::DisplaySizes sizes{{1440, 900}, {1440, 805}};
    for (const float scale : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()}) {
        const vn::DisplaySizes result = vn::scaleDisplaySizes(sizes, scale);
        EXPECT_EQ(result.display, sizes.display) << scale;
        EXPECT_EQ(result.usable, sizes.usable) << scale;
        EXPECT_EQ(vn::toDisplayUnits({2560, 1600}, scale), Size(2560, 1600)) << scale;
    }
}

TEST(DisplaySizesTest, HugeScaleStopsAtTheLargestSize) {
    constexpr int largest = std::numeric_limits<int>::max();
    constexpr int smallest = std::numeric_limits<int>::min();
    const vn::DisplaySizes result = vn::scaleDisplaySizes({{1 << 20, 1}, {-(1 << 20), 0}}, 1.0e10f);
    EXPECT_EQ(result.display, Size(largest, largest));
    EXPECT_EQ(result.usable, Size(smallest, 0));
    EXPECT_EQ(vn::toDisplayUnits({1 << 20, -(1 << 20)}, 1.0e-10f), Size(largest, smallest));
}

TEST(DisplaySizesTest, WindowSizesInPixelsBecomeDisplayUnits) {
    const struct {
        float scale;
        Size pixels;
        Size units;
    } cases[] = {
        // Every even size is a whole number of points at scale 2, and back.
        {2.0f, {2560, 1600}, {1280, 800}},
        {2.0f, {1366, 768}, {683, 384}},
        // An odd size comes out at the nearest whole point.
        {2.0f, {1365, 767}, {683, 384}},
        {1.0f, {1365, 767}, {1365, 767}},
        {1.5f, {1920, 1081}, {1280, 721}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vn::toDisplayUnits(c.pixels, c.scale), c.units) << c.scale;
    }
    // Points to pixels and back again gives the points.
    for (const Size points : {Size(1440, 900), Size(683, 384), Size(1, 1)}) {
        const Size pixels = vn::scaleDisplaySizes({points, points}, 2.0f).display;
        EXPECT_EQ(vn::toDisplayUnits(pixels, 2.0f), points);
    }
}

} // namespace
