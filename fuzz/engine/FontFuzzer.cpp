// Font files: a face opened from memory, its glyphs rasterised into the atlas, kerning
// and line spacing read. Damaged faces stay empty or rasterise nothing; nothing crashes.
#include "engine/assets/Font.h"
#include "fuzz/Seeds.h"
#include "tests/support/TestFonts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

std::vector<std::string> vn::fuzz::seeds() {
    return {vn::test::readFontFile(vn::test::monoFont)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The face reads from this memory for as long as the font lives.
    void* copy = std::malloc(size);
    std::memcpy(copy, data, size);
    vn::Font font;
    font.load("Fuzz.ttf", {copy, static_cast<unsigned>(size)}, static_cast<vn::Renderer*>(nullptr));
    font.setData(copy);
    if (font.isOpen()) {
        font.requestString(U"Glimmerfall 0123 \u00C4\u017D' \u2019\t\n", 16);
        [[maybe_unused]] const float kerning = font.getKerning(U'A', U'V', 16);
        [[maybe_unused]] const float spacing = font.getLineSpacing(16);
    }
    return 0;
}
