#pragma once

#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/assets/detail/AtlasPen.h"

#include <string>
#include <unordered_map>

namespace vn {

// The glyphs of one font at one character size and the atlas they are rasterised into:
// a square A8 texture whose CPU copy keeps every glyph bitmap, top row first, so the v
// texture coordinate of a bitmap's top row is atlasY / side:
//
//   v = 0   +-------------------+   atlas row 0 (first row of the CPU copy)
//           |  [g1] [g2] [g3]   |
//           |  [g4]             |
//   v = 1   +-------------------+   atlas row side - 1
//
// A glyph that no longer fits is kept with its metrics but without a bitmap (its atlas
// rectangle is the empty corner at (0, 0)); the first such glyph is logged. Main thread.
class Font::Page {
public:
    // An empty page with a zeroed side x side atlas. face may be null (an empty font).
    Page(unsigned characterSize, FT_FaceRec_* face, int side);
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The glyph of codepoint, rasterised when new; with upload the atlas is then sent to
    // the texture. The reference stays valid as long as the page.
    const Glyph& get(char32_t codepoint, bool upload);
    // Rasterises every glyph of text that the page lacks, without uploading; true when
    // any was added.
    bool requestString(const std::u32string& text);

    [[nodiscard]] unsigned getCharacterSize() const { return characterSize; }
    [[nodiscard]] Texture& getTexture() { return texture; }
    [[nodiscard]] const Texture& getTexture() const { return texture; }
    [[nodiscard]] std::size_t getGlyphCount() const { return glyphs.size(); }

private:
    // Fills glyph from the face and copies its bitmap into the atlas.
    void rasterise(Glyph& glyph);
    void refuse(const Glyph& glyph, int width, int rows);

    unsigned characterSize;
    Texture texture;
    FT_FaceRec_* face; // the font's; may be null
    std::unordered_map<char32_t, Glyph> glyphs;
    detail::AtlasPen pen;
    bool fullReported = false;
};

} // namespace vn
