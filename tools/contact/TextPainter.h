#pragma once

#include "tools/contact/Canvas.h"

#include <string>

// Lines of text drawn with FreeType from a font held in memory.
namespace tools {

class TextPainter {
public:
    // bytes: the font file; throws std::runtime_error when FreeType cannot open it.
    explicit TextPainter(std::string bytes);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Draws UTF-8 text with its baseline starting at (x, y), `size` pixels tall; returns the
    // x where the text ends.
    int draw(Canvas& canvas, const std::string& text, int x, int y, int size, Linear color,
             float opacity = 1.0f);

private:
    std::string font;
    struct FreeType;
    FreeType* freeType;
};

} // namespace tools
