#pragma once

#include "engine/assets/Font.h"
#include "engine/core/Vector.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The arithmetic of a label's text: decoding, laying the characters out in lines, and
// placing one quad per visible glyph. Label space has its origin at the top-left corner
// of the text box, y downwards; a line's glyphs hang from its ascent:
//
//   (0, 0) +------------------------------------+  line 0 top
//          |   ascent  ___                      |
//          |     |    |   |  ___                |
//   baseline ----+----|---|-|___|---------------|
//          |                                    |
//          +- lineSpacing ----------------------+  line 1 top
//          |   ...                              |  last line: as tall as its glyphs reach

namespace vn::detail {

// The code points of UTF-8 text. Each invalid sequence (a stray continuation byte, a
// truncated sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one
// U+FFFD, so no text is ever refused.
[[nodiscard]] std::u32string decodeUtf8(const std::string& text);

// A character on a line: a copy of the font's glyph (for a tab the space's, with width
// and advance 1.5 times as large) and what the layout decided for it.
struct PlacedGlyph {
    Font::Glyph glyph;
    float kerning = 0.0f;           // to the character before it, added before it
    bool hasQuad = false;           // false for spaces and tabs
    bool ignoredApostrophe = false; // an apostrophe that takes no horizontal space
};

struct TextLine {
    float ascent = 0.0f; // the largest bearingY of the line's glyphs
    std::vector<PlacedGlyph> glyphs;
};

struct TextStyle {
    unsigned characterSize = 0;
    float lineSpacing = 0.0f; // distance between line tops in pixels
    // Apostrophes (U+0027, U+2019) take no horizontal space, and the character after one
    // is kerned against the character before it.
    bool ignoreSpecialCharacterSpacing = false;
};

// Texture coordinates (0..0x7FFF) of the four corners of a glyph quad, in the corner order
// of drawables (0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left). The atlas keeps
// bitmaps top row first, so v grows downwards: the top corners take atlasY / side.
using QuadTexCoords = std::array<Vector2<short>, 4>;

struct TextLayout {
    std::vector<TextLine> lines;      // at least one
    std::vector<QuadTexCoords> quads; // one per glyph with a quad, in text order
    Vector2<float> size;              // of the text box in pixels
    float baselineAdjustment = 0.0f;  // whole-pixel descent of the last line
};

// Lays text out with font at the style's size: line breaks at line feeds only, kerning,
// tabs, the apostrophe option, and the size of the box (the widest line; lineSpacing for
// every line but the last, which is as tall as its glyphs reach below its top). The
// font rasterises every missing glyph of the text in one batch first.
[[nodiscard]] TextLayout layOutText(Font& font, const std::u32string& text, const TextStyle& style);

// A glyph quad in label space: (left, top) to (right, bottom).
struct GlyphQuad {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // With a cutoff that removes the top of the glyph: the v of the top corners (2, 3).
    std::optional<short> cutTexCoord;
    bool firstOnLine = false; // the line's first character (not a space or tab)
    bool lastOnLine = false;  // the line's last character (not a space or tab)
    std::size_t line = 0;
};

// The quads of the laid-out lines, in quad order. Each line's top lies lineSpacing below
// the one before; the pen starts at 0 on every line and moves by each glyph's advance and
// kerning (an ignored apostrophe does not move it). cutoff (0..1) cuts the top off every
// glyph above ascent x cutoff of its line, measured from the top of the label; the v
// coordinate of the cut follows in atlas pixels of an atlas atlasHeight tall.
[[nodiscard]] std::vector<GlyphQuad> placeGlyphQuads(const std::vector<TextLine>& lines,
                                                     float lineSpacing, float cutoff,
                                                     int atlasHeight);

} // namespace vn::detail
