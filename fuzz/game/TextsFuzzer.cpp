// Text as labels and subtitles take it: any bytes decode (invalid sequences become
// U+FFFD), give a subtitle duration and lay out with a real font.
#include "engine/assets/Font.h"
#include "engine/scene/detail/TextLayout.h"
#include "fuzz/Seeds.h"
#include "game/shell/Texts.h"
#include "tests/support/TestFonts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

std::vector<std::string> vn::fuzz::seeds() {
    // Three seeds: a plain sentence, text with multi-byte UTF-8 letters, and a text with a tab and
    // a line feed, so it lays out as two lines.
    return {"It was all of us.",
            "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88",
            "#Undo |word|\t{}\nline two \xE2\x80\x99 end"};
}

namespace {

vn::Font& font() {
    // The font is created once per process and never deleted, so every input shares the same face
    // and its glyph atlas.
    static vn::Font* loaded = [] {
        const std::string file = vn::test::readFontFile(vn::test::sansFont);
        // The face's bytes are a malloc copy handed to the font with setData after loading, so
        // they outlive the local string.
        void* copy = std::malloc(file.size());
        std::memcpy(copy, file.data(), file.size());
        auto* created = new vn::Font();
        created->load("Sans.ttf", {copy, static_cast<unsigned>(file.size())},
                      static_cast<vn::Renderer*>(nullptr));
        created->setData(copy);
        return created;
    }();
    return *loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // getSubtitleDuration takes the raw bytes, not the decoded text.
    [[maybe_unused]] const float duration = getSubtitleDuration(text);
    vn::detail::TextStyle style;
    style.characterSize = 14;
    style.lineSpacing = 18.0f;
    // Even-sized inputs turn the apostrophe option on and odd ones turn it off, so one corpus
    // reaches both layouts.
    style.ignoreSpecialCharacterSpacing = size % 2 == 0;
    const vn::detail::TextLayout layout =
        vn::detail::layOutText(font(), vn::detail::decodeUtf8(text), style);
    [[maybe_unused]] const auto quads =
        vn::detail::placeGlyphQuads(layout.lines, style.lineSpacing, 0.5f, 512);
    return 0;
}
