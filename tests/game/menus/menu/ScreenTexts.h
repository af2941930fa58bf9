#pragma once

#include "engine/vn.h"
#include "game/shell/GameData.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Checks of the texts a screen of the running game shows: each one against the font that
// draws it (a character the font has no glyph for is drawn as its missing-glyph box), the
// rows of the page on show against the width of the page's panel, and an end screen's
// title against the screen's width.
namespace menutest {

// A text on show: a visible label with some opacity and a font.
struct ShownText {
    std::string font; // the font's asset name ("@Fonts/Font.otf")
    std::string text;
};

// The texts of the visible labels below node, depth first.
[[nodiscard]] std::vector<ShownText> shownTexts(vn::Node* node);

// The game's fonts as the engine opens them (from the archive in use, ".vnf" fonts
// unscrambled), asked with FreeType which characters they map to a glyph.
class GlyphCoverage {
public:
    GlyphCoverage();
    ~GlyphCoverage();
    GlyphCoverage(const GlyphCoverage&) = delete;
    GlyphCoverage& operator=(const GlyphCoverage&) = delete;

    // The characters of text that the font has no glyph for (line feeds, tabs and spaces
    // are laid out, never drawn). A font that cannot be opened lacks every character.
    [[nodiscard]] std::u32string missing(const std::string& fontName, const std::string& text);

private:
    struct Face;
    Face* face(const std::string& fontName);

    void* library = nullptr; // FT_Library
    std::map<std::string, std::unique_ptr<Face>> faces;
};

// Reports (as test failures naming the screen) every character of the screen's texts
// that its font lacks, and every row of the page on show (the menu's current page or the
// pause overlay's) wider than the page's panel, a panel wider than the screen, or an end
// screen's title that runs off the screen. Returns how many texts it checked.
int checkScreen(vn::Core* core, GlyphCoverage& coverage, const std::string& screen);

} // namespace menutest
