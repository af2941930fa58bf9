#pragma once

#include "engine/core/Vector.h"

#include <optional>

namespace vn::detail {

// The side in pixels of a new glyph atlas for a character size: 512, doubled while
// fewer than eight characters of that size fit along a side (side / size < 8) and the
// side is below the limit. The limit is the largest texture side the device takes,
// at most 4096. Size 0 keeps 512.
[[nodiscard]] int atlasSide(unsigned characterSize, unsigned maxTextureSize);

// Where the glyph bitmaps of one square atlas go: in rows from the top-left corner,
// starting at (2, 2), two empty pixels between neighbours, and each new row 6 pixels
// below the tallest bitmap of the row before. A bitmap that does not fit in the atlas
// is refused, so nothing is ever placed outside it.
//
//   (0,0)
//     +---------------------------------+
//     |  [A]  [B]  [C]                  |  <- row 0 at y = 2; B at A.x + A.width + 2
//     |                                 |
//     |  [D]  [E]                       |  <- y = 2 + tallest of row 0 + 6
//     +---------------------------------+ side
class AtlasPen {
public:
    explicit AtlasPen(int side) : side(side) {}

    // The top-left corner for a bitmap of width x rows pixels, after which the pen
    // moves on; nullopt, with the pen unchanged, when the bitmap does not fit.
    [[nodiscard]] std::optional<Vector2<int>> place(int width, int rows);

    [[nodiscard]] int getSide() const { return side; }
    [[nodiscard]] Vector2<int> getPen() const { return {penX, penY}; }
    [[nodiscard]] int getRowHeight() const { return rowHeight; }

    static constexpr int Margin = 2;     // pen start in x and y, and the gap between glyphs
    static constexpr int RowSpacing = 6; // empty rows between two atlas rows

private:
    int side;
    int rowHeight = 0; // tallest bitmap in the current row
    int penX = Margin;
    int penY = Margin;
};

} // namespace vn::detail
