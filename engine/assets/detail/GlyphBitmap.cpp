/*
 * Copies FreeType glyph bitmaps into an 8-bit atlas: copyGlyphBitmap checks the target rectangle
 * and buffer, hands 256-level gray bitmaps straight to copyGrayRows, and converts every other
 * pixel mode into a temporary 8-bit bitmap that it frees afterwards.
 */
#include "engine/assets/detail/GlyphBitmap.h"

#include FT_BITMAP_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vn::detail {

namespace {

// Rows of an 8-bit bitmap, top first, whatever its flow.
void copyGrayRows(const FT_Bitmap& bitmap, std::uint8_t* atlas, int side, int x, int y,
                  unsigned grayLevels) {
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    // With an upward flow the buffer starts at the bottom row; the pitch still steps
    // one row down.
    const std::uint8_t* top = bitmap.buffer;
    if (bitmap.pitch < 0) {
        // Example: pitch -10 and 5 rows put the top row at buffer + 40, and row j at buffer + 40 -
        // 10j.
        top -= static_cast<std::ptrdiff_t>(bitmap.pitch) * (rows - 1);
    }
    for (int j = 0; j < rows; ++j) {
        const std::uint8_t* source = top + static_cast<std::ptrdiff_t>(j) * bitmap.pitch;
        std::uint8_t* target = atlas + static_cast<std::ptrdiff_t>(y + j) * side + x;
        if (grayLevels == 256) {
            std::memcpy(target, source, static_cast<std::size_t>(width));
            continue;
        }
        // Fewer levels (0 .. grayLevels - 1) are spread over 0 .. 255.
        for (int i = 0; i < width; ++i) {
            // Two levels map 0, 1 to 0, 255; four levels map 0..3 to 0, 85, 170, 255.
            target[i] = static_cast<std::uint8_t>(source[i] * 255u / (grayLevels - 1));
        }
    }
}

} // namespace

bool copyGlyphBitmap(FT_Library library, const FT_Bitmap& bitmap, std::uint8_t* atlas, int side,
                     int x, int y) {
    const long long width = bitmap.width;
    const long long rows = bitmap.rows;
    // The sums are in long long, so x + width cannot overflow int; nothing is written unless the
    // whole rectangle lies in the atlas.
    if (atlas == nullptr || x < 0 || y < 0 || x + width > side || y + rows > side) {
        return false;
    }
    // An empty bitmap, such as a space, succeeds with nothing to copy.
    if (width == 0 || rows == 0) {
        return true;
    }
    if (bitmap.buffer == nullptr) {
        return false;
    }
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        copyGrayRows(bitmap, atlas, side, x, y, 256);
        return true;
    }
    if (library == nullptr) {
        return false;
    }
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    // Alignment 1 keeps rows tightly packed; the size is checked again because only the original's
    // bounds were tested, and at least two levels keep the scaling divisor above zero.
    const bool ok = FT_Bitmap_Convert(library, &bitmap, &converted, 1) == 0 &&
                    converted.width == bitmap.width && converted.rows == bitmap.rows &&
                    converted.num_grays >= 2 && converted.num_grays <= 256;
    if (ok) {
        copyGrayRows(converted, atlas, side, x, y, static_cast<unsigned>(converted.num_grays));
    }
    // The converted buffer is released on success and on failure alike.
    FT_Bitmap_Done(library, &converted);
    return ok;
}

} // namespace vn::detail
