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
        {2.0f, {{1440, 900}, {1440, 805}, {1280, 800}}, {{2880, 1800}, {2880, 1610}, {2560, 1600}}},
        {1.0f, {{1920, 1080}, {1920, 1050}, {1600, 900}}, {{1920, 1080}, {1920, 1050}, {1600, 900}}},
        // 1512 x 982.5 becomes 1512 x 982: truncated, never rounded up past the display.
        {1.5f, {{1008, 655}, {1008, 631}, {1001, 3}}, {{1512, 982}, {1512, 946}, {1501, 4}}},
        {0.5f, {{3, 1}, {0, 0}, {-3, 5}}, {{1, 0}, {0, 0}, {-1, 2}}},
    };
    for (const auto& c : cases) {
        const vn::DisplaySizes result = vn::scaleDisplaySizes(c.sizes, c.scale);
        EXPECT_EQ(result.display, c.expected.display) << c.scale;
        EXPECT_EQ(result.usable, c.expected.usable) << c.scale;
        EXPECT_EQ(result.window, c.expected.window) << c.scale;
    }
}

TEST(DisplaySizesTest, ScaleThatIsNotAPositiveNumberLeavesTheSizes) {
    const vn::DisplaySizes sizes{{1440, 900}, {1440, 805}, {1280, 800}};
    for (const float scale : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()}) {
        const vn::DisplaySizes result = vn::scaleDisplaySizes(sizes, scale);
        EXPECT_EQ(result.display, sizes.display) << scale;
        EXPECT_EQ(result.usable, sizes.usable) << scale;
        EXPECT_EQ(result.window, sizes.window) << scale;
    }
}

TEST(DisplaySizesTest, HugeScaleStopsAtTheLargestSize) {
    constexpr int largest = std::numeric_limits<int>::max();
    constexpr int smallest = std::numeric_limits<int>::min();
    const vn::DisplaySizes result =
        vn::scaleDisplaySizes({{1 << 20, 1}, {0, 0}, {-(1 << 20), 0}}, 1.0e10f);
    EXPECT_EQ(result.display, Size(largest, largest));
    EXPECT_EQ(result.usable, Size(0, 0));
    EXPECT_EQ(result.window, Size(smallest, 0));
}

} // namespace
