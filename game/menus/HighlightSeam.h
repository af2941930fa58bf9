#pragma once

#include <cstddef>
#include <string>

// Seam: the rows mark up one word of a text between two "|" characters. The shared
// function that finds and removes the bars belongs to the game shell's small shared
// functions; until those are built the rows use this one, with the same contract:
//
// Finds the first two "|" at or after byte from. With fewer than two, returns -1 and
// leaves text unchanged. Otherwise removes both bars, sets first and last to the glyph
// indices (code points without spaces, as a label counts its quads) of the marked
// word's first glyph and of the glyph after its last, and returns the byte index of the
// marked word's last byte in the changed text.
namespace seam {

inline int extractHighlight(std::string& text, int* first, int* last, std::size_t from) {
    if (from >= text.size()) {
        return -1;
    }
    const std::size_t open = text.find('|', from);
    if (open == std::string::npos) {
        return -1;
    }
    const std::size_t close = text.find('|', open + 1);
    if (close == std::string::npos) {
        return -1;
    }
    // Glyph indices: code points that are not spaces, counted up to each bar.
    const auto glyphsBefore = [&text](std::size_t end) {
        int count = 0;
        for (std::size_t i = 0; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if ((byte & 0xC0u) != 0x80u && byte != ' ') {
                ++count;
            }
        }
        return count;
    };
    *first = glyphsBefore(open);
    *last = glyphsBefore(close) - 1;
    text.erase(close, 1);
    text.erase(open, 1);
    return static_cast<int>(close) - 2;
}

} // namespace seam
