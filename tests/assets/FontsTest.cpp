// The fonts in the archive have a glyph for every character of the game's texts.

#include "engine/assets/Crypt.h"
#include "game/shell/GameData.h"
#include "game/shell/Texts.h"
#include "tests/assets/BuiltArchive.h"
#include "tests/game/shell/ForEachText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <utf8.h>

#include <memory>
#include <set>
#include <string>

namespace {

using content::test::entry;

constexpr char32_t aButton = 0x2DE0, bButton = 0x2DE1, startButton = 0x2DEB;

// Every code point of every text of the record, the fixed ones included.
std::set<char32_t> codePoints(const Texts& texts) {
    std::set<char32_t> all;
    const auto add = [&](const std::string& text) {
        for (auto it = text.begin(); it != text.end();) {
            all.insert(utf8::next(it, text.end()));
        }
    };
    forEachText(texts, [&](const std::string&, const std::string& text) { add(text); });
    for (const auto& name : texts.levelNames) {
        add(name);
    }
    for (const auto& list :
         {texts.menu.brightnessLabels, texts.languageNames, texts.credits.additionalSupportNames,
          texts.credits.specialThanksNames}) {
        for (const auto& text : list) {
            add(text);
        }
    }
    for (const auto& name : texts.credits.names) {
        add(name);
    }
    add(texts.credits.makerName);
    add(texts.menu.buttonA);
    add(texts.menu.buttonB);
    add(texts.menu.buttonStart);
    for (const auto& row : texts.controlNames) {
        for (const auto& name : row) {
            add(name);
        }
    }
    // Tabs and line feeds lay text out; they are never drawn.
    all.erase(U'\t');
    all.erase(U'\n');
    return all;
}

std::set<char32_t> englishAndCzech() {
    GameData data;
    std::set<char32_t> all;
    for (const int language : {0, 1}) {
        data.texts.load(&data, language);
        const std::set<char32_t> some = codePoints(data.texts);
        all.insert(some.begin(), some.end());
    }
    return all;
}

class FreeTypeFace {
public:
    explicit FreeTypeFace(std::string bytes) : data(std::move(bytes)) {
        if (FT_Init_FreeType(&library) == 0) {
            opened = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                                        static_cast<FT_Long>(data.size()), 0, &face) == 0;
        }
    }
    ~FreeTypeFace() {
        if (opened) {
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    [[nodiscard]] bool isOpen() const { return opened; }
    [[nodiscard]] bool has(char32_t c) const { return FT_Get_Char_Index(face, c) != 0; }
    // Points of the glyph's outline: 0 for a glyph that draws nothing.
    [[nodiscard]] int outlinePoints(char32_t c) const {
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE) != 0) {
            return 0;
        }
        return face->glyph->outline.n_points;
    }

private:
    std::string data; // the face reads from it while it is open
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool opened = false;
};

std::string describe(char32_t c) {
    std::string text;
    utf8::append(static_cast<char32_t>(c), std::back_inserter(text));
    return fmt::format("U+{:04X} '{}'", static_cast<unsigned>(c), text);
}

class Fonts : public testing::Test {
protected:
    static void SetUpTestSuite() { content::test::useBuiltArchive(); }
};

TEST_F(Fonts, TheTextFontDrawsEveryCharacterOfTheTextsAndThePadButtons) {
    const std::optional<std::string> bytes = entry("@Fonts/Font.otf");
    ASSERT_TRUE(bytes);
    const FreeTypeFace font(*bytes);
    ASSERT_TRUE(font.isOpen());
    const std::set<char32_t> characters = englishAndCzech();
    // The texts use the buttons (the glyphs of Texts) and the Czech letters.
    for (const char32_t c : {aButton, bButton, startButton, U'ř', U'ů', U'Ž', U'·', U'…', U'’'}) {
        EXPECT_TRUE(characters.contains(c)) << describe(c);
    }
    for (const char32_t c : characters) {
        EXPECT_TRUE(font.has(c)) << describe(c);
    }
    for (const char32_t button : {aButton, bButton, startButton}) {
        // A disc or pill with the letter or lines cut out: several contours, many points.
        EXPECT_GT(font.outlinePoints(button), 12) << describe(button);
    }
}

TEST_F(Fonts, TheTitleFontIsScrambledAndDecodesWithTheEnginesKey) {
    std::optional<std::string> bytes = entry("@Fonts/TitleFont.1.vnf");
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(FreeTypeFace(*bytes).isOpen()) << "stored as a plain font";
    vn::crypt(bytes->data(), static_cast<unsigned>(bytes->size()));
    const FreeTypeFace title(*bytes);
    ASSERT_TRUE(title.isOpen());
    for (const char32_t c : englishAndCzech()) {
        if (c != aButton && c != bButton && c != startButton) {
            EXPECT_TRUE(title.has(c)) << describe(c);
        }
    }
}

// A character mapped to a glyph without an outline is as good as missing: the player sees
// a gap. Spaces are the only characters the texts may leave blank.
TEST_F(Fonts, EveryCharacterOfEachLanguageDrawsAnOutlineInBothFonts) {
    const std::optional<std::string> text = entry("@Fonts/Font.otf");
    std::optional<std::string> title = entry("@Fonts/TitleFont.1.vnf");
    ASSERT_TRUE(text && title);
    vn::crypt(title->data(), static_cast<unsigned>(title->size()));
    const FreeTypeFace textFont(*text);
    const FreeTypeFace titleFont(*title);
    ASSERT_TRUE(textFont.isOpen() && titleFont.isOpen());
    GameData data;
    for (const int language : {0, 1}) {
        data.texts.load(&data, language);
        for (const char32_t c : codePoints(data.texts)) {
            if (c == U' ' || c == U'\u00A0') {
                continue;
            }
            EXPECT_GT(textFont.outlinePoints(c), 0)
                << "language " << language << " " << describe(c);
            if (c != aButton && c != bButton && c != startButton) {
                EXPECT_GT(titleFont.outlinePoints(c), 0)
                    << "language " << language << " " << describe(c);
            }
        }
    }
}

} // namespace
