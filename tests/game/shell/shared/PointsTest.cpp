#include "game/shell/shared/Points.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/ArchiveBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST_F(PointsTest, AMissingOrEmptySetIsAFailureThatTouchesNothing) {
    useArchive(vn::test::ArchiveBuilder()
                   .add("Points/1", pointFile(50, 60, {}))
                   .add("Points/2", pointFile(50, 60, {}) + "1234567"));
    for (int set : {1, 2, 3}) {
        Points points = {{1, 2}};
        vn::Vector2<float> size{-1, -1};
        const shelltest::LogCapture log;
        EXPECT_EQ(loadPoints(&core, set, 1.0f, false, &points, &size, false), std::nullopt)
            << "set " << set;
        EXPECT_EQ(points, (Points{{1, 2}}));
        EXPECT_EQ(size, (vn::Vector2<float>{-1, -1}));
        EXPECT_EQ(log.count("Warning | Asset Manager | The point set \"Points/" +
                            std::to_string(set) + "\" is " + (set == 3 ? "missing" : "empty")),
                  1);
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
