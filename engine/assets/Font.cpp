#include "engine/assets/Font.h"

#include "engine/assets/Crypt.h"
#include "engine/assets/detail/AtlasPen.h"
#include "engine/assets/detail/FontPage.h"
#include "engine/assets/detail/FreeType.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/render/Renderer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vn {

Font::Font() = default;

Font::~Font() {
    clear();
    closeFace();
}

void Font::load(const std::string& name, Renderer* newRenderer) {
    Asset::load(name);
    renderer = newRenderer;
    closeFace();
    // Read whole here rather than opened by FreeType, which would wait on a pipe in the
    // file's place: readFile looks without waiting and reads only a regular file.
    std::vector<char> bytes;
    if (readFile(bytes, name, true) == ReadResult::NotAFile) {
        log<LogLevel::Error>("Asset Manager",
                             "The font {} could not be opened (it is not a file); its text "
                             "stays empty.",
                             name);
        return;
    }
    int error = -1;
    FT_Library library = detail::freeTypeLibrary();
    if (library != nullptr && !bytes.empty()) {
        if (void* memory = std::malloc(bytes.size()); memory != nullptr) {
            std::memcpy(memory, bytes.data(), bytes.size());
            setData(memory);
            error = FT_New_Memory_Face(library, static_cast<const FT_Byte*>(memory),
                                       static_cast<FT_Long>(bytes.size()), 0, &face);
        }
    }
    reportOpen(error);
}

void Font::load(const std::string& name, const std::pair<const void*, unsigned>& bytes,
                Renderer* newRenderer) {
    Asset::load(name);
    renderer = newRenderer;
    closeFace();
    int error = -1;
    FT_Library library = detail::freeTypeLibrary();
    if (library != nullptr && bytes.first != nullptr && bytes.second != 0) {
        error = FT_New_Memory_Face(library, static_cast<const FT_Byte*>(bytes.first),
                                   static_cast<FT_Long>(bytes.second), 0, &face);
    }
    reportOpen(error);
}

void Font::reportOpen(int error) {
    if (error != 0) {
        face = nullptr;
        log<LogLevel::Error>("Asset Manager",
                             "The font {} could not be opened (FreeType error {}); its text "
                             "stays empty.",
                             getName(), error);
    }
}

void Font::closeFace() {
    clear();
    if (face != nullptr) {
        FT_Done_Face(face);
        face = nullptr;
    }
}

void Font::setData(void* newData) {
    data.reset(newData);
}

const Font::Glyph& Font::get(char32_t codepoint, unsigned size) {
    return getPage(size).get(codepoint, true);
}

void Font::requestString(const std::u32string& text, unsigned size) {
    Page& page = getPage(size);
    if (page.requestString(text)) {
        page.getTexture().update();
    }
}

float Font::getKerning(char32_t first, char32_t second, unsigned size) {
    if (first == 0 || second == 0 || face == nullptr || !FT_HAS_KERNING(face)) {
        return 0.0f;
    }
    detail::setCharacterSize(face, size);
    FT_Vector kerning{};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                       FT_KERNING_DEFAULT, &kerning) != 0) {
        return 0.0f;
    }
    // Scalable faces give 26.6 pixels; bitmap faces whole pixels.
    return FT_IS_SCALABLE(face) ? static_cast<float>(kerning.x) / 64.0f
                                : static_cast<float>(kerning.x);
}

float Font::getLineSpacing(unsigned size) {
    if (face == nullptr || !detail::setCharacterSize(face, size)) {
        return 0.0f;
    }
    return static_cast<float>(face->size->metrics.height) / 64.0f;
}

Texture* Font::getTexture(unsigned size) {
    return &getPage(size).getTexture();
}

void Font::clear() {
    pages.clear();
}

Font::Page& Font::getPage(unsigned size) {
    for (Page& page : pages) {
        if (page.getCharacterSize() == size) {
            return page;
        }
    }
    return pages.emplace_front(size, face, detail::atlasSide(size, Renderer::getMaxTextureSize()));
}

template <>
Font* AssetManager::add<Font, Renderer*>(const std::string& name, Renderer* renderer) {
    auto font = std::make_unique<Font>();
    if (detail::isArchiveName(name)) {
        const auto [bytes, size] = getAsset(name);
        detail::ArchiveBuffer buffer(bytes);
        if (bytes != nullptr && detail::isScrambledFontName(name)) {
            crypt(static_cast<char*>(bytes), size);
        }
        font->load(name, std::pair<const void*, unsigned>(bytes, size), renderer);
        // The face reads this memory for as long as the font lives.
        font->setData(buffer.release());
    } else {
        font->load(name, renderer);
    }
    return static_cast<Font*>(adopt(std::move(font)));
}

} // namespace vn
