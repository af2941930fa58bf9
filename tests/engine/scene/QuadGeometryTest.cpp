/*
 * Checks the free helpers that build a quad: texture coordinates from a pixel rectangle,
 * premultiplied vertex colours, corner placement through a transformation, and the bounding box of
 * four corners. Each test compares fixed inputs against values worked out by hand, so a change to
 * a rounding rule, the corner order or an edge case in those helpers shows up as a mismatch.
 */
#include "engine/scene/detail/QuadGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using vn::detail::textureCoordinates;
using TexCoord = vn::Vector2<short>;

// Corners 0 and 1 take the v of the rectangle's far row (y + height) and corners 2 and 3 the v of
// row y, while corners 0 and 3 take u0 and corners 1 and 2 take u1, so the order runs round the
// quad.
TEST(QuadGeometryTest, TextureCoordinatesTruncateEachTermAndCountVFromTheBottom) {
    // 256 x 128 texture, rectangle (64, 0, 64, 64). u0 = 0.25 x 32767 = 8191.75 -> 8191;
    // u1 = 128 x 32767 / 256 = 16383.5 -> 16383; vA = 0x7FFF - 0; vB = 0x7FFF -
    // trunc(64 x 32767 / 128 = 16383.5) = 16384.
    const auto plain = textureCoordinates({64, 0, 64, 64}, {256, 128}, {false, false}, false);
    EXPECT_EQ(plain[0], TexCoord(8191, 16384));
    EXPECT_EQ(plain[1], TexCoord(16383, 16384));
    EXPECT_EQ(plain[2], TexCoord(16383, 32767));
    EXPECT_EQ(plain[3], TexCoord(8191, 32767));

    // A horizontal flip only swaps u0 and u1 between the corners; every v stays where it was.
    const auto horizontal = textureCoordinates({64, 0, 64, 64}, {256, 128}, {true, false}, false);
    EXPECT_EQ(horizontal[0], TexCoord(16383, 16384));
    EXPECT_EQ(horizontal[1], TexCoord(8191, 16384));
    EXPECT_EQ(horizontal[2], TexCoord(8191, 32767));
    EXPECT_EQ(horizontal[3], TexCoord(16383, 32767));

    // Flipped vertically the v terms trade their formulas: vA = 0x7FFF - trunc(64 / 128 x
    // 32767 = 16383.5) = 16384, vB = 0x7FFF - trunc(0) = 32767.
    const auto vertical = textureCoordinates({64, 0, 64, 64}, {256, 128}, {false, true}, false);
    EXPECT_EQ(vertical[0], TexCoord(8191, 32767));
    EXPECT_EQ(vertical[1], TexCoord(16383, 32767));
    EXPECT_EQ(vertical[2], TexCoord(16383, 16384));
    EXPECT_EQ(vertical[3], TexCoord(8191, 16384));

    // The whole texture spans the full range: corner 0 gets u0 = 0 and vB = 0x7FFF - trunc(128 x
    // 32767 / 128) = 0, and corner 2 gets 32767 for both.
    const auto whole = textureCoordinates({0, 0, 256, 128}, {256, 128}, {false, false}, false);
    EXPECT_EQ(whole[0], TexCoord(0, 0));
    EXPECT_EQ(whole[2], TexCoord(32767, 32767));
}

TEST(QuadGeometryTest, RotatedFrameSamplesItsTurnedRegion) {
    // A 40 x 20 frame stored rotated occupies 20 x 40 pixels of a 64 x 64 sheet:
    // u1 = trunc(20 x 32767 / 64 = 10239.7), vB = 0x7FFF - trunc(40 x 32767 / 64 = 20479.4).
    const auto rotated = textureCoordinates({0, 0, 40, 20}, {64, 64}, {false, false}, true);
    // Rotated, each corner takes the coordinates the corner before it would get upright (corner 0
    // takes those of corner 3), and the rectangle's sides trade places, so u spans 20 pixels and v
    // spans 40.
    EXPECT_EQ(rotated[0], TexCoord(0, 32767));
    EXPECT_EQ(rotated[1], TexCoord(0, 12288));
    EXPECT_EQ(rotated[2], TexCoord(10239, 12288));
    EXPECT_EQ(rotated[3], TexCoord(10239, 32767));
}

TEST(QuadGeometryTest, TextureWithoutSizeGivesZeros) {
    // A size with either side zero gives (0, 0) at all four corners.
    for (const vn::Vector2<float> size : {vn::Vector2<float>(0, 64), vn::Vector2<float>(64, 0)}) {
        const auto none = textureCoordinates({0, 0, 8, 8}, size, {false, false}, false);
        for (const TexCoord& corner : none) {
            EXPECT_EQ(corner, TexCoord(0, 0));
        }
    }
}

TEST(QuadGeometryTest, PremultipliedColourTruncatesAndAdditiveZeroesAlpha) {
    using vn::Color;
    // Each colour channel is multiplied by the opacity and truncated (200 x 0.5 = 100, 255 x 0.5 =
    // 127.5 -> 127); the alpha passed in comes back unchanged unless additive is asked for, which
    // sets it to zero.
    EXPECT_EQ(vn::detail::premultipliedColor({200, 100, 50, 127}, 0.5f, false),
              Color(100, 50, 25, 127));
    EXPECT_EQ(vn::detail::premultipliedColor({200, 100, 50, 127}, 0.5f, true),
              Color(100, 50, 25, 0));
    EXPECT_EQ(vn::detail::premultipliedColor({255, 255, 255, 127}, 0.5f, false),
              Color(127, 127, 127, 127));
    EXPECT_EQ(vn::detail::premultipliedColor({255, 1, 0, 0}, 0.0f, false), Color(0, 0, 0, 0));
}

TEST(QuadGeometryTest, CornersRoundHalvesAwayFromZeroUnlessSubpixel) {
    vn::Transformation m;
    m[0] = 1.0f;
    m[5] = 1.0f;
    m[10] = 1.0f;
    m[12] = 0.5f;
    m[13] = -0.5f;
    m[14] = 3.0f;
    // Entries 12 to 14 act as the translation, so (2, 2) maps to (2.5, 1.5, 3). With both flags
    // false, x and y round half away from zero ((-3, -2) gives -2.5 twice, so -3, -3) and z comes
    // out 0; with both true all three are kept exactly.
    EXPECT_EQ(vn::detail::placeCorner(m, {2.0f, 2.0f}, false, false),
              vn::Vector3<float>(3.0f, 2.0f, 0.0f));
    EXPECT_EQ(vn::detail::placeCorner(m, {-3.0f, -2.0f}, false, false),
              vn::Vector3<float>(-3.0f, -3.0f, 0.0f));
    EXPECT_EQ(vn::detail::placeCorner(m, {2.0f, 2.0f}, true, true),
              vn::Vector3<float>(2.5f, 1.5f, 3.0f));
}

TEST(QuadGeometryTest, BoundingBoxHoldsCornersOnEitherSideOfTheOrigin) {
    const vn::Rect<float> negative =
        vn::detail::boundingBox({{{-50, -20, 0}, {-10, -20, 0}, {-10, -5, 0}, {-50, -5, 0}}});
    // The box starts at the smallest x and y and spans to the largest: x from -50 to -10 gives
    // width 40, y from -20 to -5 gives height 15.
    EXPECT_EQ(negative, vn::Rect<float>(-50, -20, 40, 15));
    const vn::Rect<float> turned =
        vn::detail::boundingBox({{{0, 10, 0}, {10, 0, 0}, {20, 10, 0}, {10, 20, 0}}});
    EXPECT_EQ(turned, vn::Rect<float>(0, 0, 20, 20));
}

// The box's edges follow std::fmin and std::fmax as the compiler expands them, whatever the
// maths library does: a NaN is passed over, and of two equal values (zeros of either sign)
// the edge found first is kept. A corner list of NaNs leaves the starting edges.
TEST(QuadGeometryTest, BoundingBoxPassesOverNaNsAndKeepsTheFirstOfEqualZeros) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float max = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    using Corners = std::array<vn::Vector3<float>, 4>;
    // In the third case the NaNs are passed over, so x spans 1 to 2 and y spans 3 to 4; in the
    // last, x meets -0 before 0 and keeps -0, while y keeps the 0 of the third corner over the -0
    // after it.
    const struct {
        Corners corners;
        vn::Rect<float> box;
    } cases[] = {
        {{{{0.0f, -0.0f, 0}, {-0.0f, 0.0f, 0}, {0.0f, 0.0f, 0}, {-0.0f, -0.0f, 0}}},
         {0.0f, -0.0f, 0.0f, 0.0f}},
        {{{{-0.0f, 0.0f, 0}, {0.0f, -0.0f, 0}, {-0.0f, -0.0f, 0}, {0.0f, 0.0f, 0}}},
         {-0.0f, 0.0f, 0.0f, 0.0f}},
        {{{{nan, 3, 0}, {1, nan, 0}, {2, 4, 0}, {nan, nan, 0}}}, {1, 3, 1, 1}},
        {{{{nan, nan, 0}, {nan, nan, 0}, {nan, nan, 0}, {nan, nan, 0}}}, {max, max, -inf, -inf}},
        {{{{5, 5, 0}, {-0.0f, 5, 0}, {5, 0.0f, 0}, {0.0f, -0.0f, 0}}}, {-0.0f, 0.0f, 5, 5}},
    };
    // Plain == counts 0 and -0 as equal, so the sign bit is compared as well; none of the expected
    // boxes holds a NaN, which == could never match.
    const auto same = [](float a, float b) {
        return a == b && std::signbit(a) == std::signbit(b);
    };
    for (const auto& c : cases) {
        const vn::Rect<float> box = vn::detail::boundingBox(c.corners);
        EXPECT_TRUE(same(box.x, c.box.x)) << box.x << " for " << c.box.x;
        EXPECT_TRUE(same(box.y, c.box.y)) << box.y << " for " << c.box.y;
        EXPECT_TRUE(same(box.width, c.box.width)) << box.width << " for " << c.box.width;
        EXPECT_TRUE(same(box.height, c.box.height)) << box.height << " for " << c.box.height;
    }
}

} // namespace
