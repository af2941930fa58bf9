/*
 * Checks how monitor modes merge with a list of twelve common sizes. Sizes with an odd side are
 * dropped, duplicates appear once, and the result is sorted by width, then height.
 * initializeResolutions stores one such list per monitor.
 */
#include "game/shell/Resolutions.h"

#include "game/shell/GameData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Size = vn::Vector2<int>;
using Sizes = std::vector<Size>;

// Already in width-then-height order, so a merge that adds nothing must equal it exactly.
const Sizes commonSizes = {{1280, 720},  {1280, 800},  {1366, 768},  {1440, 900},
                           {1600, 900},  {1680, 1050}, {1920, 1080}, {1920, 1200},
                           {2560, 1440}, {2560, 1600}, {3840, 2160}, {3840, 2400}};

TEST(ResolutionsTest, AModeAmongTheCommonSizesAppearsOnce) {
    EXPECT_EQ(getWindowSizes({{1366, 768}}), commonSizes);
}

TEST(ResolutionsTest, SizesOfOddWidthOrHeightAreDropped) {
    EXPECT_EQ(getWindowSizes({{1365, 768}}), commonSizes);
    EXPECT_EQ(getWindowSizes({{1366, 767}, {1023, 767}}), commonSizes);
}

TEST(ResolutionsTest, MonitorModesAreSortedInByWidthThenHeight) {
    // 1280x1024 is given twice and 3840x2160 is already common; each must appear once.
    const Sizes sizes = getWindowSizes(
        {{3840, 2160}, {1024, 768}, {1280, 1024}, {1024, 600}, {5120, 2880}, {1280, 1024}});
    Sizes expected = commonSizes;
    expected.insert(expected.begin(), {{1024, 600}, {1024, 768}});
    // Index 4 follows 1024x600, 1024x768, 1280x720 and 1280x800.
    expected.insert(expected.begin() + 4, Size{1280, 1024});
    expected.push_back({5120, 2880});
    EXPECT_EQ(sizes, expected);
}

TEST(ResolutionsTest, OneListPerMonitor) {
    GameData gameData;
    initializeResolutions(&gameData, {{{1366, 768}}, {{1365, 768}, {800, 600}}});
    ASSERT_EQ(gameData.windowSizes.size(), 2u);
    EXPECT_EQ(gameData.windowSizes[0], commonSizes);
    EXPECT_EQ(gameData.windowSizes[1].front(), (Size{800, 600}));
    // 1365x768 is dropped for its odd width, and 800x600 sorts before the twelve common sizes,
    // giving 13.
    EXPECT_EQ(gameData.windowSizes[1].size(), 13u);

    // An empty monitor list replaces the earlier lists with none.
    initializeResolutions(&gameData, {});
    EXPECT_TRUE(gameData.windowSizes.empty());
}

// Without the windowing library there is no monitor to offer sizes for.
TEST(ResolutionsTest, NoMonitorsWithoutTheWindowingLibrary) {
    // Filled first, so the test shows the call clears any earlier lists.
    GameData gameData;
    gameData.windowSizes = {commonSizes};
    initializeResolutions(&gameData);
    EXPECT_TRUE(gameData.windowSizes.empty());
}

} // namespace
