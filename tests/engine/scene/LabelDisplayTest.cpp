/*
 * Draws labels into a hidden window through the engine's normal frame and checks the screenshot
 * against the label's own layout rather than a stored image. drawnGlyphs reads each glyph quad's
 * screen rectangle back from the label's vertices. expectTextWhereTheLayoutSays maps each solidly
 * covered atlas pixel of a glyph onto that rectangle, expecting white there and black outside
 * every quad. The tests cover multi-line text, a shadow under the text and a font read from a
 * scrambled archive entry.
 */
#include "engine/assets/Archive.h"
#include "engine/assets/Crypt.h"
#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/LeakCheckPause.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::Color;
using vn::Font;
using vn::Label;
using vn::test::Pixel;
using vn::test::Screenshot;

// A glyph quad on the screen and where its bitmap lies in the atlas.
struct DrawnGlyph {
    // Window coordinates taken from the quad's top-left and bottom-right vertices.
    float left, top, right, bottom;
    const Font::Glyph* glyph;
};

constexpr int WindowWidth = 320;
constexpr int WindowHeight = 180;

// A core with a hidden 320 x 180 window (logical resolution the same) and an empty scene.
class LabelDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("LabelDisplayTest"); }
    static void TearDownTestSuite() { stopEngine(); }
    void SetUp() override {
        scene = openCore<vn::Scene>("Label test", {WindowWidth, WindowHeight});
    }
    void TearDown() override {
        DisplaySuite::TearDown();
        // Clears the archive the scrambled-font test installs, after the suite's own TearDown has
        // run, so later tests do not read from it.
        vn::setAssetStorageData({});
    }

    Label* make(const std::string& text, const std::string& fontName, unsigned size) {
        // A top-left anchor without baseline adjustment makes the position (20, 30) the top-left
        // corner of the layout.
        Label* label = scene->create<Label>(text, fontName, size, static_cast<vn::Node*>(scene), 0);
        label->setAnchor({0.0f, 0.0f}, false);
        label->setPosition({20.0f, 30.0f});
        return label;
    }

    // Draws a frame and returns its screenshot (the first frame of a scene draws nothing).
    Screenshot draw() {
        {
            // The pause object lives only around redraw, so taking the screenshot afterwards
            // happens outside it.
            const vn::test::LeakCheckPause pause;
            core->redraw();
        }
        return drawScreenshot();
    }

    // The text quads of the label with their glyphs, in order.
    static std::vector<DrawnGlyph> drawnGlyphs(const Label* label) {
        const std::vector<vn::Vertex>& vertices = label->getVertices();
        // With a shadow, the shadow's quads fill the first half of the vertex array and the text's
        // the second, so text quads are counted from halfway.
        const std::size_t base = label->isShadowEnabled() ? vertices.size() / 2 : 0;
        std::vector<DrawnGlyph> drawn;
        std::size_t quad = 0;
        for (const auto& line : label->getLines()) {
            for (const auto& placed : line.glyphs) {
                // Spaces and tabs are placed but have no quad, so they are skipped without
                // advancing the quad counter that indexes the vertices.
                if (!placed.hasQuad) {
                    continue;
                }
                // Each quad's four vertices run bottom-left, bottom-right, top-right, top-left, so
                // corners 1 and 3 give the right, bottom, left and top edges.
                const vn::Vertex& bottomRight = vertices[base + quad * 4 + 1];
                const vn::Vertex& topLeft = vertices[base + quad * 4 + 3];
                drawn.push_back({topLeft.position.x, topLeft.position.y, bottomRight.position.x,
                                 bottomRight.position.y, &placed.glyph});
                ++quad;
            }
        }
        return drawn;
    }

    // Checks the picture against the label's layout: white where a glyph's bitmap is solid
    // (away from its anti-aliased edges), black wherever no glyph quad reaches.
    static void expectTextWhereTheLayoutSays(const Screenshot& picture, const Label* label) {
        ASSERT_EQ(picture.width, WindowWidth);
        ASSERT_EQ(picture.height, WindowHeight);
        const vn::Texture* atlas = label->getRequest().state.textures[0];
        ASSERT_NE(atlas, nullptr);
        // The atlas width is the row stride of the one-byte coverage data read below.
        const int side = atlas->getSize().x;
        const std::uint8_t* coverage = const_cast<vn::Texture*>(atlas)->getData();
        // A pixel counts as solid only when it and its eight neighbours are fully covered, so
        // anti-aliased edges and the pixels next to them are never expected to be white.
        const auto solid = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (coverage[(y + dy) * side + x + dx] != 255) {
                        return false;
                    }
                }
            }
            return true;
        };
        const std::vector<DrawnGlyph> glyphs = drawnGlyphs(label);
        int checked = 0;
        for (const DrawnGlyph& drawn : glyphs) {
            const Font::Glyph& g = *drawn.glyph;
            // Screen pixels per bitmap pixel; near 1 when the quad is drawn at the bitmap's own
            // size, shifted slightly by rounding of the quad corners.
            const float scaleX = (drawn.right - drawn.left) / static_cast<float>(g.bitmapWidth);
            const float scaleY = (drawn.bottom - drawn.top) / static_cast<float>(g.bitmapRows);
            // Skipping the outer row and column on each side keeps the 3 x 3 test in solid inside
            // the glyph's own bitmap.
            for (int y = 1; y + 1 < g.bitmapRows; ++y) {
                for (int x = 1; x + 1 < g.bitmapWidth; ++x) {
                    if (!solid(g.atlasX + x, g.atlasY + y)) {
                        continue;
                    }
                    // Maps the centre of bitmap pixel (x, y) to the screen: with scale 1 and a
                    // quad left of 20, bitmap column 4 gives 20 + 4.5 = 24.5, screen column 24.
                    const int sx = static_cast<int>(drawn.left + (x + 0.5f) * scaleX);
                    const int sy = static_cast<int>(drawn.top + (y + 0.5f) * scaleY);
                    const Pixel pixel = picture.at(sx, sy);
                    EXPECT_GE(pixel.r, 250)
                        << "U+" << std::hex << static_cast<std::uint32_t>(g.codepoint) << std::dec
                        << " at " << sx << ", " << sy;
                    EXPECT_GE(pixel.g, 250);
                    ++checked;
                }
            }
        }
        // Guards against passing with nothing checked, as with an empty layout or atlas.
        EXPECT_GT(checked, 50);

        int lit = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                bool inside = false;
                for (const DrawnGlyph& drawn : glyphs) {
                    // Each quad is widened by one pixel on every side, so pixels lit by rounding
                    // or filtering at the edges are not taken for strays.
                    inside = inside || (x >= drawn.left - 1.0f && x < drawn.right + 1.0f &&
                                        y >= drawn.top - 1.0f && y < drawn.bottom + 1.0f);
                }
                const Pixel pixel = picture.at(x, y);
                const bool black = pixel.r == 0 && pixel.g == 0 && pixel.b == 0;
                if (!inside) {
                    EXPECT_TRUE(black) << "stray pixel at " << x << ", " << y;
                } else if (!black) {
                    ++lit;
                }
            }
        }
        // Anti-aliased edges are lit as well as the solid pixels, so more pixels must be lit than
        // were checked as white.
        EXPECT_GT(lit, checked);
    }

    vn::Scene* scene = nullptr; // owned by the core
};

TEST_F(LabelDisplayTest, ALabelIsDrawnWhereItsLayoutPutsIt) {
    Label* label = make("Hamburg |\n  Tg", vn::test::sansFont, 40);
    const Screenshot picture = draw();
    expectTextWhereTheLayoutSays(picture, label);
}

TEST_F(LabelDisplayTest, TheShadowIsDrawnUnderTheText) {
    Label* label = make("l", vn::test::sansFont, 96);
    // A 4-pixel shift right in red under white text: the red channel shows the shadow and the
    // green and blue channels show the text.
    label->enableShadow({4.0f, 0.0f}, Color(255, 0, 0, 255));
    const Screenshot picture = draw();

    // A row through the middle of the stem: its solid run of columns in the atlas.
    const DrawnGlyph drawn = drawnGlyphs(label).at(0);
    const Font::Glyph& g = *drawn.glyph;
    const vn::Texture* atlas = label->getRequest().state.textures[0];
    const int side = atlas->getSize().x;
    const std::uint8_t* coverage = const_cast<vn::Texture*>(atlas)->getData();
    // first and last become the outermost fully covered columns of the middle bitmap row, counted
    // from the bitmap's left edge.
    const int row = g.bitmapRows / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < g.bitmapWidth; ++x) {
        if (coverage[(g.atlasY + row) * side + g.atlasX + x] == 255) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    ASSERT_GE(last - first, 6) << "the stem is too thin for this test";
    // With the quad exactly as wide as the bitmap, bitmap column c lies at screen column x0 + c,
    // which the pixel reads below depend on.
    ASSERT_EQ(g.bitmapWidth, static_cast<int>(drawn.right - drawn.left));
    const int y = static_cast<int>(drawn.top) + row;
    const int x0 = static_cast<int>(drawn.left);
    // Text and shadow both cover this pixel: the text, drawn last, wins.
    const Pixel both = picture.at(x0 + first + 5, y);
    EXPECT_GE(both.g, 250);
    EXPECT_GE(both.b, 250);
    // Only the shadow reaches past the stem. (The Perspective projection is not exactly
    // one pixel per pixel away from the centre, so edges are left alone.)
    ASSERT_TRUE(last + 3 >= g.bitmapWidth ||
                coverage[(g.atlasY + row) * side + g.atlasX + last + 3] == 0);
    // last + 3 lies inside the shadow, which covers the solid run moved 4 columns right, and the
    // assertion above makes sure no text covers that column.
    const Pixel shadow = picture.at(x0 + last + 3, y);
    EXPECT_GE(shadow.r, 250);
    EXPECT_EQ(shadow.g, 0);
    // Left of the stem: neither.
    const Pixel none = picture.at(x0 + first - 2, y);
    EXPECT_EQ(none.r, 0);
}

TEST_F(LabelDisplayTest, AScrambledFontFromTheArchiveIsDrawn) {
    // The font file is scrambled with vn::crypt and stored as Fonts/Title.1.vnf in an archive that
    // becomes the asset storage; the label names that entry with a leading @.
    std::string bytes = vn::test::readFontFile(vn::test::sansFont);
    ASSERT_FALSE(bytes.empty());
    vn::crypt(bytes.data(), static_cast<unsigned>(bytes.size()));
    vn::setAssetStorageData(vn::test::ArchiveBuilder().add("Fonts/Title.1.vnf", bytes).build());

    Label* label = make("Archive", "@Fonts/Title.1.vnf", 40);
    ASSERT_NE(label->getFont(), nullptr);
    EXPECT_TRUE(label->getFont()->isOpen());
    // Seven letters in "Archive" at four vertices each, with no shadow.
    EXPECT_EQ(label->getVertices().size(), 28u);
    const Screenshot picture = draw();
    expectTextWhereTheLayoutSays(picture, label);
}

} // namespace
