/*
 * Draws UTF-8 text by loading each code point's glyph with FreeType and passing its coverage
 * bitmap to Canvas::paint. The face is opened straight from the font bytes kept in the member
 * string, so those bytes must live as long as the painter. The FreeType library and face sit in a
 * private struct that the constructor makes and the destructor releases.
 */
#include "tools/contact/TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <utf8.h>

#include <stdexcept>
#include <vector>

namespace tools {

struct TextPainter::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TextPainter::TextPainter(std::string bytes) : font(std::move(bytes)), freeType(new FreeType) {
    if (FT_Init_FreeType(&freeType->library) != 0 ||
        FT_New_Memory_Face(freeType->library, reinterpret_cast<const FT_Byte*>(font.data()),
                           static_cast<FT_Long>(font.size()), 0, &freeType->face) != 0) {
        if (freeType->library != nullptr) {
            FT_Done_FreeType(freeType->library);
        }
        // A throwing constructor runs no destructor, so the struct and the library are released
        // here.
        delete freeType;
        throw std::runtime_error("a font of the archive cannot be opened");
    }
}

TextPainter::~TextPainter() {
    FT_Done_Face(freeType->face);
    FT_Done_FreeType(freeType->library);
    delete freeType;
}

int TextPainter::draw(Canvas& canvas, const std::string& text, int x, int y, int size, Linear color,
                      float opacity) {
    FT_Set_Pixel_Sizes(freeType->face, 0, static_cast<FT_UInt>(size));
    for (auto it = text.begin(); it != text.end();) {
        const char32_t c = utf8::next(it, text.end());
        if (FT_Load_Char(freeType->face, c, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0) {
            // A character the face cannot load is skipped and does not move x.
            continue;
        }
        const FT_GlyphSlot glyph = freeType->face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // Rows are copied one by one because the bitmap's pitch can differ from its width;
        // coverage ends up width × rows bytes with no padding.
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                coverage[row * bitmap.width + column] =
                    bitmap.buffer[static_cast<int>(row) * bitmap.pitch + static_cast<int>(column)];
            }
        }
        canvas.paint(coverage, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows),
                     x + glyph->bitmap_left, y - glyph->bitmap_top, color, opacity);
        // advance.x is in 26.6 fixed point, so 640 >> 6 gives 10 pixels.
        x += static_cast<int>(glyph->advance.x >> 6);
    }
    return x;
}

} // namespace tools
