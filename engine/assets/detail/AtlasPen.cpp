#include "engine/assets/detail/AtlasPen.h"

#include <algorithm>

namespace vn::detail {

int atlasSide(unsigned characterSize, unsigned maxTextureSize) {
    const unsigned limit = std::min(maxTextureSize, 4096u);
    unsigned side = 512;
    while (characterSize != 0 && side / characterSize < 8 && side < limit) {
        side *= 2;
    }
    return static_cast<int>(side);
}

std::optional<Vector2<int>> AtlasPen::place(int width, int rows) {
    if (width < 0 || rows < 0) {
        return std::nullopt;
    }
    int x = penX;
    int y = penY;
    // The row height takes the new bitmap before the row check, so a row break moves
    // down by the taller of the old row and the new bitmap.
    int height = std::max(rowHeight, rows);
    if (x + width > side) {
        y += height + RowSpacing;
        x = Margin;
        height = rows;
    }
    if (x + width > side || y + rows > side) {
        return std::nullopt;
    }
    penX = x + width + Margin;
    penY = y;
    rowHeight = height;
    return Vector2<int>{x, y};
}

} // namespace vn::detail
