#include "engine/assets/Font.h"

#include "engine/assets/Crypt.h"
#include "engine/assets/Texture.h"
#include "platform/gpu/Gpu.h"
#include "tests/platform/gpu/GlFixture.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/NonFiles.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFonts.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

namespace {

using vn::Font;
using vn::test::StandardErrorCapture;

// Fonts here need no renderer.
vn::Renderer* const noRenderer = nullptr;

std::u32string printableAscii() {
    std::u32string text;
    for (char32_t c = U'!'; c <= U'~'; ++c) {
        text += c;
    }
    return text;
}

struct Box {
    int x0, y0, x1, y1; // x1, y1 exclusive
};

Box boxOf(const Font::Glyph& glyph) {
    return {glyph.atlasX, glyph.atlasY, glyph.atlasX + glyph.bitmapWidth,
            glyph.atlasY + glyph.bitmapRows};
}

bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Checks that the glyphs with bitmaps lie inside the atlas, apart from each other, and
// that every lit atlas pixel belongs to one of them. Returns how many have bitmaps.
int checkAtlas(Font& font, const std::u32string& text, unsigned size) {
    vn::Texture* atlas = font.getTexture(size);
    const int side = atlas->getSize().x;
    std::vector<Box> boxes;
    for (const char32_t c : text) {
        const Font::Glyph& glyph = font.get(c, size);
        if (glyph.bitmapWidth == 0 || glyph.bitmapRows == 0) {
            continue;
        }
        const Box box = boxOf(glyph);
        EXPECT_GE(box.x0, 0);
        EXPECT_GE(box.y0, 0);
        EXPECT_LE(box.x1, side);
        EXPECT_LE(box.y1, side);
        for (const Box& other : boxes) {
            EXPECT_FALSE(overlap(box, other)) << "U+" << std::hex << static_cast<int>(c);
        }
        boxes.push_back(box);
    }
    const std::uint8_t* pixels = atlas->getData();
    int stray = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (pixels[y * side + x] == 0) {
                continue;
            }
            bool inside = false;
            for (const Box& box : boxes) {
                inside = inside || (x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1);
            }
            stray += inside ? 0 : 1;
        }
    }
    EXPECT_EQ(stray, 0);
    return static_cast<int>(boxes.size());
}

class FontTest : public testing::Test {
protected:
    void SetUp() override { font.load(vn::test::sansFont, noRenderer); }

    Font font;
};

TEST_F(FontTest, AtlasesAreSizedPerCharacterSize) {
    ASSERT_TRUE(font.isOpen());
    struct Case {
        unsigned size;
        int side;
    };
    // Without a running GPU layer the device limit counts as 2048.
    for (const Case c : {Case{32, 512}, Case{100, 1024}, Case{600, 2048}}) {
        const vn::Texture* atlas = font.getTexture(c.size);
        EXPECT_EQ(atlas->getSize(), (vn::Vector2<int>{c.side, c.side})) << c.size;
        EXPECT_EQ(atlas->getFormat(), vn::Texture::Format::A8);
    }
    EXPECT_EQ(font.getTexture(32), font.getTexture(32));
    EXPECT_NE(font.getTexture(32), font.getTexture(33));
}

TEST_F(FontTest, GlyphsArePlacedInRowsFromTwoTwo) {
    const Font::Glyph& a = font.get(U'A', 32);
    const Font::Glyph& b = font.get(U'B', 32);
    EXPECT_EQ(a.codepoint, U'A');
    EXPECT_EQ(a.atlasX, 2);
    EXPECT_EQ(a.atlasY, 2);
    EXPECT_EQ(b.atlasX, a.atlasX + a.bitmapWidth + 2);
    EXPECT_EQ(b.atlasY, 2);
    EXPECT_GT(a.bitmapWidth, 20);
    EXPECT_GT(a.bitmapRows, 20);
    // The same glyph again is the same object, not a second rasterisation.
    EXPECT_EQ(&font.get(U'A', 32), &a);

    const std::u32string text = printableAscii();
    font.requestString(text, 32);
    EXPECT_EQ(checkAtlas(font, text, 32), static_cast<int>(text.size()));
    // 94 glyphs of about 30 pixels need several rows of a 512 atlas.
    EXPECT_GT(font.get(U'~', 32).atlasY, 100);
}

TEST_F(FontTest, MetricsDescribeTheGlyphAroundTheBaseline) {
    const Font::Glyph& a = font.get(U'A', 32);
    const Font::Glyph& g = font.get(U'g', 32);
    const Font::Glyph& space = font.get(U' ', 32);
    EXPECT_GT(a.advance, 20.0f);
    EXPECT_FLOAT_EQ(a.descent, 0.0f);
    EXPECT_NEAR(a.bearingY, a.height, 0.01f);
    EXPECT_GT(g.descent, 5.0f);
    EXPECT_FLOAT_EQ(g.descent, g.height - g.bearingY);
    EXPECT_NEAR(static_cast<float>(a.bitmapWidth), a.width, 1.0f);
    EXPECT_NEAR(static_cast<float>(a.bitmapRows), a.height, 1.0f);
    // A space advances but has no bitmap.
    EXPECT_GT(space.advance, 5.0f);
    EXPECT_EQ(space.bitmapWidth, 0);
    EXPECT_EQ(space.bitmapRows, 0);
    // Twice the size, about twice the advance.
    EXPECT_NEAR(font.get(U'A', 64).advance, 2.0f * a.advance, 2.0f);
}

TEST_F(FontTest, TheAtlasHoldsTheBitmapOfEachGlyph) {
    const Font::Glyph& bar = font.get(U'|', 40);
    const std::uint8_t* pixels = font.getTexture(40)->getData();
    const int side = font.getTexture(40)->getSize().x;
    // The vertical bar is solid in the middle column over its whole height.
    const int column = bar.atlasX + bar.bitmapWidth / 2;
    for (int row = bar.atlasY + 1; row < bar.atlasY + bar.bitmapRows - 1; ++row) {
        ASSERT_GT(pixels[row * side + column], 200) << row;
    }
    EXPECT_EQ(pixels[(bar.atlasY - 1) * side + column], 0);
    EXPECT_EQ(pixels[(bar.atlasY + bar.bitmapRows) * side + column], 0);
}

TEST_F(FontTest, KerningComesFromTheKerningTableInPixels) {
    // DejaVu Sans kerns A and V by -192 units of 26.6 at 32 points.
    EXPECT_FLOAT_EQ(font.getKerning(U'A', U'V', 32), -3.0f);
    EXPECT_LT(font.getKerning(U'T', U'o', 32), -5.0f);
    EXPECT_FLOAT_EQ(font.getKerning(U'a', U'b', 32), 0.0f);
    EXPECT_FLOAT_EQ(font.getKerning(0, U'V', 32), 0.0f);
    EXPECT_FLOAT_EQ(font.getKerning(U'A', 0, 32), 0.0f);

    Font mono;
    mono.load(vn::test::monoFont, noRenderer);
    ASSERT_TRUE(mono.isOpen());
    EXPECT_FLOAT_EQ(mono.getKerning(U'A', U'V', 32), 0.0f);
}

TEST_F(FontTest, LineSpacingIsTheFacesLineHeightAtNinetySixDpi) {
    // The face's own numbers, scaled to 32 points at 96 dpi (42.67 pixels per em).
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, vn::test::sansFont.c_str(), 0, &face), 0);
    const float expected =
        static_cast<float>(face->height) / face->units_per_EM * 32.0f * 96.0f / 72.0f;
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    EXPECT_NEAR(font.getLineSpacing(32), expected, 1.0f);
    EXPECT_EQ(font.getLineSpacing(32), std::round(font.getLineSpacing(32)));
    EXPECT_NEAR(font.getLineSpacing(64), 2.0f * expected, 2.0f);
}

TEST_F(FontTest, ClearDropsEveryPage) {
    static_cast<void>(font.get(U'w', 24));
    static_cast<void>(font.get(U'x', 24));
    font.clear();
    // x is rasterised again, now as the first glyph of a fresh atlas.
    const Font::Glyph& again = font.get(U'x', 24);
    EXPECT_EQ(again.atlasX, 2);
    EXPECT_EQ(again.atlasY, 2);
}

TEST_F(FontTest, TextThatOverflowsAPageIsDrawnBlankPastTheEdgeAndLoggedOnce) {
    // At 300 points the 2048 atlas holds about forty glyphs; ask for all of ASCII.
    const std::u32string text = printableAscii();
    StandardErrorCapture log;
    font.requestString(text, 300);
    const int placed = checkAtlas(font, text, 300);
    EXPECT_GT(placed, 20);
    EXPECT_LT(placed, static_cast<int>(text.size()));

    int blank = 0;
    for (const char32_t c : text) {
        const Font::Glyph& glyph = font.get(c, 300);
        if (glyph.bitmapWidth == 0) {
            ++blank;
            // The metrics stay, so text keeps its layout.
            EXPECT_GT(glyph.advance, 0.0f);
            EXPECT_EQ(glyph.atlasX, 0);
            EXPECT_EQ(glyph.atlasY, 0);
        }
    }
    EXPECT_EQ(blank, static_cast<int>(text.size()) - placed);
    const std::string lines = log.str();
    EXPECT_NE(lines.find("glyph atlas of size 300 has no room"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("glyph atlas"), lines.rfind("glyph atlas")) << lines;
    // The corner that blank glyphs point at stays empty.
    EXPECT_EQ(font.getTexture(300)->getData()[0], 0);
}

TEST_F(FontTest, AGlyphLargerThanTheWholeAtlasIsNotRendered) {
    StandardErrorCapture log;
    const Font::Glyph& huge = font.get(U'W', 4000);
    EXPECT_GT(huge.advance, 2048.0f);
    EXPECT_EQ(huge.bitmapWidth, 0);
    EXPECT_EQ(huge.bitmapRows, 0);
    EXPECT_NE(log.str().find("has no room"), std::string::npos);
}

TEST(FontOpenTest, AFontThatCannotBeOpenedIsLoggedAndStaysEmpty) {
    StandardErrorCapture log;
    Font missing;
    missing.load("/nonexistent/Font.ttf", noRenderer);
    vn::test::TemporaryFolder folder;
    Font piped;
    {
        // Neither read nor waited on.
        const vn::test::NamedPipe pipe(folder.file("Font.ttf"));
        piped.load(pipe.path(), noRenderer);
        EXPECT_FALSE(pipe.waitedOn());
    }
    Font empty;
    empty.load("@Fonts/Missing.otf", std::pair<const void*, unsigned>(nullptr, 0), noRenderer);
    const std::string junk = "not a font at all";
    Font damaged;
    damaged.load("@Fonts/Junk.otf", std::pair<const void*, unsigned>(junk.data(), junk.size()),
                 noRenderer);

    for (Font* font : {&missing, &piped, &empty, &damaged}) {
        EXPECT_FALSE(font->isOpen());
        const Font::Glyph& glyph = font->get(U'A', 32);
        EXPECT_EQ(glyph.codepoint, U'A');
        EXPECT_FLOAT_EQ(glyph.advance, 0.0f);
        EXPECT_EQ(glyph.bitmapWidth, 0);
        EXPECT_FLOAT_EQ(font->getKerning(U'A', U'V', 32), 0.0f);
        EXPECT_FLOAT_EQ(font->getLineSpacing(32), 0.0f);
        EXPECT_EQ(font->getTexture(32)->getSize().x, 512);
    }
    const std::string lines = log.str();
    EXPECT_NE(lines.find("The font /nonexistent/Font.ttf could not be opened"), std::string::npos);
    EXPECT_NE(lines.find("The font " + folder.file("Font.ttf") +
                         " could not be opened (it is not a file); its text stays empty."),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("The font @Fonts/Missing.otf could not be opened"), std::string::npos);
    EXPECT_NE(lines.find("The font @Fonts/Junk.otf could not be opened"), std::string::npos);
}

class FontArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string plain = vn::test::readFontFile(vn::test::sansFont);
        ASSERT_FALSE(plain.empty());
        std::string scrambled = plain;
        vn::crypt(scrambled.data(), static_cast<unsigned>(scrambled.size()));
        vn::setAssetStorageData(vn::test::ArchiveBuilder()
                                    .add("Fonts/Text.1.vnf", scrambled)
                                    .add("Fonts/Text.ttf", plain)
                                    .add("Fonts/Plain.vnf", plain)
                                    .build());
    }
    void TearDown() override { vn::setAssetStorageData({}); }

    vn::AssetManager assets;
};

TEST_F(FontArchiveTest, VnfFontsAreUnscrambledAndOtherFontsAreNot) {
    StandardErrorCapture log;
    Font* scrambled = assets.get<Font>("@Fonts/Text.1.vnf", noRenderer);
    Font* plain = assets.get<Font>("@Fonts/Text.ttf", noRenderer);
    // Stored unscrambled under a ".vnf" name: unscrambling garbles it.
    Font* wrong = assets.get<Font>("@Fonts/Plain.vnf", noRenderer);
    EXPECT_TRUE(scrambled->isOpen());
    EXPECT_TRUE(plain->isOpen());
    EXPECT_FALSE(wrong->isOpen());
    EXPECT_NE(log.str().find("The font @Fonts/Plain.vnf could not be opened"), std::string::npos);
    EXPECT_EQ(assets.get<Font>("@Fonts/Text.1.vnf", noRenderer), scrambled);

    // The face reads the archive memory on every new glyph, long after loading.
    const Font::Glyph& a = scrambled->get(U'A', 32);
    const Font::Glyph& b = plain->get(U'A', 32);
    EXPECT_GT(a.bitmapWidth, 0);
    EXPECT_EQ(a.bitmapWidth, b.bitmapWidth);
    EXPECT_FLOAT_EQ(scrambled->getKerning(U'A', U'V', 32), -3.0f);
}

TEST_F(FontArchiveTest, AMissingEntryGivesAnEmptyFont) {
    StandardErrorCapture log;
    Font* font = assets.get<Font>("@Fonts/None.vnf", noRenderer);
    EXPECT_FALSE(font->isOpen());
    EXPECT_NE(log.str().find("The font @Fonts/None.vnf could not be opened"), std::string::npos);
}

namespace gpu = platform::gpu;

TEST(FontGpuTest, TheDeviceLimitAndTheClampSizeLargeAtlases) {
    gputest::RecordingCallback callback;
    gpu::Init init;
    init.type = gpu::RendererType::Null;
    init.resolution = {gpu::TextureFormat::RGBA8, 64, 64, gpu::ResetNone};
    init.callback = &callback;
    ASSERT_TRUE(gpu::init(init));
    {
        Font font;
        font.load(vn::test::sansFont, noRenderer);
        // The null device takes 8192; atlases stop at 4096.
        EXPECT_EQ(font.getTexture(600)->getSize().x, 4096);
        EXPECT_EQ(font.getTexture(32)->getSize().x, 512);
        EXPECT_TRUE(gpu::isValid(font.getTexture(32)->getHandle()));
        static_cast<void>(font.get(U'A', 32));
    }
    gpu::shutdown();
    EXPECT_TRUE(callback.fatals.empty());
    EXPECT_TRUE(callback.traces.empty()) << callback.traces.front();
}

} // namespace
