#include "engine/assets/AssetManager.h"
#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "engine/scene/QuadArray.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vn::test::near;
using vn::test::srgbEncode;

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

class SpriteDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("SpriteDisplayTest"); }
    static void TearDownTestSuite() { stopEngine(); }
    void TearDown() override {
        DisplaySuite::TearDown();
        vn::setAssetStorageData({});
    }

    void start() { scene = openCore<vn::Scene>("Sprite test", {160, 90}); }

    vn::Scene* scene = nullptr; // owned by the core
};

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

    const vn::test::Screenshot picture = drawScreenshot();
    ASSERT_EQ(picture.width, 160);
    ASSERT_EQ(picture.height, 90);

    EXPECT_TRUE(near(picture.at(30, 40), {255, 0, 0}));
    // Upright: the sheet's top rows at the top.
    EXPECT_TRUE(near(picture.at(80, 30), {0, 0, 255}));
    EXPECT_TRUE(near(picture.at(80, 50), {255, 255, 255}));
    // Stored turned, shown turned back: the region's right edge runs along the top.
    EXPECT_TRUE(near(picture.at(122, 40), {0, 0, 255}));
    EXPECT_TRUE(near(picture.at(138, 40), {255, 255, 255}));
    // Point sampling keeps the edge between the halves sharp at four pixels a texel.
    EXPECT_TRUE(near(picture.at(80, 39), {0, 0, 255}));
    EXPECT_TRUE(near(picture.at(80, 40), {255, 255, 255}));

    EXPECT_TRUE(near(picture.at(30, 78), {0, 255, 0}));
    // Half opacity, premultiplied, over black.
    EXPECT_TRUE(near(picture.at(80, 78), {0, srgbEncode(127 / 255.0), 0}));
    EXPECT_TRUE(near(picture.at(155, 5), {0, 0, 0})) << "the background";
    EXPECT_TRUE(near(picture.at(30, 60), {0, 0, 0})) << "below the sprites";
}

} // namespace
