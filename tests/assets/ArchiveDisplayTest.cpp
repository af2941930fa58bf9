// Frames of the three sheets and a level picture from the built archive, drawn by the engine
// under Xvfb.

#include "engine/assets/Archive.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/Frame.h"
#include "engine/assets/detail/Image.h"
#include "engine/core/Core.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/assets/BuiltArchive.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vn::test::near;
using vn::test::srgbEncode;

// A texel of a sheet's texture, y from the top as frame rectangles count it.
struct Sheet {
    vn::detail::Image texture;
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        const int row = texture.height - 1 - y;
        return texture.pixels.data() +
               (static_cast<std::size_t>(row) * static_cast<std::size_t>(texture.width) +
                static_cast<std::size_t>(x)) *
                   4;
    }
};

Sheet decodeSheet(const std::string& name) {
    const std::optional<std::string> bytes = content::test::entry(name);
    if (!bytes) {
        ADD_FAILURE() << name << " is missing";
        return {};
    }
    return {vn::detail::decodeImage(bytes->data(), bytes->size()).image};
}

// What a premultiplied texel shows over black through the sRGB back buffer.
vn::test::Pixel shown(const std::uint8_t* texel) {
    return {srgbEncode(texel[0] / 255.0), srgbEncode(texel[1] / 255.0),
            srgbEncode(texel[2] / 255.0)};
}

class ArchiveDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() {
        startEngine("ArchiveDisplayTest");
        content::test::useBuiltArchive();
    }
    static void TearDownTestSuite() { stopEngine(); }
};

TEST_F(ArchiveDisplayTest, FramesOfEverySheetAndALevelPictureReachTheScreen) {
    auto* scene = openCore<vn::Scene>("Archive test", {480, 300});
    vn::AssetManager* assets = core->getAssetManager();
    assets->loadFrames("@Textures/Textures.1", true, false);
    assets->loadFrames("@Textures/Textures.2", false, false);
    assets->loadFrames("@Textures/Textures.3", true, false);

    // A 16:10 window: one logical pixel is one pixel of the window. One frame of each sheet,
    // at one texel a pixel, and the picture of level 1 drawn red at
    // a quarter of its size.
    const struct {
        const char* frame;
        float x, y;
    } frames[] = {
        {"#Block.png", 60, 60}, {"#Cursor2x.png", 160, 40}, {"#Collectable.png", 300, 90}};
    for (const auto& placed : frames) {
        auto* sprite = scene->create<vn::Sprite>(std::string(placed.frame), scene, 0);
        sprite->setPosition({placed.x, placed.y});
    }
    auto* picture = scene->create<vn::Sprite>(std::string("@Backgrounds/1.ktx"), scene, 1);
    picture->setColor({255, 0, 0, 255});
    picture->setScale(0.25f);
    picture->setPosition({128, 204});

    const vn::test::Screenshot screen = drawScreenshot();
    ASSERT_EQ(screen.width, 480);

    // Points of each sprite, given from its centre: the frames have even sizes, so at one
    // texel a pixel each screen pixel shows one texel.
    const struct {
        const char* frame;
        const char* sheet;
        float x, y; // the sprite's centre, as placed above
        int dx, dy;
    } checks[] = {
        {"#Block.png", "@Textures/Textures.1.ktx", 60, 60, 0, 0},
        {"#Block.png", "@Textures/Textures.1.ktx", 60, 60, -20, 30},
        // The pointer, point for point: its white body, its outline, and beside it.
        {"#Cursor2x.png", "@Textures/Textures.2.ktx", 160, 40, 0, 0},
        {"#Cursor2x.png", "@Textures/Textures.2.ktx", 160, 40, -16, -20},
        {"#Cursor2x.png", "@Textures/Textures.2.ktx", 160, 40, 11, 11},
        {"#Collectable.png", "@Textures/Textures.3.ktx", 300, 90, 0, 0},
        {"#Collectable.png", "@Textures/Textures.3.ktx", 300, 90, 0, -70},
    };
    for (const auto& check : checks) {
        const int x = static_cast<int>(check.x) + check.dx;
        const int y = static_cast<int>(check.y) + check.dy;
        SCOPED_TRACE(std::string(check.frame) + " at " + std::to_string(x) + ", " +
                     std::to_string(y));
        const vn::Rect<int> rect = assets->get<vn::Frame>(check.frame)->getRect();
        ASSERT_EQ(rect.width % 2, 0);
        ASSERT_EQ(rect.height % 2, 0);
        const Sheet sheet = decodeSheet(check.sheet);
        ASSERT_GT(sheet.texture.width, 0);
        EXPECT_TRUE(near(screen.at(x, y),
                         shown(sheet.at(rect.x + rect.width / 2 + check.dx,
                                        rect.y + rect.height / 2 + check.dy)),
                         4));
    }

    // The picture spans 256 x 192 pixels from (0, 108): each pixel covers 4 x 4 texels. Its
    // part clear of the other sprites is checked.
    // Where all sixteen are filled it is red, where none is it is black.
    const content::test::Coverage coverage = content::test::decodeCoverage("@Backgrounds/1.ktx");
    int red = 0, black = 0;
    for (int sy = 116; sy < 298; sy += 3) {   // below the block
        for (int sx = 2; sx < 200; sx += 3) { // left of the artifact
            int low = 255, high = 0;
            for (int ty = 0; ty < 8; ++ty) {
                for (int tx = 0; tx < 8; ++tx) {
                    // Screen rows run down, the coverage's rows up.
                    const int u = sx * 4 - 2 + tx;
                    const int v = coverage.height - 1 - ((sy - 108) * 4 - 2 + ty);
                    if (u < 0 || v < 0 || u >= coverage.width || v >= coverage.height) {
                        low = 0;
                        continue;
                    }
                    low = std::min<int>(low, coverage.at(u, v));
                    high = std::max<int>(high, coverage.at(u, v));
                }
            }
            if (low == 255) {
                ++red;
                ASSERT_TRUE(near(screen.at(sx, sy), {255, 0, 0})) << sx << ", " << sy;
            } else if (high == 0) {
                ++black;
                ASSERT_TRUE(near(screen.at(sx, sy), {0, 0, 0})) << sx << ", " << sy;
            }
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(black, 100);
}

} // namespace
