#include "engine/assets/detail/GlyphBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Atlas = std::vector<std::uint8_t>;

constexpr int Side = 8;

FT_Bitmap grayBitmap(std::vector<std::uint8_t>& memory, unsigned width, unsigned rows, int pitch) {
    FT_Bitmap bitmap{};
    bitmap.width = width;
    bitmap.rows = rows;
    bitmap.pitch = pitch;
    bitmap.buffer = memory.data();
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    return bitmap;
}

std::uint8_t at(const Atlas& atlas, int x, int y) {
    return atlas[static_cast<std::size_t>(y * Side + x)];
}

int countNonZero(const Atlas& atlas) {
    int count = 0;
    for (const std::uint8_t value : atlas) {
        count += value != 0 ? 1 : 0;
    }
    return count;
}

TEST(GlyphBitmapTest, CopiesRowsTopFirstWithoutThePadding) {
    // Two rows of three pixels, each row padded to four bytes.
    std::vector<std::uint8_t> memory = {1, 2, 3, 99, 4, 5, 6, 99};
    const FT_Bitmap bitmap = grayBitmap(memory, 3, 2, 4);
    Atlas atlas(Side * Side, 0);
    ASSERT_TRUE(vn::detail::copyGlyphBitmap(nullptr, bitmap, atlas.data(), Side, 5, 6));
    EXPECT_EQ(at(atlas, 5, 6), 1);
    EXPECT_EQ(at(atlas, 7, 6), 3);
    EXPECT_EQ(at(atlas, 5, 7), 4);
    EXPECT_EQ(at(atlas, 7, 7), 6);
    EXPECT_EQ(countNonZero(atlas), 6);
}

TEST(GlyphBitmapTest, ANegativePitchStoresTheBottomRowFirst) {
    // Memory holds the bottom row (4, 5, 6) first; the top row (1, 2, 3) is at the end.
    std::vector<std::uint8_t> memory = {4, 5, 6, 0, 1, 2, 3, 0};
    const FT_Bitmap bitmap = grayBitmap(memory, 3, 2, -4);
    Atlas atlas(Side * Side, 0);
    ASSERT_TRUE(vn::detail::copyGlyphBitmap(nullptr, bitmap, atlas.data(), Side, 0, 0));
    EXPECT_EQ(at(atlas, 0, 0), 1);
    EXPECT_EQ(at(atlas, 2, 0), 3);
    EXPECT_EQ(at(atlas, 0, 1), 4);
    EXPECT_EQ(at(atlas, 2, 1), 6);
    EXPECT_EQ(countNonZero(atlas), 6);
}

TEST(GlyphBitmapTest, OneBitBitmapsBecomeFullCoverage) {
    FT_Library library = vn::detail::freeTypeLibrary();
    ASSERT_NE(library, nullptr);
    // Ten pixels a row in two bytes: 1010000011 and 0000000001.
    std::vector<std::uint8_t> memory = {0b10100000, 0b11000000, 0b00000000, 0b01000000};
    FT_Bitmap bitmap{};
    bitmap.width = 10;
    bitmap.rows = 2;
    bitmap.pitch = 2;
    bitmap.buffer = memory.data();
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    bitmap.num_grays = 2;
    Atlas atlas(16 * 16, 0);
    ASSERT_TRUE(vn::detail::copyGlyphBitmap(library, bitmap, atlas.data(), 16, 1, 1));
    const auto pixel = [&](int x, int y) { return atlas[static_cast<std::size_t>(y * 16 + x)]; };
    EXPECT_EQ(pixel(1, 1), 255);
    EXPECT_EQ(pixel(2, 1), 0);
    EXPECT_EQ(pixel(3, 1), 255);
    EXPECT_EQ(pixel(9, 1), 255);
    EXPECT_EQ(pixel(10, 1), 255);
    EXPECT_EQ(pixel(10, 2), 255);
    EXPECT_EQ(pixel(9, 2), 0);
    int lit = 0;
    for (const std::uint8_t value : atlas) {
        lit += value != 0 ? 1 : 0;
    }
    EXPECT_EQ(lit, 5);
}

TEST(GlyphBitmapTest, ABitmapReachingOutsideTheAtlasWritesNothing) {
    std::vector<std::uint8_t> memory(16, 7);
    const FT_Bitmap bitmap = grayBitmap(memory, 4, 4, 4);
    struct Case {
        int x;
        int y;
    };
    for (const Case c : {Case{5, 0}, Case{0, 5}, Case{-1, 0}, Case{0, -1}, Case{8, 8}}) {
        Atlas atlas(Side * Side, 0);
        EXPECT_FALSE(vn::detail::copyGlyphBitmap(nullptr, bitmap, atlas.data(), Side, c.x, c.y))
            << c.x << ", " << c.y;
        EXPECT_EQ(countNonZero(atlas), 0);
    }
    Atlas atlas(Side * Side, 0);
    EXPECT_TRUE(vn::detail::copyGlyphBitmap(nullptr, bitmap, atlas.data(), Side, 4, 4));
    EXPECT_EQ(countNonZero(atlas), 16);
}

} // namespace
