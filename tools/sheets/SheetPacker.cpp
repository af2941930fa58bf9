/*
 * Packs a set of RGBA frames into one texture and a JSON list of where each frame sits. packSheet
 * validates the frames and sorts them tallest first. It then tries shelf packing at every
 * power-of-two width from 16 up to maxSide, keeps the layout with the smallest padded area, and
 * blits each frame with its border into a zeroed texture. Placements share the sorted frames'
 * index order until they are finally sorted by name. describeSheet relies on packSheet having
 * rejected any name that would need escaping in JSON.
 */
#include "tools/sheets/SheetPacker.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>

namespace tools {

namespace {

// One candidate layout. Its frames list is in the same order as the sorted input frames, which the
// blit loop in packSheet relies on.
struct Placement {
    int width = 0;  // of the texture
    int height = 0; // used, before rounding up
    std::vector<PlacedFrame> frames;
};

// Shelf packing into a texture `width` wide, frames taken tallest first: each shelf is as
// tall as its first frame. Empty when a frame does not fit the width or the shelves grow
// past maxSide.
std::optional<Placement> placeOnShelves(const std::vector<SheetFrame>& frames, int width,
                                        const SheetOptions& options) {
    Placement placement;
    placement.width = width;
    int x = 0;
    int y = 0;
    int shelfHeight = 0;
    for (const SheetFrame& frame : frames) {
        const int cellWidth = frame.width + 2 * options.border;
        const int cellHeight = frame.height + 2 * options.border;
        // A frame wider than the texture can never fit at this width, so the width is rejected and
        // packSheet goes on to the next one.
        if (cellWidth > width) {
            return std::nullopt;
        }
        // The frame does not fit beside the earlier ones, so a new shelf opens below the tallest
        // frame of the current shelf.
        if (x + cellWidth > width) {
            y += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        shelfHeight = std::max(shelfHeight, cellHeight);
        // Checked frame by frame, so a width that is too narrow stops early. Example: with border
        // 2, maxSide 64 and frames 30 tall, cells are 34 tall, and a second shelf would reach 68 >
        // 64, so this width is rejected.
        if (y + shelfHeight > options.maxSide) {
            return std::nullopt;
        }
        // The stored corner is inside the border, and it is what describeSheet reports as x and y.
        placement.frames.push_back(
            {frame.name, x + options.border, y + options.border, frame.width, frame.height});
        x += cellWidth;
    }
    // Adds the last shelf, which no wrap above has closed.
    placement.height = y + shelfHeight;
    return placement;
}

// Copies frame into texture at its place, premultiplying when asked, and repeats its edge
// pixels into the border around it.
void blit(KtxImage& texture, const SheetFrame& frame, const PlacedFrame& place, int border,
          bool premultiply) {
    // Byte offset of a texture pixel, at four bytes per pixel, rows top first.
    const auto textureIndex = [&](int x, int y) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) +
                static_cast<std::size_t>(x)) *
               4;
    };
    // Also covers the ring of width `border` around the frame. Clamping maps every ring pixel to
    // the nearest edge pixel, and each corner of the ring to the frame's corner pixel. Example:
    // with border 2, x = -2 reads sourceX 0. The ring lies inside the texture because every cell
    // was reserved with the border on all sides.
    for (int y = -border; y < frame.height + border; ++y) {
        const int sourceY = std::clamp(y, 0, frame.height - 1);
        for (int x = -border; x < frame.width + border; ++x) {
            const int sourceX = std::clamp(x, 0, frame.width - 1);
            const std::uint8_t* source =
                frame.rgba.data() +
                (static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(frame.width) +
                 static_cast<std::size_t>(sourceX)) *
                    4;
            std::uint8_t* target = texture.pixels.data() + textureIndex(place.x + x, place.y + y);
            // An alpha of 255 makes the formula return the channel unchanged, since
            // (c*255+127)/255 = c. With alpha 128 and channel 255, (32640+127)/255 gives 128: the
            // +127 rounds to the nearest value.
            const unsigned alpha = premultiply ? source[3] : 255u;
            for (int channel = 0; channel < 3; ++channel) {
                target[channel] = static_cast<std::uint8_t>((source[channel] * alpha + 127) / 255);
            }
            // Alpha is copied unchanged in both modes.
            target[3] = source[3];
        }
    }
}

} // namespace

PackedSheet packSheet(std::vector<SheetFrame> frames, const SheetOptions& options) {
    std::set<std::string> names;
    for (const SheetFrame& frame : frames) {
        if (frame.width <= 0 || frame.height <= 0) {
            throw std::invalid_argument("frame " + frame.name + " has no pixels");
        }
        if (frame.rgba.size() !=
            static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 4) {
            throw std::invalid_argument("frame " + frame.name +
                                        ": its pixels do not match its size");
        }
        // An empty name is rejected as well, because all_of alone would accept it.
        const bool plainName =
            !frame.name.empty() && std::all_of(frame.name.begin(), frame.name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' ||
                       c == '_';
            });
        if (!plainName) {
            throw std::invalid_argument("frame name \"" + frame.name +
                                        "\" may hold only letters, digits, '.', '-' and '_'");
        }
        if (!names.insert(frame.name).second) {
            throw std::invalid_argument("frame " + frame.name + " is given twice");
        }
        // Counts the border, so one oversized frame fails early with its own message. Example:
        // with border 2, a frame 4093 wide needs 4097 > 4096.
        const int side = std::max(frame.width, frame.height) + 2 * options.border;
        if (side > options.maxSide) {
            throw std::invalid_argument(
                "frame " + frame.name + " (" + std::to_string(frame.width) + " x " +
                std::to_string(frame.height) + ") is larger than a sheet of at most " +
                std::to_string(options.maxSide) + " x " + std::to_string(options.maxSide) +
                " pixels with its border");
        }
    }
    // Names are unique after the checks above, so this is a total order, and the layout does not
    // depend on the order the frames were given in.
    std::sort(frames.begin(), frames.end(), [](const SheetFrame& a, const SheetFrame& b) {
        if (a.height != b.height) {
            return a.height > b.height;
        }
        if (a.width != b.width) {
            return a.width > b.width;
        }
        return a.name < b.name;
    });

    std::optional<Placement> best;
    long long bestArea = std::numeric_limits<long long>::max();
    // Widths are 16, 32, 64 and so on. When maxSide is not a power of two, the last width tried is
    // the largest power below it. When maxSide is below 16, no width is tried and the throw below
    // follows.
    for (int width = 16; width <= options.maxSide; width *= 2) {
        std::optional<Placement> placement = placeOnShelves(frames, width, options);
        if (!placement) {
            continue;
        }
        // Rounds up to a multiple of four, for example 70 to 72, before comparing areas.
        const int height = (placement->height + 3) / 4 * 4;
        const long long area = static_cast<long long>(width) * height;
        // Squarer sheets win ties.
        if (area < bestArea || (area == bestArea && width <= height)) {
            bestArea = area;
            best = std::move(placement);
        }
    }
    if (!best) {
        throw std::invalid_argument("the frames do not fit a sheet of at most " +
                                    std::to_string(options.maxSide) + " x " +
                                    std::to_string(options.maxSide) + " pixels");
    }

    PackedSheet sheet;
    sheet.texture.format = KtxFormat::RGBA8;
    sheet.texture.width = best->width;
    // The same rounding as in the area comparison. The pixels start at zero, so the gaps between
    // cells and the added rows are transparent black.
    sheet.texture.height = (best->height + 3) / 4 * 4;
    sheet.texture.pixels.assign(static_cast<std::size_t>(sheet.texture.width) *
                                    static_cast<std::size_t>(sheet.texture.height) * 4,
                                0);
    // placeOnShelves pushes one placement per frame, in order, so frames[i] and best->frames[i]
    // are the same frame.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        blit(sheet.texture, frames[i], best->frames[i], options.border, options.premultiply);
    }
    sheet.frames = std::move(best->frames);
    // Sorted by name for the description, a fixed order since names are unique.
    std::sort(sheet.frames.begin(), sheet.frames.end(),
              [](const PlacedFrame& a, const PlacedFrame& b) { return a.name < b.name; });
    return sheet;
}

// Builds the JSON by hand. Each entry gives the frame's inner corner and size, "rotated" is always
// false, and meta.size is the padded texture size.
std::string describeSheet(const PackedSheet& sheet) {
    std::string json = "{\n  \"frames\": [";
    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const PlacedFrame& f = sheet.frames[i];
        json += i == 0 ? "\n" : ",\n";
        // packSheet lets only plain file names through: nothing to escape.
        json += "    {\"filename\": \"" + f.name + "\", \"frame\": {\"x\": " + std::to_string(f.x) +
                ", \"y\": " + std::to_string(f.y) + ", \"w\": " + std::to_string(f.width) +
                ", \"h\": " + std::to_string(f.height) + "}, \"rotated\": false}";
    }
    json += "\n  ],\n  \"meta\": {\"size\": {\"w\": " + std::to_string(sheet.texture.width) +
            ", \"h\": " + std::to_string(sheet.texture.height) + "}}\n}\n";
    return json;
}

} // namespace tools
