// The menu's backdrop: the orb layout, the blurred copy of the scenery over four drawn
// frames, the level colour and the focus.
#include "game/menus/menu/Menu.h"
#include "game/shell/background/Clouds.h"
#include "tests/game/menus/menu/MenuFixture.h"

namespace {

using menutest::MenuFixture;

class MenuBackdropTest : public MenuFixture {
protected:
    // One frame as the main loop draws it, without advancing time.
    void frame() {
        core->redraw();
        core->getEventDispatcher()->postRender.dispatch();
    }
};

TEST_F(MenuBackdropTest, EveryMenuLaysItsOrbsOutAlike) {
    open("");
    const std::vector<MenuOrb> first = gameData.menuOrbs;
    EXPECT_EQ(gameData.orbCount, 24);
    ASSERT_EQ(first.size(), 24U);
    for (int i = 0; i < 100; ++i) {
        static_cast<void>(vn::getGenerator()());
    }
    open("Play");
    ASSERT_EQ(gameData.menuOrbs.size(), first.size());
    for (std::size_t n = 0; n < first.size(); ++n) {
        EXPECT_EQ(gameData.menuOrbs[n].x, first[n].x) << n;
        EXPECT_EQ(gameData.menuOrbs[n].y, first[n].y) << n;
        EXPECT_EQ(gameData.menuOrbs[n].heading, first[n].heading) << n;
        EXPECT_EQ(gameData.menuOrbs[n].layer, first[n].layer) << n;
    }
    // The menu's own point sets carry the first eighteen orbs: they lie on the picture's
    // side of the screen, right of the panel.
    for (std::size_t n = 0; n < 18; ++n) {
        EXPECT_GT(first[n].x, 0.3f * gameData.resolution.x) << n;
    }
}

TEST_F(MenuBackdropTest, TheBlurTakesFourDrawnFramesAndKeepsTheScreenMeanwhile) {
    open("");
    step(2.0f);
    vn::RenderTexture* composed = gameData.renderTarget7.get();
    vn::RenderTexture* half = gameData.blurTargets[0].get();
    vn::RenderTexture* blurred = gameData.blurTargets[1].get();
    const vn::Vector2<float> picture = menu->backgroundNode->getPosition();
    const float pictureOpacity = menu->backgroundNode->getOpacity();

    menu->blur(0.6f, false);
    EXPECT_TRUE(menu->blurring);
    EXPECT_FALSE(menu->blurred);
    EXPECT_FALSE(composed->active) << "the screen keeps the last composed picture";
    for (vn::Sprite* corner : menu->corners) {
        EXPECT_FALSE(corner->isVisible());
    }
    EXPECT_FALSE(menu->panel->isVisible());
    EXPECT_NEAR(menu->backgroundNode->getOpacity(), 0.8f * pictureOpacity, 1e-5f);
    EXPECT_EQ(menu->backgroundNode->getPosition(),
              (vn::Vector2<float>{0.6125f * gameData.resolution.x, 0.5f * gameData.resolution.y}));

    frame(); // the frame ends: pass 0 after it, the scenery at half size
    EXPECT_TRUE(half->active);
    EXPECT_FALSE(blurred->active);
    EXPECT_TRUE(menu->blurring);
    frame(); // pass 1: blurred across; everything back in place
    EXPECT_FALSE(menu->blurring);
    EXPECT_FALSE(half->active);
    EXPECT_TRUE(blurred->active);
    EXPECT_TRUE(menu->panel->isVisible());
    for (vn::Sprite* corner : menu->corners) {
        EXPECT_TRUE(corner->isVisible());
    }
    EXPECT_EQ(menu->backgroundNode->getPosition(), picture);
    EXPECT_FLOAT_EQ(menu->backgroundNode->getOpacity(), pictureOpacity);
    EXPECT_FALSE(composed->active);
    frame(); // pass 2: blurred down, shown
    EXPECT_TRUE(composed->active);
    EXPECT_FALSE(menu->blurred);
    EXPECT_FLOAT_EQ(menu->blurSprite->getOpacity(), 0.6f);
    EXPECT_EQ(menu->blurSprite->getTexture(0), &half->getTexture());
    EXPECT_FLOAT_EQ(menu->blurSprite->getScale(vn::Axis::X), 2.0125f);
    frame(); // pass 3: done
    EXPECT_TRUE(menu->blurred);
    EXPECT_FALSE(half->active);
}

TEST_F(MenuBackdropTest, ABlurAskedForDuringTheBlurStartsItAgain) {
    open("");
    step(2.0f);
    const vn::Vector2<float> picture = menu->backgroundNode->getPosition();
    const std::size_t objects = menu->getObjects().size();
    menu->blur(1.0f, true);
    frame();
    menu->blur(1.0f, true); // pass 0's sprite is let go once, the passes start over
    frame();
    frame();
    menu->blur(0.5f, false); // between pass 1 and 2
    for (int i = 0; i < 4; ++i) {
        frame();
    }
    EXPECT_TRUE(menu->blurred);
    EXPECT_FALSE(menu->blurring);
    EXPECT_EQ(menu->backgroundNode->getPosition(), picture);
    EXPECT_FLOAT_EQ(menu->blurSprite->getOpacity(), 0.5f);
    EXPECT_TRUE(gameData.renderTarget7->active);
    EXPECT_LE(menu->getObjects().size(), objects + 1) << "no pass sprite is left behind";
}

TEST_F(MenuBackdropTest, TheLevelColourTintsTheBackdropAndItsGrading) {
    const vn::Color kept{200, 40, 90, 255};
    gameData.color = kept;
    open("Extras");
    EXPECT_EQ(gameData.color, kept) << "back from the credits or the intro, the colour stays";
    const vn::Color edge = vn::Color::merge({0, 0, 0, 255}, kept, 0.6625f);
    for (vn::Sprite* corner : menu->panelCorners) {
        EXPECT_EQ(corner->getColor().r, edge.r);
        EXPECT_EQ(corner->getColor().g, edge.g);
        EXPECT_EQ(corner->getColor().b, edge.b);
    }
    for (Clouds* clouds : {menu->cloudsBack, menu->cloudsFront}) {
        for (vn::Sprite* sprite : clouds->getSprites()) {
            EXPECT_EQ(sprite->getColor().r, kept.r);
            EXPECT_EQ(sprite->getColor().b, kept.b);
        }
    }
    // The picture's sky: the level colour a little towards white, darkened by the dim.
    const vn::Color sky = vn::Color::merge({255, 255, 255, 255}, kept, 0.9375f);
    EXPECT_EQ(menu->backgroundSprite->getColor().r, sky.r);
    EXPECT_EQ(menu->backgroundSprite->getColor().g, sky.g);
    EXPECT_EQ(menu->backgroundSprite->getShader(), gameData.gammaProgram);

    gameData.color = kept;
    open("");
    EXPECT_EQ(gameData.color, menuColor) << "any other way into the menu takes its own colour";
    EXPECT_FLOAT_EQ(gameData.hueIndex, menuHue);
}

TEST_F(MenuBackdropTest, TheFocusFollowsTheCursorRowAndTheOrbLayersFollowIt) {
    gameData.stats.levels[0] = Stats::levelSolved;
    open("");
    step(2.0f);
    const Submenu* main = menu->mainSubmenu;
    const float row = main->buttons[static_cast<std::size_t>(main->index)]->getPosition().y;
    EXPECT_NEAR(menu->focusY, row, 1e-3f);
    const float backdropX = menu->backgroundNode->getPosition(vn::Axis::X);
    const float dx = (backdropX - 0.5875f * gameData.resolution.x) * 30.0f;
    const float dy = (row - 0.5f * gameData.resolution.y) * 0.3f;
    const float depth[4] = {0.008f, 0.016f, 0.024f, 0.048f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(menu->orbLayers[i]->getPosition().x, dx * depth[i], 1e-2f) << i;
        EXPECT_NEAR(menu->orbLayers[i]->getPosition().y, dy * depth[i], 1e-2f) << i;
    }

    // With the pointer no row is current: the focus returns to the middle.
    switchControls(Controls::Mouse);
    menu->mainSubmenu->index = -1;
    step(2.0f);
    EXPECT_NEAR(menu->focusY, 0.5f * gameData.resolution.y, 1e-3f);
    EXPECT_NEAR(menu->orbLayers[3]->getPosition().y, 0.0f, 1e-3f);
}

} // namespace
