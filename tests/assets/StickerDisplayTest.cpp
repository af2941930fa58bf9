// A sticker of the built archive drawn as the album draws it, through the "Sticker" program
// with premultiplied alpha off, unlocked (white) and locked (black), under Xvfb: the frame's
// texels carry both looks.

#include "engine/assets/AssetManager.h"
#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/assets/detail/Image.h"
#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/menus/album/AlbumLogic.h"
#include "game/shell/GameData.h"
#include "game/shell/effects/Effects.h"
#include "tests/assets/BuiltArchive.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using vn::test::near;
using vn::test::Pixel;
using vn::test::srgbEncode;

class StickerDisplayTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() {
        startEngine("StickerDisplayTest");
        content::test::useBuiltArchive();
    }
    static void TearDownTestSuite() { stopEngine(); }

    GameData data;
};

// What a straight texel shows over black through the program: unlocked the grey r, locked
// black where r = g and else the grey 1 - g / r, each at the texel's alpha.
Pixel shown(const std::uint8_t* texel, bool locked) {
    const double r = texel[0] / 255.0, g = texel[1] / 255.0, a = texel[3] / 255.0;
    const double grey = !locked ? r : texel[0] == texel[1] ? 0.0 : 1.0 - g / r;
    const int value = srgbEncode(grey * a);
    return {value, value, value};
}

TEST_F(StickerDisplayTest, UnlockedTheDrawingIsGreyAndLockedABlackSilhouetteBothInAWhiteBorder) {
    // 16:10, so that one logical pixel is one pixel of the window; the frame is drawn at one
    // texel a pixel.
    auto* scene = openCore<vn::Scene>("Sticker test", {1120, 700});
    data.resolution = core->getResolution();
    core->setUserData(&data);
    registerEffects(core.get());
    vn::AssetManager* assets = core->getAssetManager();
    const int slot = 5; // the first of the second sheet
    const std::string sheet = album::sheetName(album::sheetOfSlot(slot));
    assets->loadFrames(sheet, true, true);
    ASSERT_NE(assets->get<vn::Texture>(sheet + ".ktx"), nullptr);

    auto* sprite = scene->create<vn::Sprite>(album::frameName(slot), scene, 0);
    sprite->set3D(false);
    sprite->setProjection(vn::Projection::Orthographic);
    sprite->setPosition({560, 350});
    sprite->setBlendMode(&vn::BlendMode::Normal);
    sprite->setPremultiplyAlpha(false);
    sprite->setShader("Sticker");
    const vn::Rect<int> rect = assets->get<vn::Frame>(album::frameName(slot))->getRect();
    ASSERT_EQ(rect.width % 2, 0);
    ASSERT_EQ(rect.height % 2, 0);
    ASSERT_LE(rect.width, 1120);
    ASSERT_LE(rect.height, 700);

    const std::optional<std::string> bytes = content::test::entry(sheet + ".ktx");
    ASSERT_TRUE(bytes);
    const vn::detail::Image texture = vn::detail::decodeImage(bytes->data(), bytes->size()).image;
    const auto texel = [&](int x, int y) { // y from the top, as frame rectangles count it
        const int row = texture.height - 1 - y;
        return texture.pixels.data() +
               (static_cast<std::size_t>(row) * static_cast<std::size_t>(texture.width) +
                static_cast<std::size_t>(x)) *
                   4;
    };

    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        sprite->setColor(locked ? vn::Color(0, 0, 0, 255) : vn::Color(255, 255, 255, 255));
        const vn::test::Screenshot screen = drawScreenshot();
        ASSERT_EQ(screen.width, 1120);
        int drawing = 0, border = 0, shadow = 0, wrong = 0;
        for (int y = 1; y < rect.height - 1; y += 3) {
            for (int x = 1; x < rect.width - 1; x += 3) {
                // Texels among like neighbours only: the sampling may land a fraction of a
                // texel off, which shows on the steep edges of the border and the shadow.
                const std::uint8_t* t = texel(rect.x + x, rect.y + y);
                bool smooth = true;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const std::uint8_t* n = texel(rect.x + x + dx, rect.y + y + dy);
                        for (int c = 0; c < 4; ++c) {
                            smooth = smooth && std::abs(int(n[c]) - int(t[c])) <= 3;
                        }
                    }
                }
                if (!smooth) {
                    continue;
                }
                const Pixel pixel = screen.at(560 - rect.width / 2 + x, 350 - rect.height / 2 + y);
                if (!near(pixel, shown(t, locked), 4)) {
                    ++wrong;
                    ADD_FAILURE() << x << ", " << y << ": " << pixel << " for the texel "
                                  << int(t[0]) << ", " << int(t[1]) << ", " << int(t[3]);
                    ASSERT_LT(wrong, 10);
                }
                if (t[3] == 255 && t[0] == t[1] && t[0] > 0) {
                    ++drawing; // the drawing's grey: black when locked
                    EXPECT_TRUE(near(pixel, locked ? Pixel{0, 0, 0} : shown(t, false), 4));
                } else if (t[3] == 255 && t[0] == 255 && t[1] == 0) {
                    ++border; // white either way
                    EXPECT_EQ(pixel, (Pixel{255, 255, 255}));
                } else if (t[3] > 0 && t[3] < 255 && t[0] == 0 && t[1] == 0) {
                    ++shadow;
                }
            }
        }
        EXPECT_GT(drawing, 1000);
        EXPECT_GT(border, 50);
        EXPECT_GT(shadow, 200);
    }
}

} // namespace
