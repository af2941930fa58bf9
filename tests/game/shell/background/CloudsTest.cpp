#include "game/shell/background/Clouds.h"

#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

namespace {

using uitest::InterfaceFixture;

class CloudsTest : public InterfaceFixture {
protected:
    Clouds* make(vn::RenderTexture* target = nullptr, float scaleX = 1.0f, float scaleY = 1.0f) {
        Clouds* clouds =
            scene->create<Clouds>(target, static_cast<vn::Node*>(scene), 3, scaleX, scaleY);
        redraw(); // as the main loop draws a frame before the first update
        return clouds;
    }
    static float x(vn::Sprite* sprite) { return sprite->getPosition().x; }
    static float leftEdge(vn::Sprite* sprite) { return sprite->getBoundingBox(true).x; }
};

TEST_F(CloudsTest, LayerSpansTwoTilesInItsTarget) {
    // 1920 x 1080: tiles of 400 + 1920 pixels, or half that in a target of the owner's.
    vn::RenderTexture own(&core, vn::Resolution::Half, true, vn::Color(0, 0), 1,
                          vn::Texture::Format::RGBA8, false);
    const struct {
        vn::RenderTexture* target;
        float tile;
        float y;
        vn::RenderTexture* drawnInto;
    } cases[] = {{nullptr, 2320.0f, 540.0f, gameData.renderTarget3.get()},
                 {&own, 1160.0f, 270.0f, &own}};
    for (const auto& c : cases) {
        Clouds* clouds = make(c.target, 1.0f, -0.5f);
        EXPECT_FLOAT_EQ(clouds->getTileWidth(), c.tile);
        EXPECT_FALSE(clouds->is3DEnabled());
        for (int i = 0; i < 2; ++i) {
            vn::Sprite* sprite = clouds->getSprites()[static_cast<std::size_t>(i)];
            EXPECT_EQ(sprite->getParent(), clouds);
            EXPECT_EQ(sprite->getRenderTarget(), c.drawnInto);
            EXPECT_EQ(sprite->getPosition(), vn::Vector2<float>(i * c.tile, c.y));
            // A frame 512 pixels wide spans one tile; the factors scale and mirror it.
            EXPECT_FLOAT_EQ(sprite->getScale(vn::Axis::X), c.tile / 512.0f);
            EXPECT_FLOAT_EQ(sprite->getScale(vn::Axis::Y), -0.5f * c.tile / 512.0f);
            EXPECT_FLOAT_EQ(sprite->getBoundingBox(true).width, c.tile);
        }
    }
}

TEST_F(CloudsTest, RightTileLeapFrogsWhenItsLeftEdgePassesOneTile) {
    Clouds* clouds = make();
    vn::Sprite* left = clouds->getSprites()[0];
    vn::Sprite* right = clouds->getSprites()[1];
    // 25 pixels a second at scale 1; the right tile's left edge starts at 1160.
    clouds->update(46.0f);
    EXPECT_FLOAT_EQ(x(left), 1150.0f);
    EXPECT_FLOAT_EQ(leftEdge(right), 2310.0f);
    EXPECT_EQ(clouds->getSprites()[1], right);

    clouds->update(0.5f);
    EXPECT_EQ(clouds->getSprites()[0], right) << "the jumped tile is the left one now";
    EXPECT_EQ(clouds->getSprites()[1], left);
    EXPECT_FLOAT_EQ(x(right), 2320.0f + 1162.5f - 4640.0f);
    EXPECT_FLOAT_EQ(x(left) - x(right), 2320.0f) << "the pair spans two tiles without a gap";

    // However long the step, one tile jumps at most: 5000 pixels on, only the right one
    // (now the left tile) went back.
    clouds->update(200.0f);
    EXPECT_EQ(clouds->getSprites()[0], left);
    EXPECT_FLOAT_EQ(x(left), 1162.5f + 5000.0f - 4640.0f);
    EXPECT_FLOAT_EQ(x(right), -1157.5f + 5000.0f);
}

TEST_F(CloudsTest, MirroredLayerDriftsLeftAndLeftTileJumpsRight) {
    Clouds* clouds = make(nullptr, -1.0f, -1.0f);
    clouds->speed = -0.75f;
    vn::Sprite* left = clouds->getSprites()[0];
    vn::Sprite* right = clouds->getSprites()[1];
    clouds->update(1.0f);
    EXPECT_FLOAT_EQ(x(left), -18.75f);
    EXPECT_FLOAT_EQ(x(right), 2320.0f - 18.75f);

    // The left tile has left the view once its right edge (left edge + one tile) is below 0.
    clouds->update(60.8f); // 1158.75 pixels in all: the edge is at -1.25 + 0
    EXPECT_EQ(clouds->getSprites()[0], left);
    clouds->update(0.1f);
    EXPECT_EQ(clouds->getSprites()[0], right);
    EXPECT_EQ(clouds->getSprites()[1], left);
    EXPECT_FLOAT_EQ(x(left) - x(right), 2320.0f);
}

TEST_F(CloudsTest, StandsStillAtSpeedZeroAndWhileTheGameIsPaused) {
    Clouds* clouds = make();
    clouds->speed = 0.0f;
    clouds->update(500.0f);
    EXPECT_FLOAT_EQ(x(clouds->getSprites()[0]), 0.0f);
    EXPECT_FLOAT_EQ(x(clouds->getSprites()[1]), 2320.0f);

    clouds->speed = 1.0f;
    gameData.gameSceneFlag = true; // the pause overlay is open
    step(2.0f);
    EXPECT_FLOAT_EQ(x(clouds->getSprites()[0]), 0.0f);
    gameData.gameSceneFlag = false;
    step(2.0f); // the layer listens to the update event
    EXPECT_NEAR(x(clouds->getSprites()[0]), 50.0f, 0.01f);
}

TEST_F(CloudsTest, HidingShowsOnlyTheSpritesAndTheLayersOpacityStillApplies) {
    Clouds* clouds = make();
    clouds->setVisible(false);
    EXPECT_TRUE(clouds->isVisible());
    for (vn::Sprite* sprite : clouds->getSprites()) {
        EXPECT_FALSE(sprite->isVisible());
    }
    clouds->setVisible(true);
    clouds->play(vn::tweens::Fade::to(clouds, 0.25f, 0.5f, vn::ease::linear), 0);
    step(0.6f);
    static_cast<void>(clouds->getSprites()[0]->getBoundingBox(true));
    EXPECT_FLOAT_EQ(clouds->getSprites()[0]->getCombinedOpacity(), 0.25f);
}

TEST_F(CloudsTest, DestroyedLayerNoLongerListens) {
    Clouds* clouds = make();
    clouds->detachSelf(true);
    step(0.1f); // the update event reaches no freed layer
    SUCCEED();
}

} // namespace
