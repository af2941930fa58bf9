// The glyph check of the scripted runs, on the fonts of the packed archive: which
// characters of a text a font lacks.
#include "tests/game/menus/menu/ScreenTexts.h"

#include "tests/assets/BuiltArchive.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GlyphCoverage, NamesTheCharactersAFontLacks) {
    content::test::useBuiltArchive();
    struct Case {
        const char* font;
        std::string text;
        std::u32string missing;
    };
    const Case cases[] = {
        {"@Fonts/Font.otf", "Úroveň splněna", U""},
        {"@Fonts/Font.otf", "|\u2DE0| Aktivovat", U""}, // the pad buttons drawn into it
        {"@Fonts/Font.otf", "a\u4E2Db\u2708", U"\u4E2D\u2708"},
        // Scrambled in the archive: read as the engine reads it.
        {"@Fonts/TitleFont.1.vnf", "Úroveň splněna", U""},
        {"@Fonts/TitleFont.1.vnf", "|\u2DE0|", U"\u2DE0"},
        // Laid out, never drawn.
        {"@Fonts/Font.otf", "a\tb\nc d", U""},
        {"@Fonts/Missing.otf", "ab", U"ab"},
    };
    menutest::GlyphCoverage coverage;
    for (const Case& c : cases) {
        EXPECT_EQ(coverage.missing(c.font, c.text), c.missing) << c.font << " " << c.text;
    }
}

} // namespace
