/*
 * A Font::Page fills a glyph cache on demand: get looks a codepoint up and, the first time, has
 * rasterise read its metrics from the shared FreeType face, take a corner from the atlas pen and
 * copy the bitmap into the texture's CPU copy. Only get with upload sends that copy to the GPU.
 * requestString adds many glyphs without uploading, so the caller uploads once afterwards through
 * getTexture.
 */
#include "engine/assets/detail/FontPage.h"

#include "engine/assets/detail/FreeType.h"
#include "engine/assets/detail/GlyphBitmap.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace vn {

// Creating an A8 dynamic texture makes getData a zeroed side x side byte buffer, one byte per
// pixel, for the glyph copies; a side outside 1..16384 leaves it null, so every copy fails and
// glyphs keep only their metrics.
Font::Page::Page(unsigned characterSize, FT_FaceRec_* face, int side)
    : characterSize(characterSize), face(face), pen(side) {
    texture.create({side, side}, Texture::Format::A8);
}

const Font::Glyph& Font::Page::get(char32_t codepoint, bool upload) {
    // A codepoint is rasterised once: a repeat finds the stored glyph, and a glyph whose loading
    // failed stays cached as it is and is not retried.
    const auto [entry, added] = glyphs.try_emplace(codepoint);
    Glyph& glyph = entry->second;
    if (added) {
        glyph.codepoint = codepoint;
        rasterise(glyph);
        if (upload) {
            // The whole atlas is uploaded, not only the new glyph's rectangle.
            texture.update();
        }
    }
    return glyph;
}

bool Font::Page::requestString(const std::u32string& text) {
    bool added = false;
    for (const char32_t codepoint : text) {
        // The check lets added report only codepoints new to the page; a codepoint repeated in
        // text is rasterised once, because the first get stores it.
        if (!glyphs.contains(codepoint)) {
            get(codepoint, false);
            added = true;
        }
    }
    return added;
}

void Font::Page::rasterise(Glyph& glyph) {
    if (face == nullptr) {
        return;
    }
    // Every query sets the size: the face is shared by all pages of the font.
    detail::setCharacterSize(face, characterSize);
    const FT_UInt index = FT_Get_Char_Index(face, glyph.codepoint);
    // A glyph that cannot be loaded keeps its default values and gets no bitmap.
    if (FT_Load_Glyph(face, index, FT_LOAD_FORCE_AUTOHINT) != 0) {
        return;
    }
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    // FreeType metrics are 26.6 fixed point, 64 units a pixel: 640 gives 10.0.
    glyph.advance = static_cast<float>(metrics.horiAdvance) / 64.0f;
    glyph.bearingX = static_cast<float>(metrics.horiBearingX) / 64.0f;
    glyph.bearingY = static_cast<float>(metrics.horiBearingY) / 64.0f;
    glyph.width = static_cast<float>(metrics.width) / 64.0f;
    glyph.height = static_cast<float>(metrics.height) / 64.0f;
    // The part below the baseline: a 12-pixel-high glyph with bearing 9 descends 3; a glyph wholly
    // above the baseline gives 0, not a negative value.
    glyph.descent =
        std::max(0.0f, static_cast<float>(metrics.height - metrics.horiBearingY) / 64.0f);

    // A glyph larger than the whole atlas is never rendered: at huge sizes its bitmap
    // alone could take gigabytes.
    const int side = pen.getSide();
    // Checked on whole pixels from the metrics, before FT_Render_Glyph allocates the bitmap.
    if (metrics.width / 64 > side || metrics.height / 64 > side) {
        refuse(glyph, static_cast<int>(metrics.width / 64), static_cast<int>(metrics.height / 64));
        return;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    // A refused bitmap leaves the pen where it was, so a smaller later glyph can still fit.
    const std::optional<Vector2<int>> corner = pen.place(width, rows);
    if (!corner) {
        refuse(glyph, width, rows);
        return;
    }
    if (!detail::copyGlyphBitmap(detail::freeTypeLibrary(), bitmap, texture.getData(), side,
                                 corner->x, corner->y)) {
        // Without the copy the glyph keeps its metrics but none of the atlas fields below.
        return;
    }
    glyph.atlasX = corner->x;
    glyph.atlasY = corner->y;
    glyph.bitmapWidth = width;
    glyph.bitmapRows = rows;
}

void Font::Page::refuse(const Glyph& glyph, int width, int rows) {
    // Only the first refusal of each page is logged.
    if (fullReported) {
        return;
    }
    fullReported = true;
    log<LogLevel::Warning>("Font",
                           "The {} x {} glyph atlas of size {} has no room for the {} x {} "
                           "bitmap of U+{:04X}; glyphs that do not fit are drawn blank.",
                           pen.getSide(), pen.getSide(), characterSize, width, rows,
                           static_cast<std::uint32_t>(glyph.codepoint));
}

} // namespace vn
