/*
 * Turns text into a label layout: layOutText walks the decoded characters once, splitting lines at
 * line feeds, asking the font for each glyph and its kerning, and collecting the label size,
 * per-line ascent, a baseline adjustment and one set of atlas texture coordinates per drawn glyph.
 * placeGlyphQuads walks those lines again to place each drawn glyph's rectangle, optionally
 * cutting off its upper part. Both skip spaces and tabs alike, so the nth texture-coordinate set
 * belongs to the nth placed quad.
 */
#include "engine/scene/detail/TextLayout.h"

#include "engine/assets/Texture.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vn::detail {

namespace {

constexpr char32_t LineFeed = U'\n';
constexpr char32_t Tab = U'\t';
constexpr char32_t Space = U' ';

// The ASCII apostrophe and the right single quotation mark.
bool isApostrophe(char32_t c) {
    return c == U'\'' || c == U'\u2019';
}

// position x 32767 / extent, truncated; 0 for an empty atlas.
short texCoord(long long position, int extent) {
    if (extent <= 0) {
        return 0;
    }
    // The product is taken in long long, so large positions do not overflow before the division;
    // atlasX 64 in a 256-wide atlas gives 64 x 32767 / 256 = 8191.
    return static_cast<short>(position * 32767 / extent);
}

QuadTexCoords quadTexCoords(const Font::Glyph& glyph, Vector2<int> atlasSize) {
    const short ua = texCoord(glyph.atlasX, atlasSize.x);
    const short va = texCoord(glyph.atlasY, atlasSize.y);
    const short ub =
        texCoord(static_cast<long long>(glyph.atlasX) + glyph.bitmapWidth, atlasSize.x);
    const short vb = texCoord(static_cast<long long>(glyph.atlasY) + glyph.bitmapRows, atlasSize.y);
    // Corners in drawable order: 0 and 1 take the glyph's bottom atlas row, 2 and 3 its top row,
    // with v not reversed.
    return {Vector2<short>{ua, vb}, Vector2<short>{ub, vb}, Vector2<short>{ub, va},
            Vector2<short>{ua, va}};
}

} // namespace

std::u32string decodeUtf8(const std::string& text) {
    if (utf8::is_valid(text.begin(), text.end())) {
        return utf8::utf8to32(text);
    }
    return utf8::utf8to32(utf8::replace_invalid(text, U'\uFFFD'));
}

TextLayout layOutText(Font& font, const std::u32string& text, const TextStyle& style) {
    TextLayout layout;
    layout.lines.emplace_back();
    // The string is requested before the atlas of this size is fetched and its size read; that
    // atlas is dereferenced, so the font must have one for this size.
    font.requestString(text, style.characterSize);
    const Texture* atlas = font.getTexture(style.characterSize);
    const Vector2<int> atlasSize = atlas->getSize();

    float lineWidth = 0.0f;
    bool afterApostrophe = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        TextLine& line = layout.lines.back();
        if (c == LineFeed) {
            layout.size.x = std::max(layout.size.x, lineWidth);
            layout.size.y += style.lineSpacing;
            layout.lines.emplace_back();
            lineWidth = 0.0f;
            layout.baselineAdjustment = 0.0f;
            continue;
        }

        PlacedGlyph placed;
        // A tab is drawn as nothing and measured as a space one and a half times as wide.
        placed.glyph = font.get(c == Tab ? Space : c, style.characterSize);
        if (c == Tab) {
            placed.glyph.width *= 1.5f;
            placed.glyph.advance *= 1.5f;
        }
        // An ignored apostrophe is skipped: the next character kerns against the one
        // before it. A line feed in between does not end that.
        char32_t previous = 0;
        // The first glyph of a line kerns against 0, except right after an ignored apostrophe.
        if (afterApostrophe && i > 1) {
            previous = text[i - 2];
        } else if (!line.glyphs.empty()) {
            previous = text[i - 1];
        }
        placed.kerning = font.getKerning(previous, c, style.characterSize);
        afterApostrophe = false;
        if (style.ignoreSpecialCharacterSpacing && isApostrophe(c)) {
            placed.glyph.advance = 0.0f;
            placed.ignoredApostrophe = true;
            afterApostrophe = true;
        }

        layout.baselineAdjustment =
            std::floor(std::max(placed.glyph.descent, layout.baselineAdjustment));
        const bool endsLine = i + 1 == text.size() || text[i + 1] == LineFeed;
        // The last glyph of a line adds its ink extent rather than its advance: in "ab" with a
        // advancing 10 and b 8 wide at bearing 1, the width is 10 + 8 + 1 = 19.
        lineWidth += endsLine ? placed.glyph.width + placed.glyph.bearingX
                              : placed.glyph.advance + placed.kerning;
        line.ascent = std::max(line.ascent, placed.glyph.bearingY);
        placed.hasQuad = c != Space && c != Tab;
        if (placed.hasQuad) {
            layout.quads.push_back(quadTexCoords(placed.glyph, atlasSize));
        }
        line.glyphs.push_back(placed);
    }

    // The last line is as tall as its glyphs reach below its top.
    const TextLine& last = layout.lines.back();
    float lastHeight = 0.0f;
    for (const PlacedGlyph& placed : last.glyphs) {
        lastHeight =
            std::max(lastHeight, placed.glyph.height - placed.glyph.bearingY + last.ascent);
    }
    layout.size.x = std::max(layout.size.x, lineWidth);
    layout.size.y += lastHeight;
    return layout;
}

std::vector<GlyphQuad> placeGlyphQuads(const std::vector<TextLine>& lines, float lineSpacing,
                                       float cutoff, int atlasHeight) {
    std::vector<GlyphQuad> quads;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const TextLine& line = lines[k];
        const float lineTop = static_cast<float>(k) * lineSpacing;
        float pen = 0.0f;
        for (std::size_t j = 0; j < line.glyphs.size(); ++j) {
            const PlacedGlyph& placed = line.glyphs[j];
            const Font::Glyph& glyph = placed.glyph;
            if (placed.hasQuad) {
                GlyphQuad quad;
                quad.top = line.ascent - glyph.bearingY + lineTop;
                quad.bottom = quad.top + glyph.height;
                quad.left = placed.kerning + glyph.bearingX + pen;
                quad.right = quad.left + glyph.width;
                // The threshold is measured from the top of the label, so on later lines
                // it lies above their glyphs.
                const float threshold = line.ascent * cutoff;
                // With ascent 20 and cutoff 0.5 the threshold is 10; a glyph whose top is 4 loses
                // 6 units, its top moving to 10 and its cut texture coordinate taken 6 units below
                // atlasY.
                if (cutoff > 0.0f && threshold > quad.top) {
                    const float cut = threshold - quad.top;
                    if (atlasHeight > 0) {
                        const float v = (static_cast<float>(glyph.atlasY) + cut) * 32767.0f /
                                        static_cast<float>(atlasHeight);
                        quad.cutTexCoord = static_cast<short>(std::min(v, 32767.0f));
                    }
                    // The cut is capped at the glyph height, so the top never passes the bottom.
                    quad.top += std::min(glyph.height, cut);
                }
                // These count every glyph of the line, so a line starting or ending with a space
                // has no quad marked first or last.
                quad.firstOnLine = j == 0;
                quad.lastOnLine = j + 1 == line.glyphs.size();
                quad.line = k;
                quads.push_back(quad);
            }
            if (!placed.ignoredApostrophe) {
                // An ignored apostrophe moves the pen by neither advance nor kerning.
                pen += glyph.advance + placed.kerning;
            }
        }
    }
    return quads;
}

} // namespace vn::detail
