// Every name the game asks the archive for resolves in the archive the build packed.

#include "engine/assets/AssetManager.h"
#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/assets/detail/Image.h"
#include "game/shell/GameData.h"
#include "game/shell/Texts.h"
#include "tests/assets/BuiltArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::test::entry;
using content::test::pictureName;

// The sprite-sheet frames the scenes show, and the sheet each must come from where its
// sampling matters: 2 is sampled point for point (frames drawn for their exact pixel
// size), 0 means any sheet.
struct FrameName {
    const char* name;
    int sheet;
};

const FrameName frameNames[] = {
    // Blocks and what lies on the board.
    {"#Block.png", 0},
    {"#Ghost.png", 0},
    {"#Directional.png", 0},
    {"#Explosive.png", 0},
    {"#Special.png", 0},
    {"#Square.png", 0},
    {"#BlockLight.png", 0},
    {"#Star.png", 0},
    {"#Selection.png", 0},
    {"#Collectable.png", 0},
    {"#HintTopLeft.png", 0},
    {"#HintTopRight.png", 0},
    {"#HintBottomRight.png", 0},
    {"#HintBottomLeft.png", 0},
    // Orbs, lights and the background.
    {"#Particle.png", 0},
    {"#MenuParticle.png", 0},
    {"#ParticleLight.png", 0},
    {"#IntroParticle.png", 0},
    {"#IntroGlow.png", 0},
    {"#Point.png", 0},
    {"#Corners.png", 0},
    {"#Clouds.png", 0},
    // The HUD and the pointer.
    {"#Bar.png", 0},
    {"#Pause.png", 0},
    {"#Undo.png", 0},
    {"#Cursor.png", 2},
    {"#Cursor1-5x.png", 2},
    {"#Cursor2x.png", 2},
    // Menu rows, the panel and tooltips.
    {"#ArrowLeft.png", 0},
    {"#ArrowRight.png", 0},
    {"#Box.png", 0},
    {"#ButtonStar.png", 0},
    {"#SubmenuCorner.png", 0},
    {"#Tooltip.png", 0},
    {"#TooltipArrow.png", 0},
    {"#TooltipLeft.png", 0},
    {"#TooltipNext.png", 0},
    {"#TooltipRotated.png", 0},
    {"#TooltipTop.png", 0},
    // The sticker album's stage tabs.
    {"#Stage.png", 0},
};

class ArchiveNames : public testing::Test {
protected:
    static void SetUpTestSuite() { content::test::useBuiltArchive(); }
};

TEST_F(ArchiveNames, EveryFrameIsRegisteredByTheThreeSheets) {
    vn::AssetManager assets;
    // The three sheets as the game loads them (linear, point, linear), decoded only.
    const char* sheets[] = {"@Textures/Textures.1", "@Textures/Textures.2", "@Textures/Textures.3"};
    for (const char* sheet : sheets) {
        ASSERT_TRUE(entry(std::string(sheet) + ".json")) << sheet;
        ASSERT_TRUE(entry(std::string(sheet) + ".ktx")) << sheet;
        assets.loadFrames(sheet, true, true);
    }
    for (const FrameName& frame : frameNames) {
        SCOPED_TRACE(frame.name);
        auto* found = assets.get<vn::Frame>(frame.name);
        ASSERT_NE(found->getTexture(), nullptr) << "no sheet has the frame";
        const vn::Rect<int> rect = found->getRect();
        const vn::Vector2<int> size = found->getTexture()->getSize();
        EXPECT_GT(rect.width, 0);
        EXPECT_GT(rect.height, 0);
        EXPECT_LE(rect.x + rect.width, size.x);
        EXPECT_LE(rect.y + rect.height, size.y);
        EXPECT_EQ(found->getTexture()->getFormat(), vn::Texture::Format::RGBA8);
        if (frame.sheet != 0) {
            EXPECT_EQ(found->getTexture()->getName(),
                      std::string(sheets[frame.sheet - 1]) + ".ktx");
        }
    }
}

TEST_F(ArchiveNames, TheIntrosLightsAreInLinearSheets) {
    // The intro scales its light points and glow: sampled point for point they would
    // shimmer.
    vn::AssetManager assets;
    for (const char* sheet :
         {"@Textures/Textures.1", "@Textures/Textures.2", "@Textures/Textures.3"}) {
        assets.loadFrames(sheet, true, true);
    }
    for (const char* name : {"#IntroParticle.png", "#IntroGlow.png"}) {
        const vn::Texture* texture = assets.get<vn::Frame>(name)->getTexture();
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_NE(texture->getName(), "@Textures/Textures.2.ktx") << name;
    }
}

TEST_F(ArchiveNames, TheSplashLogosSheetHoldsTheThreeMarks) {
    vn::AssetManager assets;
    ASSERT_TRUE(entry("@Textures/Logos.json"));
    ASSERT_TRUE(entry("@Textures/Logos.ktx"));
    assets.loadFrames("@Textures/Logos", true, true);
    for (const char* name : {"#TeamLogo.png", "#EngineLogo.png", "#FMOD.png"}) {
        SCOPED_TRACE(name);
        auto* frame = assets.get<vn::Frame>(name);
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_EQ(frame->getTexture()->getName(), "@Textures/Logos.ktx");
        EXPECT_EQ(frame->getTexture()->getFormat(), vn::Texture::Format::RGBA8);
        const vn::Rect<int> rect = frame->getRect();
        // Drawn for a screen 1920 pixels wide: large, and no wider than half of it.
        EXPECT_GE(rect.width, 300);
        EXPECT_LE(rect.width, 960);
        EXPECT_GE(rect.height, 150);
    }
    // The engine's and the sound layer's marks stand side by side: the same height.
    EXPECT_EQ(assets.get<vn::Frame>("#EngineLogo.png")->getRect().height,
              assets.get<vn::Frame>("#FMOD.png")->getRect().height);
}

TEST_F(ArchiveNames, TheCurtainEdgeRisesFromClearToOpaqueWhite) {
    const std::optional<std::string> bytes = entry("@Textures/Gradient.ktx");
    ASSERT_TRUE(bytes);
    const vn::detail::DecodedImage decoded = vn::detail::decodeImage(bytes->data(), bytes->size());
    ASSERT_EQ(decoded.error, "");
    const vn::detail::Image& image = decoded.image;
    ASSERT_EQ(image.format, vn::detail::ImageFormat::RGBA8);
    ASSERT_GE(image.width, 64);
    ASSERT_GE(image.height, 1);
    // The bottom row, left to right: premultiplied white, its alpha never falling.
    const std::uint8_t* row = image.pixels.data();
    EXPECT_EQ(row[3], 0);
    EXPECT_EQ(row[(image.width - 1) * 4 + 3], 255);
    for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* texel = row + x * 4;
        ASSERT_EQ(texel[0], texel[3]) << "texel " << x;
        ASSERT_EQ(texel[1], texel[3]) << "texel " << x;
        ASSERT_EQ(texel[2], texel[3]) << "texel " << x;
        if (x > 0) {
            ASSERT_GE(texel[3], texel[3 - 4]) << "texel " << x;
        }
    }
}

TEST_F(ArchiveNames, TheFramesThatAreStretchedAreOnePixelAcross) {
    // The game stretches these by scales that are lengths in pixels.
    vn::AssetManager assets;
    for (const char* sheet :
         {"@Textures/Textures.1", "@Textures/Textures.2", "@Textures/Textures.3"}) {
        assets.loadFrames(sheet, true, true);
    }
    const auto size = [&](const char* name) {
        const vn::Rect<int> rect = assets.get<vn::Frame>(name)->getRect();
        return vn::Vector2<int>{rect.width, rect.height};
    };
    EXPECT_EQ(size("#Point.png"), (vn::Vector2<int>{1, 1}));
    EXPECT_EQ(size("#Bar.png").x, 1);
    EXPECT_EQ(size("#Tooltip.png").x, 1);
    EXPECT_EQ(size("#TooltipRotated.png").y, 1);
    EXPECT_EQ(size("#SubmenuCorner.png").y, 1);
    // Two clouds frames span one tile each: 512 pixels wide.
    EXPECT_EQ(size("#Clouds.png").x, 512);
    // The tooltip's top corner is cut into its left 19 and the next 14 pixels.
    EXPECT_GE(size("#TooltipTop.png").x, 33);
}

TEST_F(ArchiveNames, TheEdgeVignettesSpanTheTallestScreen) {
    // The edge vignettes stand at half the screen's height, scaled by 2.0125 at 1920
    // pixels wide (in proportion at other widths): they reach its top and bottom edges on
    // every screen shape the game opens, 16:9 down to 16:10 (1920 x 1200).
    vn::AssetManager assets;
    assets.loadFrames("@Textures/Textures.3", true, true);
    const float height =
        static_cast<float>(assets.get<vn::Frame>("#Corners.png")->getRect().height);
    for (const float screenHeight : {1080.0f, 1200.0f}) {
        EXPECT_GE(height * 2.0125f, screenHeight) << "a screen 1920 x " << screenHeight;
    }
}

TEST_F(ArchiveNames, TheBackgroundTextureIsAnOpaqueGreyPicture) {
    vn::AssetManager assets;
    ASSERT_TRUE(entry("@Textures/Background.ktx"));
    auto* texture = assets.get<vn::Texture>("@Textures/Background.ktx", true, true);
    EXPECT_EQ(texture->getFormat(), vn::Texture::Format::RGBA8);
    EXPECT_EQ(texture->getSize(), (vn::Vector2<int>{1024, 768}));
}

TEST_F(ArchiveNames, EveryPictureHasItsSilhouetteBlurredCopyAndLight) {
    vn::AssetManager assets;
    for (int picture = 0; picture <= 100; ++picture) {
        const std::string name = pictureName(picture) + ".ktx";
        SCOPED_TRACE(name);
        const std::string background = "@Backgrounds/" + name;
        const std::string blurred = "@Backgrounds.Blurred/" + name;
        const std::string light = "@Lights/" + name;
        for (const std::string& texture : {background, blurred, light}) {
            ASSERT_TRUE(entry(texture)) << texture << " is missing";
        }
        // One channel each: the game draws them tinted, so only coverage matters.
        auto* silhouette = assets.get<vn::Texture>(background, true, true);
        auto* soft = assets.get<vn::Texture>(blurred, true, true);
        auto* glow = assets.get<vn::Texture>(light, true, true);
        for (auto* texture : {silhouette, soft, glow}) {
            EXPECT_EQ(texture->getFormat(), vn::Texture::Format::A8) << texture->getName();
        }
        EXPECT_EQ(soft->getSize(), silhouette->getSize() / 2);
        EXPECT_LT(glow->getSize().x, silhouette->getSize().x);
        assets.remove<vn::Texture>(background);
        assets.remove<vn::Texture>(blurred);
        assets.remove<vn::Texture>(light);
    }
}

TEST_F(ArchiveNames, TheFontsTheTextsNameAndTheLogoAreThere) {
    GameData data;
    for (const int language : {0, 1}) {
        data.texts.load(&data, language);
        for (const std::string* font :
             {&data.fontName, &data.titleFontName, &data.secondTitleFontName}) {
            EXPECT_TRUE(entry(*font)) << *font << " (language " << language << ")";
        }
    }
    vn::AssetManager assets;
    ASSERT_TRUE(entry("@Textures/Logo.ktx"));
    EXPECT_EQ(assets.get<vn::Texture>("@Textures/Logo.ktx", true, true)->getFormat(),
              vn::Texture::Format::RGBA8);
}

TEST_F(ArchiveNames, EveryPointSetIsThere) {
    std::vector<std::string> sets = {"Logo"};
    for (int picture = 0; picture <= 100; ++picture) {
        sets.push_back(pictureName(picture));
    }
    for (const std::string& set : sets) {
        EXPECT_TRUE(entry("Points/" + set)) << set;
        EXPECT_TRUE(entry("Points/Outline/" + set)) << set;
    }
}

} // namespace
