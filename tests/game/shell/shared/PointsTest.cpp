#include "game/shell/shared/Points.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/ArchiveBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Points = std::vector<vn::Vector2<float>>;

// A point file: width, height, then the pairs, little-endian int32.
std::string pointFile(std::int32_t width, std::int32_t height,
                      const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
    std::string bytes;
    const auto put = [&](std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
    };
    put(width);
    put(height);
    for (const auto& [x, y] : pairs) {
        put(x);
        put(y);
    }
    return bytes;
}

class PointsTest : public testing::Test {
protected:
    PointsTest() {
        data.resolution = {1920, 1080};
        data.scale = 1.0f;
        core.setUserData(&data);
    }
    ~PointsTest() override { vn::setAssetStorageData({}); }

    void useArchive(const vn::test::ArchiveBuilder& archive) {
        vn::setAssetStorageData(archive.build());
    }

    GameData data;
    vn::Core core;
};

TEST_F(PointsTest, PointsLandAroundTheScreenCentreWithYMirrored) {
    // Two pairs and five stray bytes.
    useArchive(vn::test::ArchiveBuilder().add(
        "Points/7", pointFile(400, 200, {{200, 100}, {-10, 150}}) + "12345"));
    Points points;
    vn::Vector2<float> size;
    ASSERT_EQ(loadPoints(&core, 7, 2.0f, false, &points, &size, false), 2);
    EXPECT_EQ(size, (vn::Vector2<float>{400, 200}));
    // Anchor (0.5, 0.5): cx = 200, cy = 200 * (1 - 0.5) = 100.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], (vn::Vector2<float>{960, 540}));
    EXPECT_EQ(points[1], (vn::Vector2<float>{960 + (-10 - 200) * 2.0f, 540 - (150 - 100) * 2.0f}));
    EXPECT_GE(points.capacity(), 32768u);
}

TEST_F(PointsTest, TheAnchorAndTheVerticalCentringPlaceThePicture) {
    useArchive(vn::test::ArchiveBuilder()
                   .add("Points/20", pointFile(100, 100, {{58, 48}}))
                   .add("Points/Outline/20", pointFile(100, 100, {{58, 50}})));
    Points points;
    // Level 20's anchor (0.58, 0.52): cx = 58, cy = 100 * 0.48 = 48.
    ASSERT_EQ(loadPoints(&core, 20, 1.0f, false, &points, nullptr, false), 1);
    EXPECT_FLOAT_EQ(points[0].x, 960.0f);
    EXPECT_FLOAT_EQ(points[0].y, 540.0f);
    // Centred: cy = 50.
    ASSERT_EQ(loadPoints(&core, 20, 1.0f, true, &points, nullptr, true), 1);
    EXPECT_FLOAT_EQ(points[0].x, 960.0f);
    EXPECT_FLOAT_EQ(points[0].y, 540.0f);
}

TEST_F(PointsTest, SetNames) {
    useArchive(vn::test::ArchiveBuilder()
                   .add("Points/Logo", pointFile(2, 2, {{1, 1}}))
                   .add("Points/Menu", pointFile(2, 2, {{1, 1}, {1, 1}}))
                   .add("Points/Outline/Menu", pointFile(2, 2, {{1, 1}, {1, 1}, {1, 1}})));
    Points points;
    EXPECT_EQ(loadPoints(&core, -1, 1.0f, false, &points, nullptr, false), 1);
    EXPECT_EQ(loadPoints(&core, 0, 1.0f, false, &points, nullptr, false), 2);
    EXPECT_EQ(loadPoints(&core, 0, 1.0f, true, &points, nullptr, false), 3);
    EXPECT_EQ(points.size(), 3u) << "the list is replaced, not appended to";
}

TEST_F(PointsTest, TheFileSizeDecidesHowManyPointsAreRead) {
    // A missing set or one without a whole header touches nothing and is logged; a header
    // alone gives no points, but sets the size and empties the list; trailing bytes of a
    // pair are ignored.
    struct Case {
        const char* name;
        std::optional<std::string> file; // nothing: not in the archive
        int count;
        bool touched;
        const char* warning; // nullptr: none
    };
    const Case cases[] = {
        {"Missing", std::nullopt, 0, false, "missing"},
        {"ShorterThanTheHeader", pointFile(50, 60, {}).substr(0, 7), 0, false,
         "shorter than its header"},
        {"HeaderAlone", pointFile(50, 60, {}), 0, true, nullptr},
        {"HeaderAndAPartialPair", pointFile(50, 60, {}) + "1234567", 0, true, nullptr},
        {"OnePair", pointFile(50, 60, {{25, 30}}), 1, true, nullptr},
        {"ThreePairs", pointFile(50, 60, {{25, 30}, {0, 0}, {50, 60}}), 3, true, nullptr},
        {"ThreePairsAndAPartialOne",
         pointFile(50, 60, {{25, 30}, {0, 0}, {50, 60}}) + std::string(4, '\0'), 3, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::ArchiveBuilder archive;
        archive.add("Points/5", pointFile(1, 1, {{0, 0}})); // an archive is never empty
        if (c.file) {
            archive.add("Points/4", *c.file);
        }
        useArchive(archive);
        Points points = {{1, 2}};
        vn::Vector2<float> size{-1, -1};
        const shelltest::LogCapture log;
        EXPECT_EQ(loadPoints(&core, 4, 1.0f, false, &points, &size, false), c.count);
        if (c.touched) {
            EXPECT_EQ(points.size(), static_cast<std::size_t>(c.count));
            EXPECT_GE(points.capacity(), 32768u);
            EXPECT_EQ(size, (vn::Vector2<float>{50, 60}));
        } else {
            EXPECT_EQ(points, (Points{{1, 2}}));
            EXPECT_EQ(size, (vn::Vector2<float>{-1, -1}));
        }
        if (c.count > 0) {
            // Anchor (0.5, 0.5): cx = 25, cy = 30, so (25, 30) lands on the centre.
            EXPECT_EQ(points[0], (vn::Vector2<float>{960, 540}));
        }
        const std::string prefix = "Warning | Asset Manager | The point set \"Points/4\" is ";
        EXPECT_EQ(log.count(prefix), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_EQ(log.count(prefix + c.warning), 1);
        }
    }
}

TEST_F(PointsTest, NodesStrictlyInsideTheRadiusAreFoundOnceInTheirOrder) {
    data.scale = 2.0f; // radius 30
    core.initializeHeadless({1920, 1080});
    vn::Node parent(&core);
    parent.setPosition({100, 0});
    vn::Node a(&parent, 0);
    vn::Node b(&parent, 0);
    vn::Node c(&parent, 0);
    vn::Node d(&parent, 0);
    a.setPosition({0, 0});   // at (100, 0)
    b.setPosition({50, 0});  // at (150, 0)
    c.setPosition({0, 29});  // at (100, 29)
    d.setPosition({100, 0}); // at (200, 0)
    const Points points = {{100, 30}, {180, 0}, {100, 0}};
    std::vector<vn::Node*> found = {&d};
    findNodesNearPoints(&core, points, {&d, &c, &b, &a, &c}, &found);
    // d: 20 from (180, 0); c: 1 from (100, 30); b: exactly 30 from (180, 0), not inside;
    // a: at (100, 0).
    EXPECT_EQ(found, (std::vector<vn::Node*>{&d, &c, &a}));
}

} // namespace
