#pragma once

#include "tools/ktx/KtxWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// Packs sprite-sheet frames into one texture and describes where each frame lies, in the
// form the engine's asset manager reads:
//
//   { "frames": [ { "filename": "Block.png", "frame": { "x": 2, "y": 2, "w": 104, "h": 104 },
//                   "rotated": false }, ... ] }
//
// Frames are never stored rotated. Each frame is surrounded by a border of its own edge
// pixels, so that linear filtering at a frame's edge, or a stretched one-pixel frame, never
// picks up a neighbour.

namespace tools {

// One frame: straight (not premultiplied) RGBA, rows top row first.
struct SheetFrame {
    std::string name; // the file name the frame is known by: "Block.png"
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct SheetOptions {
    int maxSide = 4096; // neither side of the texture exceeds this
    int border = 2;     // edge pixels repeated around every frame
    // Colours multiplied by their alpha, as sprites drawn with premultiplied alpha want
    // them; false keeps the frames' straight colours (sprites drawn with it off, and
    // programs that read the colour channels as data).
    bool premultiply = true;
};

struct PlacedFrame {
    std::string name;
    int x = 0; // top-left corner in the texture, y from the top
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PackedSheet {
    KtxImage texture;                // RGBA8, premultiplied unless the options said not to
    std::vector<PlacedFrame> frames; // in name order
};

// Packs the frames, the texture as small as the packing allows (its width a power of two,
// its height a multiple of four). The result depends only on the frames, not on their
// order. Throws std::invalid_argument for a frame without pixels, with pixels that do not
// match its size, a name used twice, or a frame larger than a sheet of options.maxSide.
[[nodiscard]] PackedSheet packSheet(std::vector<SheetFrame> frames, const SheetOptions& options);

// The JSON description of a packed sheet.
[[nodiscard]] std::string describeSheet(const PackedSheet& sheet);

} // namespace tools
