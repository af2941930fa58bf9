#include "engine/assets/AssetManager.h"
#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "engine/scene/QuadArray.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/LeakCheckPause.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

testing::AssertionResult near(const Pixel& actual, const Pixel& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << actual << " is not " << expected;
}

// What the sRGB back buffer stores for a linear channel value of 0..255.
int encode(int linear) {
    const double v = linear / 255.0;
    const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(s * 255.0));
}

// The sheet texture, 16 x 8 pixels, rows from the top as the description counts them:
//
//   x 0-7: red        x 8-15: blue (rows 0-3)
//                              white (rows 4-7)
//
// Frames: "Red.png" (0, 0, 8, 8); "Split.png" (8, 0, 8, 8); "Turned.png" the same pixels
// as a frame stored rotated.
std::string sheetTexture() {
    std::vector<std::uint8_t> pixels;
    // The file holds the bottom row first.
    for (int row = 7; row >= 0; --row) {
        for (int x = 0; x < 16; ++x) {
            if (x < 8) {
                pixels.insert(pixels.end(), {255, 0, 0, 255});
            } else if (row < 4) {
                pixels.insert(pixels.end(), {0, 0, 255, 255});
            } else {
                pixels.insert(pixels.end(), {255, 255, 255, 255});
            }
        }
    }
    return vn::test::makeKtx(vn::test::glRgba8, 16, 8, pixels).bytes();
}

const char* const sheetDescription = R"({"frames": [
    {"filename": "Red.png", "frame": {"x": 0, "y": 0, "w": 8, "h": 8}},
    {"filename": "Split.png", "frame": {"x": 8, "y": 0, "w": 8, "h": 8}},
    {"filename": "Turned.png", "frame": {"x": 8, "y": 0, "w": 8, "h": 8}, "rotated": true}
]})";

class SpriteDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new vn::test::TemporaryFolder();
        ::setenv("XDG_DATA_HOME", folder->path().c_str(), 1);
        vn::initialize("SpriteDisplayTest");
    }
    static void TearDownTestSuite() {
        vn::deinitialize();
        delete folder;
        folder = nullptr;
    }
    void TearDown() override {
        const vn::test::LeakCheckPause pause;
        core.reset();
        vn::setAssetStorageData({});
    }

    void start() {
        const vn::test::LeakCheckPause pause;
        core = std::make_unique<vn::Core>();
        core->initializeWindow("Sprite test", false, 0, {160, 90}, false);
        core->initialize("/SpriteDisplayTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                         10.0f, 10000.0f);
        core->setFramerateLimit(0);
        scene = new vn::Scene(core.get());
        core->setScene(scene);
        core->skipFrames = 0;
    }

    // The rgba pixels of a screenshot of the next frame, top row first.
    std::vector<unsigned char> draw(int& width, int& height) {
        const std::string path = folder->file("shot.png");
        std::filesystem::remove(path);
        core->saveScreenshot(path);
        {
            const vn::test::LeakCheckPause pause;
            core->redraw();
        }
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        EXPECT_NE(pixels, nullptr) << "no screenshot at " << path;
        std::vector<unsigned char> rgba;
        if (pixels != nullptr) {
            rgba.assign(pixels, pixels + width * height * 4);
            stbi_image_free(pixels);
        }
        return rgba;
    }

    static vn::test::TemporaryFolder* folder;
    std::unique_ptr<vn::Core> core;
    vn::Scene* scene = nullptr; // owned by the core
};

vn::test::TemporaryFolder* SpriteDisplayTest::folder = nullptr;

TEST_F(SpriteDisplayTest, FramesFromAnArchivedSheetAndAQuadArrayReachTheScreen) {
    start();
    vn::setAssetStorageData(vn::test::ArchiveBuilder()
                                .add("Textures/Sheet.json", sheetDescription)
                                .add("Textures/Sheet.ktx", sheetTexture())
                                .build());
    // Point sampling and a texture created at its first draw, as the album's loader does.
    core->getAssetManager()->loadFrames("@Textures/Sheet", false, true);

    const struct {
        const char* name;
        float x;
    } sprites[] = {{"#Red.png", 30}, {"#Split.png", 80}, {"#Turned.png", 130}};
    for (const auto& placed : sprites) {
        auto* sprite = scene->create<vn::Sprite>(std::string(placed.name), scene, 0);
        sprite->setPosition({placed.x, 40});
        sprite->setScale(4.0f); // 32 x 32 pixels
    }

    auto* quads = scene->create<vn::QuadArray>(static_cast<vn::Node*>(scene), 1);
    quads->setColor({0, 255, 0, 255});
    quads->setQuads({{1.0f, 0.0f, {{{10, 85}, {50, 85}, {50, 70}, {10, 70}}}},
                     {0.5f, 0.0f, {{{60, 85}, {100, 85}, {100, 70}, {60, 70}}}}});

    int width = 0;
    int height = 0;
    const std::vector<unsigned char> rgba = draw(width, height);
    ASSERT_EQ(width, 160);
    ASSERT_EQ(height, 90);
    auto at = [&](int x, int y) {
        const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return Pixel{p[0], p[1], p[2]};
    };

    EXPECT_TRUE(near(at(30, 40), {255, 0, 0}));
    // Upright: the sheet's top rows at the top.
    EXPECT_TRUE(near(at(80, 30), {0, 0, 255}));
    EXPECT_TRUE(near(at(80, 50), {255, 255, 255}));
    // Stored turned, shown turned back: the region's right edge runs along the top.
    EXPECT_TRUE(near(at(122, 40), {0, 0, 255}));
    EXPECT_TRUE(near(at(138, 40), {255, 255, 255}));
    // Point sampling keeps the edge between the halves sharp at four pixels a texel.
    EXPECT_TRUE(near(at(80, 39), {0, 0, 255}));
    EXPECT_TRUE(near(at(80, 40), {255, 255, 255}));

    EXPECT_TRUE(near(at(30, 78), {0, 255, 0}));
    // Half opacity, premultiplied, over black.
    EXPECT_TRUE(near(at(80, 78), {0, encode(127), 0}));
    EXPECT_TRUE(near(at(155, 5), {0, 0, 0})) << "the background";
    EXPECT_TRUE(near(at(30, 60), {0, 0, 0})) << "below the sprites";
}

} // namespace
