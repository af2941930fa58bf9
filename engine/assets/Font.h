#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AssetManager.h"

#include <cstddef>
#include <forward_list>
#include <string>
#include <utility>

struct FT_FaceRec_;

namespace vn {

class Renderer;
class Texture;

// The font asset: a FreeType face opened from a font file or from archive memory, with
// one glyph page per character size. A page is a square one-channel atlas into which
// glyphs are rasterised on first use and packed in rows (see AtlasPen). Sizes are in
// points at 96 dpi; metrics are in pixels.
//
// A font that cannot be opened (a missing archive entry, a damaged file) is logged at
// load and stays empty: its glyphs have no metrics and no bitmap, so text in it takes
// no space and shows nothing.
//
// Main thread only: atlas uploads go to the GPU.
class Font : public Asset {
public:
    // One character at one size. Float metrics are in pixels (FreeType's 26.6 values
    // divided by 64), y up from the baseline:
    //
    //        bearingX   width
    //   pen |-------->|<----->|
    //       |         +-------+  ---               ---
    //       |         | glyph |   | bearingY        | height
    //  -----o---------|-------|--------- baseline   |
    //       |         +-------+  --- descent       ---
    //       |<----------------------->| advance (to the next pen position)
    //
    // The bitmap lies at (atlasX, atlasY) in the page's atlas, its top row first.
    struct Glyph {
        char32_t codepoint = 0;
        float advance = 0.0f;
        float descent = 0.0f; // max(0, height - bearingY): the reach below the baseline
        float bearingX = 0.0f;
        float bearingY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        int atlasX = 0;
        int atlasY = 0;
        int bitmapWidth = 0;
        int bitmapRows = 0;
    };

    class Page;

    static constexpr bool AllowLoadingFromFile = true;

    Font();
    // Closes the face, frees the data it was opened from and deletes the pages.
    ~Font() override;

    using Asset::load;
    // Stores the name and opens face 0 of the font file at name, read whole into memory
    // the font keeps. Only a regular file is read, without waiting on what stands there.
    virtual void load(const std::string& name, Renderer* renderer);
    // Stores the name and opens face 0 from memory. The memory must stay valid while
    // the font lives: hand it over with setData. Empty data leaves the font empty.
    virtual void load(const std::string& name, const std::pair<const void*, unsigned>& data,
                      Renderer* renderer);
    // A font is always given its renderer, even a null one, so that the asset manager's
    // font loading (which keeps the face's memory) is chosen: get<Font>(name, nullptr)
    // would otherwise compile into a load whose memory is freed at once.
    void load(const std::string& name, const std::pair<const void*, unsigned>& data,
              std::nullptr_t) = delete;

    // Takes over the buffer the face was opened from: C heap memory, freed with std::free
    // when the font goes. A previous buffer is freed.
    void setData(void* data);

    // The glyph of codepoint at size, rasterised and the atlas uploaded when new. The
    // reference stays valid until clear or the font's destruction.
    [[nodiscard]] const Glyph& get(char32_t codepoint, unsigned size);
    // Rasterises every glyph of text missing at size, then uploads the atlas once when
    // any was added.
    void requestString(const std::u32string& text, unsigned size);
    // The horizontal kerning between first and second at size in pixels (whole pixels
    // for bitmap faces); 0 when either is 0 or the face has no kerning table.
    [[nodiscard]] float getKerning(char32_t first, char32_t second, unsigned size);
    // The distance between two baselines at size, in pixels.
    [[nodiscard]] float getLineSpacing(unsigned size);
    // The atlas of size's page (created when absent). Owned by the font.
    [[nodiscard]] Texture* getTexture(unsigned size);
    // Deletes every page with its glyphs and atlas.
    void clear();

    // False until a face was opened.
    [[nodiscard]] bool isOpen() const { return face != nullptr; }
    [[nodiscard]] Renderer* getRenderer() const { return renderer; }

private:
    // The page of that size, created at the front of the list when absent.
    Page& getPage(unsigned size);
    void closeFace();
    // Logs, when face is null after an open, that the font stays empty.
    void reportOpen(int error);

    FT_FaceRec_* face = nullptr;   // null until loaded
    std::forward_list<Page> pages; // one per character size, newest first
    Renderer* renderer = nullptr;  // may be null
    detail::ArchiveBuffer data;    // the memory the face was opened from; may be null
};

} // namespace vn
