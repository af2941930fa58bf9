/*
 * Checks a label's layout, vertex data, colours and drawing without a window. The fixture starts a
 * headless core whose renderer records frames, places labels at (100, 50) with a top-left anchor,
 * and reads back lines, vertices, the draw request and the recorded frame. Expected positions come
 * from the font's own glyph metrics and kerning at size 32, not from fixed pixels. Positions are
 * read through update, which refreshes them first, and recorded draws need two redraws because a
 * scene's first frame draws nothing.
 */
#include "engine/scene/Label.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "platform/gpu/Gpu.h"
#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using vn::Color;
using vn::Font;
using vn::Label;
using vn::Vector2;
using vn::Vertex;

constexpr unsigned Size = 32;

// A headless core whose renderer records on the GPU layer's null backend, a scene, and
// DejaVu Sans from the core's asset manager.
class LabelTest : public testing::Test {
protected:
    // The font comes from the core's asset manager; WithoutAFontTheTextIsOnlyStored expects a
    // label given the font's name to end up with this same Font object.
    LabelTest() {
        core.initializeHeadless({640, 360}, {640, 360});
        scene = new vn::Scene(&core);
        core.setScene(scene);
        font = core.getAssetManager()->get<Font>(vn::test::sansFont, core.getRenderer());
    }

    Label* make(const std::string& text) {
        Label* label = scene->create<Label>(text, font, Size, static_cast<vn::Node*>(scene), 0);
        // A top-left anchor without baseline adjustment makes the position the top-left of the
        // layout, which every expected coordinate below adds to.
        label->setAnchor({0.0f, 0.0f}, false);
        label->setPosition({100.0f, 50.0f});
        return label;
    }
    // The label's vertices as the next frame draws them.
    static const std::vector<Vertex>& update(Label* label) {
        // The returned box is discarded; the tests that read positions go through this call before
        // taking the vertices.
        static_cast<void>(label->getBoundingBox(true));
        return label->getVertices();
    }
    const Font::Glyph& glyph(char32_t c) { return font->get(c, Size); }

    vn::Core core;
    vn::Scene* scene = nullptr; // owned by the core
    Font* font = nullptr;       // owned by the asset manager
};

TEST_F(LabelTest, TextIsLaidOutInLinesWithOneQuadPerVisibleGlyph) {
    Label* label = make("ab\nc");
    ASSERT_EQ(label->getLines().size(), 2u);
    const auto& request = label->getRequest();
    // Three visible glyphs at four vertices each; the line break gets no quad.
    EXPECT_EQ(request.count, 12u);
    EXPECT_EQ(request.vertices, label->getVertices().data());
    EXPECT_EQ(request.state.textures[0], font->getTexture(Size));
    EXPECT_EQ(request.state.program, core.getRenderer()->getDefaultAlphaProgram());
    EXPECT_EQ(request.state.blendMode, &vn::BlendMode::Premultiplied);
    EXPECT_EQ(request.state.projection, vn::Projection::Perspective);

    const float spacing = font->getLineSpacing(Size);
    EXPECT_FLOAT_EQ(label->getLineSpacing(), spacing);
    // The first line's width runs to the right edge of b's bitmap, not to its advance: a's advance
    // plus the a-b kerning, then b's bearing and width.
    const float firstWidth = glyph(U'a').advance + font->getKerning(U'a', U'b', Size) +
                             glyph(U'b').bearingX + glyph(U'b').width;
    const float secondWidth = glyph(U'c').bearingX + glyph(U'c').width;
    EXPECT_FLOAT_EQ(label->getSize().x, std::max(firstWidth, secondWidth));
    // Height is one line spacing for the first line plus the height of c, the last line's only
    // glyph.
    EXPECT_FLOAT_EQ(label->getSize().y, spacing + glyph(U'c').height);

    // A trailing space and a tab take room but no quad.
    Label* spaced = make("a\tb ");
    // Two quads for a and b, while the line still holds all four glyphs.
    EXPECT_EQ(spaced->getVertices().size(), 8u);
    EXPECT_EQ(spaced->getLines()[0].glyphs.size(), 4u);
}

TEST_F(LabelTest, QuadsSitWhereTheLayoutPutsThemInWholePixels) {
    Label* label = make("Hi");
    const auto& vertices = update(label);
    ASSERT_EQ(vertices.size(), 8u);
    const Font::Glyph& h = glyph(U'H');
    const float ascent = label->getLines()[0].ascent;
    const float left = 100.0f + h.bearingX;
    // The glyph's top is the line's ascent less the glyph's bearing, measured down from the
    // label's y of 50.
    const float top = 50.0f + ascent - h.bearingY;
    // 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left.
    EXPECT_FLOAT_EQ(vertices[3].position.x, std::round(left));
    EXPECT_FLOAT_EQ(vertices[3].position.y, std::round(top));
    EXPECT_FLOAT_EQ(vertices[1].position.x, std::round(left + h.width));
    EXPECT_FLOAT_EQ(vertices[1].position.y, std::round(top + h.height));
    EXPECT_FLOAT_EQ(vertices[0].position.x, vertices[3].position.x);
    EXPECT_FLOAT_EQ(vertices[2].position.y, vertices[3].position.y);
    const float iLeft =
        100.0f + h.advance + font->getKerning(U'H', U'i', Size) + glyph(U'i').bearingX;
    EXPECT_FLOAT_EQ(vertices[7].position.x, std::round(iLeft));
    for (const Vertex& vertex : vertices) {
        // Every corner lands on a whole pixel, though the layout values before rounding may be
        // fractional.
        EXPECT_EQ(vertex.position.x, std::round(vertex.position.x));
        EXPECT_EQ(vertex.position.y, std::round(vertex.position.y));
    }
    // Texture coordinates: the top corners sample the bitmap's top row.
    const int side = font->getTexture(Size)->getSize().y;
    // Texture coordinates are atlas rows scaled to 0..32767 with integer division: row 64 in a
    // 512-row atlas gives 64 * 32767 / 512 = 4095.
    EXPECT_EQ(vertices[3].texCoords.y, static_cast<short>(h.atlasY * 32767 / side));
    EXPECT_EQ(vertices[0].texCoords.y,
              static_cast<short>((h.atlasY + h.bitmapRows) * 32767 / side));
}

TEST_F(LabelTest, AShadowDoublesTheVerticesAndIsDrawnFirst) {
    Label* label = make("ab c");
    label->enableShadow({2.7f, -1.2f}, Color(255, 0, 0, 10));
    // The offset is floored to whole pixels: 2.7 becomes 2 and -1.2 becomes -2.
    EXPECT_EQ(label->getShadowOffset(), (Vector2<float>{2.0f, -2.0f}));
    EXPECT_EQ(label->getShadowColor(), Color(255, 0, 0, 255)); // the node's alpha
    const auto& vertices = update(label);
    ASSERT_EQ(vertices.size(), 24u);
    EXPECT_EQ(label->getRequest().count, 24u);
    // Three quads make 12 vertices per copy: 0-11 are the shadow, drawn first, and 12-23 the text,
    // both with the same texture coordinates.
    for (std::size_t k = 0; k < 12; ++k) {
        const Vertex& shadow = vertices[k];
        const Vertex& text = vertices[12 + k];
        EXPECT_EQ(shadow.color, Color(255, 0, 0, 255)) << k;
        EXPECT_EQ(text.color, Color(255, 255, 255, 255)) << k;
        EXPECT_EQ(shadow.texCoords, text.texCoords) << k;
        EXPECT_FLOAT_EQ(shadow.position.x, text.position.x + 2.0f) << k;
        EXPECT_FLOAT_EQ(shadow.position.y, text.position.y - 2.0f) << k;
    }
    label->disableShadow();
    EXPECT_EQ(update(label).size(), 12u);
    EXPECT_FALSE(label->isShadowEnabled());
}

TEST_F(LabelTest, SegmentsColourGlyphsWithQuadsUntilTheNextColour) {
    Label* label = make("a bc");
    // Indices count only glyphs with quads, so the space is skipped: a is 0, b is 1, c is 2, and
    // the range 1 to 3 colours b and c.
    label->setSegmentColor(Color(255, 0, 0, 255), 1, 3);
    const auto colours = [&] {
        std::vector<Color> each;
        for (std::size_t i = 0; i < label->getVertices().size(); i += 4) {
            each.push_back(label->getVertices()[i].color);
        }
        return each;
    };
    const Color white(255, 255, 255, 255);
    const Color red(255, 0, 0, 255);
    EXPECT_EQ(colours(), (std::vector<Color>{white, red, red}));

    // An opacity change keeps the segment, premultiplied.
    label->setOpacity(0.5f);
    // At opacity 0.5 each channel is 255 * 0.5 = 127.5, truncated to 127, alpha included; the
    // segment's red is premultiplied the same way.
    EXPECT_EQ(colours(), (std::vector<Color>{Color(127, 127, 127, 127), Color(127, 0, 0, 127),
                                             Color(127, 0, 0, 127)}));
    label->setOpacity(1.0f);
    // A whole-label colour replaces the segment colours and empties the segment list.
    label->setColor(Color(0, 255, 0, 255));
    const Color green(0, 255, 0, 255);
    EXPECT_EQ(colours(), (std::vector<Color>{green, green, green}));
    EXPECT_TRUE(label->getSegments().empty());

    // With a shadow the glyph indices count in the text half; ranges stop at its end.
    label->enableShadow({1.0f, 1.0f}, Color(0, 0, 0, 255));
    // In the text half, quad 2 (c) starts at vertex 12 + 2 * 4 = 20, and the end 99 is clamped to
    // the half's end at 24; the shadow quads keep the shadow colour.
    label->setSegmentColor(red, 2, 99);
    const Color black(0, 0, 0, 255);
    EXPECT_EQ(colours(), (std::vector<Color>{black, black, black, green, green, red}));
    ASSERT_EQ(label->getSegments().size(), 1u);
    EXPECT_EQ(label->getSegments()[0].start, 20u);
    EXPECT_EQ(label->getSegments()[0].end, 24u);
    // New text drops the segments.
    label->setString("a bc", false);
    EXPECT_EQ(colours(), (std::vector<Color>{black, black, black, green, green, green}));
}

TEST_F(LabelTest, ColoursArePremultipliedByTheCombinedOpacity) {
    Label* label = make("x");
    label->setColor(Color(200, 100, 50, 255));
    label->setOpacity(0.5f);
    // 200, 100, 50 at opacity 0.5 become 100, 50, 25 with alpha 127 when premultiplied.
    EXPECT_EQ(label->getVertices()[0].color, Color(100, 50, 25, 127));
    label->setPremultiplyAdditive(true);
    // Additive premultiplication keeps the scaled colour but sets alpha to 0.
    EXPECT_EQ(label->getVertices()[0].color, Color(100, 50, 25, 0));
    label->setPremultiplyAdditive(false);
    label->setPremultiplyAlpha(false);
    label->setColor(Color(200, 100, 50, 255));
    // Without premultiplied alpha the colour stays as set and only alpha carries the opacity.
    EXPECT_EQ(label->getVertices()[0].color, Color(200, 100, 50, 127));
}

TEST_F(LabelTest, ACutoffCutsTheTopsOfTheGlyphsAndLoweringItRestoresThem) {
    Label* label = make("H");
    const std::vector<Vertex> whole = update(label);
    // The cutoff is clamped to the range 0 to 1.
    label->setCutoff(1.5f);
    EXPECT_FLOAT_EQ(label->getCutoff(), 1.0f);
    label->setCutoff(-1.0f);
    EXPECT_FLOAT_EQ(label->getCutoff(), 0.0f);

    label->setCutoff(0.5f);
    const std::vector<Vertex> cut = update(label);
    const Font::Glyph& h = glyph(U'H');
    const float ascent = label->getLines()[0].ascent;
    const int side = font->getTexture(Size)->getSize().y;
    for (const int corner : {2, 3}) {
        EXPECT_FLOAT_EQ(cut[corner].position.y,
                        std::round(50.0f + ascent - h.bearingY + ascent * 0.5f));
        EXPECT_EQ(cut[corner].texCoords.y,
                  static_cast<short>((h.atlasY + ascent * 0.5f) * 32767.0f / side));
    }
    // The bottom corners stay where they were.
    for (const int corner : {0, 1}) {
        EXPECT_EQ(cut[corner].position.y, whole[corner].position.y);
        EXPECT_EQ(cut[corner].texCoords.y, whole[corner].texCoords.y);
    }

    label->setCutoff(0.0f);
    const std::vector<Vertex> restored = update(label);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(restored[i].position.y, whole[i].position.y) << i;
        EXPECT_EQ(restored[i].texCoords.y, whole[i].texCoords.y) << i;
    }
}

TEST_F(LabelTest, ABaselineAnchorMeasuresToTheBaselineOfTheLastLine) {
    Label* label = make("Ag");
    // The baseline adjustment should be the floor of g's descent, as g is the only descending
    // glyph on the last line.
    const float descent = std::floor(glyph(U'g').descent);
    ASSERT_GT(descent, 3.0f);
    EXPECT_FLOAT_EQ(label->getBaselineAdjustment(), 0.0f);
    label->setAnchor({0.5f, 1.0f}, true);
    EXPECT_EQ(label->getAnchor(), (Vector2<float>{0.5f, 1.0f}));
    // With anchor (0.5, 1) on the baseline, the anchor lies at the box height less the descent,
    // half the width across.
    EXPECT_FLOAT_EQ(label->getBaselineAdjustment(), descent);
    const float height = label->getSize().y;
    EXPECT_NEAR(label->getAnchorOffset().y, height - descent, 1e-4f);
    EXPECT_FLOAT_EQ(label->getAnchorOffset().x, label->getSize().x * 0.5f);

    // New text is anchored again; text without a descent sits on the box's bottom.
    label->setString("AH", true);
    // Neither A nor H descends, so the adjustment is 0 and the anchor is the box's bottom.
    EXPECT_FLOAT_EQ(label->getBaselineAdjustment(), 0.0f);
    EXPECT_FLOAT_EQ(label->getAnchorOffset().y, label->getSize().y);
    // An empty label has no box to measure in.
    label->setString("", true);
    EXPECT_FLOAT_EQ(label->getAnchorOffset().y, 0.0f);

    // The node's own anchor setter keeps the baseline setting.
    label->setString("g", true);
    // Called through the Node base, setAnchor keeps the baseline setting, so the offset still
    // subtracts g's descent.
    static_cast<vn::Node*>(label)->setAnchor({0.0f, 1.0f});
    EXPECT_EQ(label->getAnchor(), (Vector2<float>{0.0f, 1.0f}));
    EXPECT_NEAR(label->getAnchorOffset().y, label->getSize().y - descent, 1e-4f);
}

TEST_F(LabelTest, TheBoundingBoxTakesTheOuterGlyphsOfTheLines) {
    Label* label = make("xA\nbg");
    const auto& v = update(label);
    ASSERT_EQ(v.size(), 16u);
    // Quads: x 0-3, A 4-7, b 8-11, g 12-15; the box is taken before rounding, so allow a
    // pixel either way.
    const vn::Rect<float>& box = label->getBoundingBox(false);
    // Left from the top-left corners of x and b, right from the bottom-right corners of A and g,
    // top from the top-right corners of x and A, bottom from the bottom-left corners of b and g.
    const float left = std::min(v[3].position.x, v[11].position.x);
    const float right = std::max(v[5].position.x, v[13].position.x);
    const float top = std::min(v[2].position.y, v[6].position.y);
    const float bottom = std::max(v[8].position.y, v[12].position.y);
    EXPECT_NEAR(box.x, left - 1.0f, 0.5f);
    EXPECT_NEAR(box.y, top - 1.0f, 0.5f);
    EXPECT_NEAR(box.width, right - left + 1.0f, 1.0f);
    EXPECT_NEAR(box.height, bottom - top + 1.0f, 1.0f);

    // Lines that begin or end with a space still get a box around their glyphs.
    Label* spaced = make(" a ");
    const auto& w = update(spaced);
    const vn::Rect<float>& spacedBox = spaced->getBoundingBox(false);
    EXPECT_NEAR(spacedBox.x, w[3].position.x - 1.0f, 0.5f);
    EXPECT_NEAR(spacedBox.width, w[1].position.x - w[3].position.x + 1.0f, 1.0f);

    // No glyphs, no box.
    Label* blank = make("  ");
    update(blank);
    // Only spaces: no quads, so the box stays a default rectangle.
    EXPECT_EQ(blank->getBoundingBox(false), (vn::Rect<float>{}));
}

TEST_F(LabelTest, TheApostropheOptionAndTheCharacterSizeLayTheTextOutAgain) {
    Label* label = make("T'o");
    const float kept = update(label)[11].position.x;
    label->setIgnoreSpecialCharacterSpacing(true);
    EXPECT_TRUE(label->isSpecialCharacterSpacingIgnored());
    // With the option on, o is placed as if the apostrophe were absent: T's advance plus T-o
    // kerning plus o's bearing, which moves it left. Vertex 11 is the top-left of o, the third
    // quad.
    const float ignored = update(label)[11].position.x;
    EXPECT_EQ(ignored, std::round(100.0f + glyph(U'T').advance +
                                  font->getKerning(U'T', U'o', Size) + glyph(U'o').bearingX));
    EXPECT_LT(ignored, kept);

    const float width = label->getSize().x;
    label->setLineSpacing(100.0f);
    EXPECT_FLOAT_EQ(label->getLineSpacing(), 100.0f);
    // A new size replaces the custom line spacing with the font's spacing at 64 and switches the
    // request to that size's atlas.
    label->setCharacterSize(64);
    EXPECT_EQ(label->getCharacterSize(), 64u);
    EXPECT_FLOAT_EQ(label->getLineSpacing(), font->getLineSpacing(64));
    EXPECT_EQ(label->getRequest().state.textures[0], font->getTexture(64));
    // Doubling the size roughly doubles the width; rounding and per-size metrics are allowed 4
    // pixels.
    EXPECT_NEAR(label->getSize().x, 2.0f * width, 4.0f);
}

TEST_F(LabelTest, InvalidUtf8IsDrawnWithReplacementCharacters) {
    // 0xFF and 0xFE are each invalid in UTF-8 and each become one U+FFFD glyph, giving o, k, two
    // replacements and the exclamation mark.
    Label* label = make("ok\xFF\xFE!");
    EXPECT_EQ(label->getString(), "ok\xFF\xFE!");
    ASSERT_EQ(label->getLines()[0].glyphs.size(), 5u);
    EXPECT_EQ(label->getLines()[0].glyphs[2].glyph.codepoint, U'\uFFFD');
    // Five quads, both replacement glyphs included.
    EXPECT_EQ(label->getVertices().size(), 20u);
}

TEST_F(LabelTest, WithoutAFontTheTextIsOnlyStored) {
    // Made with the core only, so there is no font or text until they are set.
    Label* label = scene->create<Label>(&core);
    scene->attach(label, 0, true);
    label->setString("stored", true);
    EXPECT_EQ(label->getString(), "stored");
    EXPECT_TRUE(label->getVertices().empty());
    EXPECT_EQ(label->getFont(), nullptr);
    // The size is set before the font, so once the font is found the six letters of "stored" are
    // laid out at 32: 24 vertices.
    label->setCharacterSize(Size);
    label->setFont(vn::test::sansFont);
    EXPECT_EQ(label->getFont(), font);
    EXPECT_EQ(label->getVertices().size(), 24u);
}

TEST_F(LabelTest, TheRendererDrawsTheLabelsQuadsFromItsAtlas) {
    make("Hi");
    Label* empty = make("");
    Label* hidden = make("zz");
    // Neither the empty label, which has no quads, nor the hidden one adds a draw, leaving only
    // Hi.
    hidden->setVisible(false);
    static_cast<void>(empty);
    // The first frame of a scene draws nothing.
    core.redraw();
    core.redraw();
    const platform::gpu::RecordedFrame& frame = platform::gpu::getRecordedFrame();
    ASSERT_EQ(frame.draws.size(), 1u);
    const platform::gpu::RecordedDraw& draw = frame.draws[0];
    // Two quads, each drawn as two triangles with six indices in all.
    EXPECT_EQ(draw.indexCount, 12u);
    ASSERT_FALSE(draw.textures.empty());
    EXPECT_EQ(draw.textures[0].texture.idx, font->getTexture(Size)->getHandle().idx);
    // The lowest four bits of the recorded state are masked off before comparing with the blend
    // mode's state.
    EXPECT_EQ(draw.state & 0xFFFFFFF0u, vn::BlendMode::Premultiplied.state);
}

TEST_F(LabelTest, ANewSizeIsDrawnFromItsOwnAtlasEvenWithTheSameNumberOfQuads) {
    Label* label = make("Hi");
    // Two redraws first, so the label has been drawn at size 32 before its size changes.
    core.redraw();
    core.redraw();
    label->setCharacterSize(48);
    core.redraw();
    const platform::gpu::RecordedFrame& frame = platform::gpu::getRecordedFrame();
    ASSERT_EQ(frame.draws.size(), 1u);
    ASSERT_FALSE(frame.draws[0].textures.empty());
    // The quad count matches the one at 32, yet the recorded draw must bind size 48's atlas.
    EXPECT_EQ(frame.draws[0].textures[0].texture.idx, font->getTexture(48)->getHandle().idx);
}

} // namespace
