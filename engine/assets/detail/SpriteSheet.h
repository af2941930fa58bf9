#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"

#include <cstddef>
#include <string>
#include <vector>

// The description of a sprite sheet: JSON text beside the sheet's texture.
//
//   { "frames": [ { "filename": "Corners.png",
//                   "frame": { "x": 0, "y": 0, "w": 40, "h": 20 },
//                   "rotated": true },            <- optional; only true counts
//                 ... ] }
//
// Other members are ignored.

namespace vn::detail {

struct SheetFrame {
    std::string name; // "#" + filename: the name the frame is registered under
    Rect<int> rect;   // in texture pixels, y from the top
    bool rotated = false;
};

struct SpriteSheet {
    std::string error;               // not empty: the text is not JSON; nothing else is set
    std::vector<SheetFrame> frames;  // in file order
    std::vector<std::string> faults; // elements left out, and why
};

// Reads the description. A missing or non-array "frames" member gives no frames (the
// latter with a fault); an element without a string "filename" or an object "frame"
// of integers "x", "y", "w", "h" (x, y, w, h not negative) is left out with a fault.
[[nodiscard]] SpriteSheet parseSpriteSheet(const char* text, std::size_t size);

// True when the pixels the frame occupies (h x w of them when rotated) lie inside a
// texture of textureSize.
[[nodiscard]] bool fitsTexture(const SheetFrame& frame, Vector2<int> textureSize);

} // namespace vn::detail
