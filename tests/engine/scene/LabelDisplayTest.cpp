#include "engine/assets/Archive.h"
#include "engine/assets/Crypt.h"
#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/LeakCheckPause.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using vn::Color;
using vn::Font;
using vn::Label;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The screenshot the renderer wrote of its back buffer.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    [[nodiscard]] Rgb at(int x, int y) const {
        const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

// A glyph quad on the screen and where its bitmap lies in the atlas.
struct DrawnGlyph {
    float left, top, right, bottom;
    const Font::Glyph* glyph;
};

constexpr int WindowWidth = 320;
constexpr int WindowHeight = 180;

// A core with a hidden 320 x 180 window (logical resolution the same) and an empty scene.
class LabelDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new vn::test::TemporaryFolder();
        ::setenv("XDG_DATA_HOME", folder->path().c_str(), 1);
        vn::initialize("LabelDisplayTest");
    }
    static void TearDownTestSuite() {
        vn::deinitialize();
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        const vn::test::LeakCheckPause pause;
        core = std::make_unique<vn::Core>();
        core->initializeWindow("Label test", false, 0, {WindowWidth, WindowHeight}, false);
        core->initialize("/LabelDisplayTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                         10.0f, 10000.0f);
        core->setFramerateLimit(0);
        scene = new vn::Scene(core.get());
        core->setScene(scene);
        core->skipFrames = 0;
    }
    void TearDown() override {
        const vn::test::LeakCheckPause pause;
        core.reset();
        vn::setAssetStorageData({});
    }

    Label* make(const std::string& text, const std::string& fontName, unsigned size) {
        Label* label = scene->create<Label>(text, fontName, size, static_cast<vn::Node*>(scene), 0);
        label->setAnchor({0.0f, 0.0f}, false);
        label->setPosition({20.0f, 30.0f});
        return label;
    }

    // Draws a frame and returns its screenshot (the first frame of a scene draws nothing).
    Picture draw() {
        const std::string path = folder->file("shot.png");
        {
            const vn::test::LeakCheckPause pause;
            core->redraw();
        }
        std::filesystem::remove(path);
        core->saveScreenshot(path);
        {
            const vn::test::LeakCheckPause pause;
            core->redraw();
        }
        Picture picture;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
        EXPECT_NE(pixels, nullptr) << "no screenshot at " << path;
        if (pixels != nullptr) {
            picture.rgba.assign(pixels, pixels + picture.width * picture.height * 4);
            stbi_image_free(pixels);
        }
        return picture;
    }

    // The text quads of the label with their glyphs, in order.
    static std::vector<DrawnGlyph> drawnGlyphs(const Label* label) {
        const std::vector<vn::Vertex>& vertices = label->getVertices();
        const std::size_t base = label->isShadowEnabled() ? vertices.size() / 2 : 0;
        std::vector<DrawnGlyph> drawn;
        std::size_t quad = 0;
        for (const auto& line : label->getLines()) {
            for (const auto& placed : line.glyphs) {
                if (!placed.hasQuad) {
                    continue;
                }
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
    static void expectTextWhereTheLayoutSays(const Picture& picture, const Label* label) {
        ASSERT_EQ(picture.width, WindowWidth);
        ASSERT_EQ(picture.height, WindowHeight);
        const vn::Texture* atlas = label->getRequest().state.textures[0];
        ASSERT_NE(atlas, nullptr);
        const int side = atlas->getSize().x;
        const std::uint8_t* coverage = const_cast<vn::Texture*>(atlas)->getData();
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
            const float scaleX = (drawn.right - drawn.left) / static_cast<float>(g.bitmapWidth);
            const float scaleY = (drawn.bottom - drawn.top) / static_cast<float>(g.bitmapRows);
            for (int y = 1; y + 1 < g.bitmapRows; ++y) {
                for (int x = 1; x + 1 < g.bitmapWidth; ++x) {
                    if (!solid(g.atlasX + x, g.atlasY + y)) {
                        continue;
                    }
                    const int sx = static_cast<int>(drawn.left + (x + 0.5f) * scaleX);
                    const int sy = static_cast<int>(drawn.top + (y + 0.5f) * scaleY);
                    const Rgb pixel = picture.at(sx, sy);
                    EXPECT_GE(pixel.r, 250)
                        << "U+" << std::hex << static_cast<std::uint32_t>(g.codepoint) << std::dec
                        << " at " << sx << ", " << sy;
                    EXPECT_GE(pixel.g, 250);
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 50);

        int lit = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                bool inside = false;
                for (const DrawnGlyph& drawn : glyphs) {
                    inside = inside || (x >= drawn.left - 1.0f && x < drawn.right + 1.0f &&
                                        y >= drawn.top - 1.0f && y < drawn.bottom + 1.0f);
                }
                const Rgb pixel = picture.at(x, y);
                const bool black = pixel.r == 0 && pixel.g == 0 && pixel.b == 0;
                if (!inside) {
                    EXPECT_TRUE(black) << "stray pixel at " << x << ", " << y;
                } else if (!black) {
                    ++lit;
                }
            }
        }
        EXPECT_GT(lit, checked);
    }

    static vn::test::TemporaryFolder* folder;
    std::unique_ptr<vn::Core> core;
    vn::Scene* scene = nullptr; // owned by the core
};

vn::test::TemporaryFolder* LabelDisplayTest::folder = nullptr;

TEST_F(LabelDisplayTest, ALabelIsDrawnWhereItsLayoutPutsIt) {
    Label* label = make("Hamburg |\n  Tg", vn::test::sansFont, 40);
    const Picture picture = draw();
    expectTextWhereTheLayoutSays(picture, label);
}

TEST_F(LabelDisplayTest, TheShadowIsDrawnUnderTheText) {
    Label* label = make("l", vn::test::sansFont, 96);
    label->enableShadow({4.0f, 0.0f}, Color(255, 0, 0, 255));
    const Picture picture = draw();

    // A row through the middle of the stem: its solid run of columns in the atlas.
    const DrawnGlyph drawn = drawnGlyphs(label).at(0);
    const Font::Glyph& g = *drawn.glyph;
    const vn::Texture* atlas = label->getRequest().state.textures[0];
    const int side = atlas->getSize().x;
    const std::uint8_t* coverage = const_cast<vn::Texture*>(atlas)->getData();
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
    ASSERT_EQ(g.bitmapWidth, static_cast<int>(drawn.right - drawn.left));
    const int y = static_cast<int>(drawn.top) + row;
    const int x0 = static_cast<int>(drawn.left);
    // Text and shadow both cover this pixel: the text, drawn last, wins.
    const Rgb both = picture.at(x0 + first + 5, y);
    EXPECT_GE(both.g, 250);
    EXPECT_GE(both.b, 250);
    // Only the shadow reaches past the stem. (The Perspective projection is not exactly
    // one pixel per pixel away from the centre, so edges are left alone.)
    ASSERT_TRUE(last + 3 >= g.bitmapWidth ||
                coverage[(g.atlasY + row) * side + g.atlasX + last + 3] == 0);
    const Rgb shadow = picture.at(x0 + last + 3, y);
    EXPECT_GE(shadow.r, 250);
    EXPECT_EQ(shadow.g, 0);
    // Left of the stem: neither.
    const Rgb none = picture.at(x0 + first - 2, y);
    EXPECT_EQ(none.r, 0);
}

TEST_F(LabelDisplayTest, AScrambledFontFromTheArchiveIsDrawn) {
    std::string bytes = vn::test::readFontFile(vn::test::sansFont);
    ASSERT_FALSE(bytes.empty());
    vn::crypt(bytes.data(), static_cast<unsigned>(bytes.size()));
    vn::setAssetStorageData(vn::test::ArchiveBuilder().add("Fonts/Title.1.vnf", bytes).build());

    Label* label = make("Archive", "@Fonts/Title.1.vnf", 40);
    ASSERT_NE(label->getFont(), nullptr);
    EXPECT_TRUE(label->getFont()->isOpen());
    EXPECT_EQ(label->getVertices().size(), 28u);
    const Picture picture = draw();
    expectTextWhereTheLayoutSays(picture, label);
}

} // namespace
