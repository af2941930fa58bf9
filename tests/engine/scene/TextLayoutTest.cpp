/*
 * Checks the text layout helpers against glyph metrics read from two test fonts. decodeUtf8 turns
 * bytes into code points. layOutText splits them into lines of placed glyphs, each with kerning,
 * and gives each line an ascent and the whole text a box and texture quads. placeGlyphQuads turns
 * those lines into rectangles on screen, optionally cut away from the top. Each expectation
 * rebuilds the layout's numbers from the advances, bearings, widths and heights of the same glyphs
 * at one character size, so SetUp must open the faces before layOut or glyph are used.
 */
#include "engine/scene/detail/TextLayout.h"

#include "engine/assets/Texture.h"
#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using vn::Font;
using vn::detail::layOutText;
using vn::detail::TextStyle;

// Character size for every layout and every glyph lookup here; the expectations only hold when
// layout and metrics are read at the same size.
constexpr unsigned Size = 32;

// Each case pairs a named input byte string with the code points decodeUtf8 must return. The name
// is streamed into any failure message, so a failing case can be told apart from the others.
TEST(DecodeUtf8Test, InvalidSequencesBecomeOneReplacementCharacterEach) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "Ab 1", U"Ab 1"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x80\x99\xF0\x9F\x98\x80",
         U"\u00E9\u2019\U0001F600"},
        {"empty", "", U""},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"byte that never occurs", "a\xFF", U"a\uFFFD"},
        {"truncated before a letter",
         "\xE2\x82"
         "a",
         U"\uFFFDa"},
        {"truncated at the end", "a\xE2\x82", U"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate",
         "\xED\xA0\x80"
         "x",
         U"\uFFFDx"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
    };
    // EXPECT rather than ASSERT, so one failing decode does not hide the cases after it.
    for (const Case& c : cases) {
        EXPECT_EQ(vn::detail::decodeUtf8(c.text), c.expected) << c.name;
    }
}

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        sans.load(vn::test::sansFont, nullptr);
        mono.load(vn::test::monoFont, nullptr);
        // Both asserts come after both loads and stop the test if either face failed to open,
        // since every later metric would otherwise come from an unopened font.
        ASSERT_TRUE(sans.isOpen());
        ASSERT_TRUE(mono.isOpen());
        // Line spacing of the sans face at Size. It is passed to every TextStyle and to
        // placeGlyphQuads, and it is the height each line but the last adds to the box.
        spacing = sans.getLineSpacing(Size);
    }

    // Lays text out in the sans face; ignoreApostrophes defaults to false, so most tests keep
    // apostrophes as ordinary glyphs.
    vn::detail::TextLayout layOut(const std::u32string& text, bool ignoreApostrophes = false) {
        return layOutText(sans, text, TextStyle{Size, spacing, ignoreApostrophes});
    }
    const Font::Glyph& glyph(char32_t c) { return sans.get(c, Size); }
    // Where the right edge of a last glyph lies from the pen.
    float reach(char32_t c) { return glyph(c).bearingX + glyph(c).width; }

    Font sans;
    // Monospaced face, used as the case in which no pair of glyphs kerns.
    Font mono;
    float spacing = 0.0f;
};

// A line's width ends at the last glyph's reach (bearingX plus width), not at its advance, and
// kerning is stored on the second glyph of a pair, never on the first.
TEST_F(TextLayoutTest, WidthsFollowAdvancesKerningAndTheLastGlyphsReach) {
    const float kerning = sans.getKerning(U'A', U'V', Size);
    // The premise must hold: A and V kern negatively in the sans face, or these checks could not
    // tell kerned widths from plain ones.
    ASSERT_LT(kerning, 0.0f);
    const auto kerned = layOut(U"AV");
    EXPECT_FLOAT_EQ(kerned.size.x, glyph(U'A').advance + reach(U'V'));
    EXPECT_FLOAT_EQ(kerned.lines[0].glyphs[1].kerning, kerning);
    EXPECT_FLOAT_EQ(kerned.lines[0].glyphs[0].kerning, 0.0f);

    // For AVA the A-V kerning enters the width once, between the first advances and the final A's
    // reach.
    const auto plain = layOut(U"AVA");
    EXPECT_FLOAT_EQ(plain.size.x,
                    glyph(U'A').advance + glyph(U'V').advance + kerning + reach(U'A'));

    // The same text in a face without a kerning table.
    const auto unkerned = layOutText(mono, U"AVA", TextStyle{Size, spacing, false});
    const Font::Glyph& monoA = mono.get(U'A', Size);
    const Font::Glyph& monoV = mono.get(U'V', Size);
    // Without kerning the width is the two advances plus the last A's bearingX and width.
    EXPECT_FLOAT_EQ(unkerned.size.x, monoA.advance + monoV.advance + monoA.bearingX + monoA.width);
    for (const auto& placed : unkerned.lines[0].glyphs) {
        EXPECT_FLOAT_EQ(placed.kerning, 0.0f);
    }

    // Height of one line: as far as its glyphs reach below its top.
    EXPECT_FLOAT_EQ(kerned.size.y, std::max(glyph(U'A').height, glyph(U'V').height));
    EXPECT_EQ(kerned.quads.size(), 2u);
}

TEST_F(TextLayoutTest, LineFeedsStartLinesAndTheBoxHoldsTheWidestLine) {
    const auto layout = layOut(U"Ab\ng");
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0].glyphs.size(), 2u);
    EXPECT_EQ(layout.lines[1].glyphs.size(), 1u);
    // A line's ascent is the largest bearingY among its own glyphs, so each line gets its own.
    EXPECT_FLOAT_EQ(layout.lines[0].ascent, std::max(glyph(U'A').bearingY, glyph(U'b').bearingY));
    EXPECT_FLOAT_EQ(layout.lines[1].ascent, glyph(U'g').bearingY);
    const float firstWidth = glyph(U'A').advance + sans.getKerning(U'A', U'b', Size) + reach(U'b');
    // The box is as wide as the widest line; each line's pen starts again at zero.
    EXPECT_FLOAT_EQ(layout.size.x, std::max(firstWidth, reach(U'g')));
    // lineSpacing for the first line; the glyph's height for the last.
    EXPECT_FLOAT_EQ(layout.size.y, spacing + glyph(U'g').height);
    // The descent of the last line only, in whole pixels.
    EXPECT_FLOAT_EQ(layout.baselineAdjustment, std::floor(glyph(U'g').descent));
    // Here the last line holds only A, which does not go below the baseline, so the adjustment is
    // zero even though the first line's g does.
    EXPECT_FLOAT_EQ(layOut(U"g\nA").baselineAdjustment, 0.0f);
    // Nothing kerns across a line feed.
    EXPECT_FLOAT_EQ(layOut(U"A\nV").lines[1].glyphs[0].kerning, 0.0f);

    // Empty text still gives one empty line, a zero box and no quads.
    const auto empty = layOut(U"");
    EXPECT_EQ(empty.lines.size(), 1u);
    EXPECT_EQ(empty.size, (vn::Vector2<float>{0.0f, 0.0f}));
    EXPECT_TRUE(empty.quads.empty());
    // Trailing line feeds each start a line: "a", an empty line and an empty last line give
    // spacing for the first two and no height for the last.
    EXPECT_FLOAT_EQ(layOut(U"a\n\n").size.y, 2.0f * spacing);
}

TEST_F(TextLayoutTest, SpacesAndTabsTakeRoomButHaveNoQuads) {
    const Font::Glyph& space = glyph(U' ');
    // Four glyphs are placed but only a and b get quads; hasQuad marks which placed glyphs are
    // drawn.
    const auto spaced = layOut(U"a b ");
    EXPECT_EQ(spaced.quads.size(), 2u);
    EXPECT_EQ(spaced.lines[0].glyphs.size(), 4u);
    EXPECT_FALSE(spaced.lines[0].glyphs[1].hasQuad);
    EXPECT_TRUE(spaced.lines[0].glyphs[2].hasQuad);

    // A tab is laid out as a space glyph with its advance and width scaled by 1.5.
    const auto tabbed = layOut(U"a\tb");
    const auto& tab = tabbed.lines[0].glyphs[1];
    EXPECT_FALSE(tab.hasQuad);
    EXPECT_EQ(tab.glyph.codepoint, U' ');
    EXPECT_FLOAT_EQ(tab.glyph.advance, 1.5f * space.advance);
    EXPECT_FLOAT_EQ(tab.glyph.width, 1.5f * space.width);
    EXPECT_EQ(tabbed.quads.size(), 2u);

    // A cutoff of zero, so every quad stays whole.
    const auto quads = vn::detail::placeGlyphQuads(tabbed.lines, spacing, 0.0f, 512);
    ASSERT_EQ(quads.size(), 2u);
    // b's pen: a's advance, the widened tab advance, and the kerning stored on the tab and on b.
    const float pen = glyph(U'a').advance + 1.5f * space.advance + tab.kerning +
                      tabbed.lines[0].glyphs[2].kerning;
    EXPECT_FLOAT_EQ(quads[1].left, pen + glyph(U'b').bearingX);
}

TEST_F(TextLayoutTest, IgnoredApostrophesTakeNoSpaceAndTheNextLetterKernsAcrossThem) {
    const float kerning = sans.getKerning(U'T', U'o', Size);
    // The T-o pair must kern by more than a pixel, so kerning carried across the apostrophe can be
    // told apart from rounding.
    ASSERT_LT(kerning, -1.0f);
    // Both the ASCII apostrophe and the right single quotation mark are handled the same way.
    for (const char32_t apostrophe : {U'\'', U'\u2019'}) {
        std::u32string text = U"T";
        text += apostrophe;
        text += U"o";
        const auto ignored = layOut(text, true);
        const auto& glyphs = ignored.lines[0].glyphs;
        EXPECT_TRUE(glyphs[1].ignoredApostrophe);
        // An ignored apostrophe keeps its place in the line, and still gets a quad (three in all),
        // but its advance is zero.
        EXPECT_FLOAT_EQ(glyphs[1].glyph.advance, 0.0f);
        // The kerning on o is the T-o kerning, read as if the apostrophe were not there.
        EXPECT_FLOAT_EQ(glyphs[2].kerning, kerning);
        const auto quads = vn::detail::placeGlyphQuads(ignored.lines, spacing, 0.0f, 512);
        ASSERT_EQ(quads.size(), 3u);
        // o follows T directly.
        EXPECT_FLOAT_EQ(quads[2].left, glyph(U'T').advance + kerning + glyph(U'o').bearingX);

        const auto kept = layOut(text, false);
        EXPECT_FALSE(kept.lines[0].glyphs[1].ignoredApostrophe);
        const auto keptQuads = vn::detail::placeGlyphQuads(kept.lines, spacing, 0.0f, 512);
        // With the apostrophe kept, o lies about one apostrophe advance further right; the 3-pixel
        // allowance absorbs the kerning that differs between the two layouts.
        EXPECT_GT(keptQuads[2].left, quads[2].left + glyph(apostrophe).advance - 3.0f);
    }
}

TEST_F(TextLayoutTest, QuadsSampleTheirGlyphsBitmapTopRowFirst) {
    const auto layout = layOut(U"Hi");
    const Font::Glyph& h = glyph(U'H');
    const int side = sans.getTexture(Size)->getSize().x;
    const auto& corners = layout.quads[0];
    // Texture coordinates are shorts scaled so the atlas side maps to 32767, using integer
    // division: with side 512, a pixel offset of 256 gives 256 * 32767 / 512 = 16383.
    const auto coord = [side](int pixels) { return static_cast<short>(pixels * 32767 / side); };
    // 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left.
    EXPECT_EQ(corners[3], (vn::Vector2<short>{coord(h.atlasX), coord(h.atlasY)}));
    EXPECT_EQ(corners[2], (vn::Vector2<short>{coord(h.atlasX + h.bitmapWidth), coord(h.atlasY)}));
    EXPECT_EQ(corners[1], (vn::Vector2<short>{coord(h.atlasX + h.bitmapWidth),
                                              coord(h.atlasY + h.bitmapRows)}));
    EXPECT_EQ(corners[0], (vn::Vector2<short>{coord(h.atlasX), coord(h.atlasY + h.bitmapRows)}));
}

TEST_F(TextLayoutTest, InvalidUtf8IsDrawnAsReplacementCharacters) {
    const auto layout = layOut(vn::detail::decodeUtf8("a\xFF"
                                                      "b\xC0"));
    ASSERT_EQ(layout.lines[0].glyphs.size(), 4u);
    EXPECT_EQ(layout.lines[0].glyphs[1].glyph.codepoint, U'\uFFFD');
    // The replacement glyph has a bitmap, so both bad sequences are drawn: four quads for four
    // glyphs.
    EXPECT_GT(layout.lines[0].glyphs[1].glyph.bitmapWidth, 0);
    EXPECT_EQ(layout.quads.size(), 4u);
}

TEST_F(TextLayoutTest, QuadsHangFromTheirLinesAscent) {
    const auto layout = layOut(U"xA\nyb ");
    // The quads come from x, A, y and b; the trailing space adds a placed glyph but no quad.
    const auto quads = vn::detail::placeGlyphQuads(layout.lines, spacing, 0.0f, 512);
    ASSERT_EQ(quads.size(), 4u);
    const float ascent0 = layout.lines[0].ascent;
    // A quad's top is the line's ascent less its glyph's bearingY, so the shorter x starts below
    // the line's top.
    EXPECT_FLOAT_EQ(quads[0].top, ascent0 - glyph(U'x').bearingY);
    EXPECT_FLOAT_EQ(quads[0].bottom, quads[0].top + glyph(U'x').height);
    EXPECT_FLOAT_EQ(quads[0].left, glyph(U'x').bearingX);
    EXPECT_FLOAT_EQ(quads[0].right, quads[0].left + glyph(U'x').width);
    EXPECT_FLOAT_EQ(quads[1].top, 0.0f); // A sets the ascent
    // The second line starts one line spacing down and hangs from its own ascent.
    EXPECT_FLOAT_EQ(quads[2].top, spacing + layout.lines[1].ascent - glyph(U'y').bearingY);
    EXPECT_FLOAT_EQ(quads[2].left, glyph(U'y').bearingX); // the pen starts again
    EXPECT_TRUE(quads[0].firstOnLine);
    EXPECT_FALSE(quads[0].lastOnLine);
    EXPECT_TRUE(quads[1].lastOnLine);
    EXPECT_TRUE(quads[2].firstOnLine);
    // The second line ends with a space, so b is not its last character.
    EXPECT_FALSE(quads[3].lastOnLine);
    EXPECT_EQ(quads[3].line, 1u);
    // With no cutoff, no quad carries a cut texture row.
    EXPECT_FALSE(quads[0].cutTexCoord.has_value());
}

TEST_F(TextLayoutTest, ACutoffTakesTheTopOfTheGlyphsAwayDownToItsThreshold) {
    const auto layout = layOut(U"Hx\nH");
    const int side = sans.getTexture(Size)->getSize().x;
    const Font::Glyph& h = glyph(U'H');
    const float ascent = layout.lines[0].ascent;
    // Half cutoff; the atlas side is passed so the cut row can be scaled into texture coordinates.
    const auto quads = vn::detail::placeGlyphQuads(layout.lines, spacing, 0.5f, side);
    ASSERT_EQ(quads.size(), 3u);
    // H reaches the line's top: half its ascent goes.
    const float cut = ascent * 0.5f;
    EXPECT_FLOAT_EQ(quads[0].top, cut);
    EXPECT_FLOAT_EQ(quads[0].bottom, h.height);
    ASSERT_TRUE(quads[0].cutTexCoord.has_value());
    // The cut texture row is the atlas row the new top falls on: atlasY plus the cut height,
    // scaled by 32767 over the side.
    EXPECT_EQ(*quads[0].cutTexCoord,
              static_cast<short>((static_cast<float>(h.atlasY) + cut) * 32767.0f / side));
    // x starts below the threshold when it is shorter than half the ascent.
    const Font::Glyph& x = glyph(U'x');
    // Checked only when x's top falls at or below the threshold, since that depends on the font's
    // metrics.
    if (ascent - x.bearingY >= cut) {
        EXPECT_FALSE(quads[1].cutTexCoord.has_value());
    }
    // The threshold counts from the label's top: the second line keeps its glyphs whole.
    EXPECT_FALSE(quads[2].cutTexCoord.has_value());
    // H sets the second line's ascent, so its quad starts exactly one spacing down, uncut.
    EXPECT_FLOAT_EQ(quads[2].top, spacing);

    // A full cutoff leaves nothing of a glyph that starts at the top.
    const auto gone = vn::detail::placeGlyphQuads(layout.lines, spacing, 1.0f, side);
    // With cutoff 1 the threshold is at the full ascent, so H's quad collapses to zero height.
    EXPECT_FLOAT_EQ(gone[0].top, gone[0].bottom);
}

} // namespace
