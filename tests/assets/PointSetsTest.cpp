// The point sets: each picture's filled area and its outline, in the layout the game reads
// (little-endian int32 width and height, then int32 x, y pairs, y from the bottom).

#include "engine/assets/detail/Image.h"
#include "tests/assets/BuiltArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using content::test::Coverage;
using content::test::entry;
using content::test::pictureName;

struct PointSet {
    int width = 0;
    int height = 0;
    std::vector<std::pair<int, int>> points;
};

PointSet readPoints(const std::string& name) {
    const std::optional<std::string> bytes = entry(name);
    PointSet set;
    if (!bytes || bytes->size() < 8) {
        ADD_FAILURE() << name << " is missing or shorter than its header";
        return set;
    }
    std::vector<std::int32_t> values(bytes->size() / 4);
    std::memcpy(values.data(), bytes->data(), values.size() * 4);
    set.width = values[0];
    set.height = values[1];
    for (std::size_t i = 2; i + 1 < values.size(); i += 2) {
        set.points.emplace_back(values[i], values[i + 1]);
    }
    EXPECT_EQ(bytes->size() % 8, 0u) << name << " has trailing bytes";
    return set;
}

constexpr unsigned char inside = 128;

bool filled(const Coverage& picture, int x, int y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
           picture.at(x, y) >= inside;
}

// Checks both sets of a picture against its coverage.
void checkSets(const std::string& set, const Coverage& picture) {
    SCOPED_TRACE(set);
    const PointSet area = readPoints("Points/" + set);
    const PointSet outline = readPoints("Points/Outline/" + set);
    for (const PointSet* points : {&area, &outline}) {
        EXPECT_EQ(points->width, picture.width);
        EXPECT_EQ(points->height, picture.height);
        EXPECT_FALSE(points->points.empty());
    }
    // Enough points for a cloud of orbs, and never the same point twice.
    EXPECT_GE(area.points.size(), 500u);
    EXPECT_GE(outline.points.size(), 100u);
    EXPECT_EQ(std::set(area.points.begin(), area.points.end()).size(), area.points.size());

    for (const auto& [x, y] : area.points) {
        ASSERT_TRUE(filled(picture, x, y)) << "filled point " << x << ", " << y;
    }
    for (const auto& [x, y] : outline.points) {
        ASSERT_TRUE(filled(picture, x, y)) << "outline point " << x << ", " << y;
        const bool edge = !filled(picture, x - 1, y) || !filled(picture, x + 1, y) ||
                          !filled(picture, x, y - 1) || !filled(picture, x, y + 1);
        ASSERT_TRUE(edge) << "outline point " << x << ", " << y << " is not on the edge";
    }
}

class PointSets : public testing::Test {
protected:
    static void SetUpTestSuite() { content::test::useBuiltArchive(); }
};

TEST_F(PointSets, EachPicturesPointsLieInsideItAndItsOutlinePointsOnItsEdge) {
    for (int picture = 0; picture <= 100; ++picture) {
        const std::string name = pictureName(picture);
        checkSets(name, content::test::decodeCoverage("@Backgrounds/" + name + ".ktx"));
    }
}

TEST_F(PointSets, TheLogosPointsLieOnTheWord) {
    const std::optional<std::string> bytes = entry("@Textures/Logo.ktx");
    ASSERT_TRUE(bytes);
    const vn::detail::DecodedImage logo = vn::detail::decodeImage(bytes->data(), bytes->size());
    ASSERT_EQ(logo.error, "");
    // The letters are opaque; the glow around them stays below 60 %. A letter's
    // antialiased rim, at half coverage, lies over the glow and above 70 %.
    Coverage letters{logo.image.width, logo.image.height, {}};
    for (std::size_t i = 3; i < logo.image.pixels.size(); i += 4) {
        letters.values.push_back(logo.image.pixels[i] >= 170 ? 255 : 0);
    }
    const PointSet area = readPoints("Points/Logo");
    EXPECT_EQ(area.width, letters.width);
    EXPECT_EQ(area.height, letters.height);
    ASSERT_FALSE(area.points.empty());
    std::size_t onLetters = 0;
    for (const auto& [x, y] : area.points) {
        onLetters += filled(letters, x, y) ? 1 : 0;
    }
    EXPECT_EQ(onLetters, area.points.size());
    EXPECT_FALSE(readPoints("Points/Outline/Logo").points.empty());
}

TEST_F(PointSets, TheLogoHasALightPointForEveryPlaceOfTheIntro) {
    // The intro draws the logo with one light point per point of its set, then sends them
    // to the menu's picture and a thousand more places, indexing them with 16 bits.
    const std::size_t logo = readPoints("Points/Logo").points.size();
    const std::size_t menu = readPoints("Points/Menu").points.size();
    EXPECT_GE(logo, menu + 1000);
    EXPECT_LE(logo, 65535u);
}

TEST_F(PointSets, NoTwoPicturesAreTheSame) {
    std::set<std::string> seen;
    for (int picture = 0; picture <= 100; ++picture) {
        const std::string name = "@Backgrounds/" + pictureName(picture) + ".ktx";
        const std::optional<std::string> bytes = entry(name);
        ASSERT_TRUE(bytes) << name;
        EXPECT_TRUE(seen.insert(*bytes).second) << name << " repeats an earlier picture";
    }
}

} // namespace
