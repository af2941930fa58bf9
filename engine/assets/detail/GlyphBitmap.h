#pragma once

#include "engine/assets/detail/FreeType.h"

#include <cstdint>

namespace vn::detail {

// Copies a rendered glyph bitmap into a one-byte-per-pixel atlas of side x side pixels
// with its top-left corner at (x, y), the bitmap's top row at atlas row y. 8-bit
// coverage is copied as it is; 1-, 2- and 4-bit and colour bitmaps are converted to
// 8-bit coverage first. Rows are taken in either flow (a negative pitch stores the
// bottom row first). False, with nothing written, when the bitmap does not lie inside
// the atlas or cannot be converted.
bool copyGlyphBitmap(FT_Library library, const FT_Bitmap& bitmap, std::uint8_t* atlas, int side,
                     int x, int y);

} // namespace vn::detail
