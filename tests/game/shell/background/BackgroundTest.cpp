/*
 * Drives the background builder in a headless engine at 1920 by 1080 and checks the nodes it
 * leaves in each kind of scene. Each test starts a TestScene of some kind through the fixture,
 * fills the background fields the builder needs (a board and level for a puzzle, an ending for the
 * rebuild), calls initializeBackground, and reads back sprites, render targets and tweens from the
 * scene's children and the shared GameData. The bake spreads over frames: the builder attaches a
 * post-render listener, each pass.frame() runs one step, and three frames finish it. addCorners is
 * tested on its own at the end.
 */
#include "game/shell/background/Background.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/background/SceneBackground.h"
#include "tests/game/shell/ShellAssets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Base scale of the background pictures; the expectations below multiply their own factors onto
// it.
constexpr float pictureScale = 1.2627809f;

// Joins an engine scene with the background fields the builder reads through scene->background.
class TestScene : public vn::Scene, public BackgroundScene {
public:
    TestScene(vn::Core* core, BackgroundKind kind) : vn::Scene(core) { background.kind = kind; }
};

class BackgroundTest : public testing::Test {
protected:
    // Each call runs a fresh scene on the same core, so a test may start several in turn.
    TestScene* start(BackgroundKind kind) {
        auto* scene = new TestScene(pass.core.get(), kind);
        pass.core->run(scene);
        return scene;
    }

    // The scene's direct children that draw into target, in child order.
    static std::vector<vn::Sprite*> drawnInto(const vn::Node* parent,
                                              const vn::RenderTexture* target) {
        // Only direct children are walked; sprites nested under other nodes are not found.
        std::vector<vn::Sprite*> found;
        for (vn::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<vn::Sprite*>(child);
            if (sprite != nullptr && sprite->getRenderTarget() == target) {
                found.push_back(sprite);
            }
        }
        return found;
    }

    // Counts the core's post-render listeners, the hook the bake attaches to while it runs.
    [[nodiscard]] std::size_t postRenderListeners() const {
        return pass.core->getEventDispatcher()->postRender.getListenerCount();
    }

    shelltest::HeadlessPass pass{{1920, 1080}};
    // Alias of the pass's game data, whose render targets the expectations compare against.
    GameData& data = pass.data;
};

TEST_F(BackgroundTest, ThreeMaskCopiesFanOutInOpacityRotationAndScale) {
    TestScene* scene = start(BackgroundKind::Other);
    initializeBackground(scene, 3);
    const std::vector<vn::Sprite*> copies = drawnInto(scene, data.renderTarget4.get());
    ASSERT_EQ(copies.size(), 3u);
    // Copy i has opacity 0.2625 times (i + 1), rotation 120 times i and scale 1.5 minus 0.375
    // times i, so the third is 0.7875 opaque, turned 240 degrees and at 0.75 of pictureScale.
    const float opacities[] = {0.2625f, 0.525f, 0.7875f};
    const float rotations[] = {0.0f, 120.0f, 240.0f};
    const float scales[] = {1.5f, 1.125f, 0.75f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(copies[i]->getOpacity(), opacities[i]);
        EXPECT_FLOAT_EQ(copies[i]->getRotation(), rotations[i]);
        EXPECT_FLOAT_EQ(copies[i]->getScale(vn::Axis::X), pictureScale * scales[i]);
        EXPECT_FLOAT_EQ(copies[i]->getScale(vn::Axis::Y), pictureScale * scales[i]);
        EXPECT_EQ(copies[i]->getPosition(), (vn::Vector2<float>{480, 480}))
            << "the square's centre";
        EXPECT_EQ(copies[i]->getAnchor(), (vn::Vector2<float>{0.5f, 0.5f}));
        EXPECT_EQ(copies[i]->getTexture(0),
                  pass.core->getAssetManager()->get<vn::Texture>("@Backgrounds/Menu.ktx"));
    }
}

TEST_F(BackgroundTest, APuzzleLevelsCopiesTurnItsAnchorRound) {
    TestScene* scene = start(BackgroundKind::Puzzle);
    // The board becomes the picture's transform parent and the board picture's parent; level 2
    // picks the 2.ktx picture for the mask copies.
    vn::Node* board = scene->create<vn::Node>(scene, 3);
    scene->background.board = board;
    scene->background.level = 2;
    initializeBackground(scene, 3);
    for (vn::Sprite* copy : drawnInto(scene, data.renderTarget4.get())) {
        EXPECT_EQ(copy->getTexture(0),
                  pass.core->getAssetManager()->get<vn::Texture>("@Backgrounds/2.ktx"));
    }

    SceneBackground& members = scene->background;
    ASSERT_NE(members.picture, nullptr);
    EXPECT_EQ(members.picture->getZOrder(), 2);
    EXPECT_EQ(members.picture->getTransformationalParent(), board);
    EXPECT_FLOAT_EQ(members.picture->getOpacity(), 0.0f) << "no failures yet";
    EXPECT_FLOAT_EQ(members.picture->getScale(vn::Axis::X), pictureScale);
    ASSERT_NE(members.boardPicture, nullptr);
    EXPECT_EQ(members.boardPicture->getParent(), board);
    EXPECT_EQ(members.boardPicture->getZOrder(), 1);
    EXPECT_NE(members.picture->getTween(2), nullptr) << "breathing";
    EXPECT_NE(members.boardPicture->getTween(0), nullptr) << "breathing";
    EXPECT_EQ(members.texture->getRenderTarget(), data.renderTarget1.get());
    ASSERT_NE(members.clouds, nullptr);
    EXPECT_EQ(members.clouds->getParent(), scene);
    EXPECT_FLOAT_EQ(members.clouds->getOpacity(), 0.1325f);
    EXPECT_EQ(members.clouds->getSprites()[0]->getRenderTarget(), data.renderTarget1.get());
}

TEST_F(BackgroundTest, TheMenuPlacesItsPictureBesideThePanel) {
    // returnTo "Start" gives the title layout; an empty returnTo gives the menu layout checked
    // second.
    data.returnTo = "Start";
    TestScene* title = start(BackgroundKind::Menu);
    initializeBackground(title, 3);
    // 0.5875 times 1920 puts the title picture at x = 1128.
    EXPECT_FLOAT_EQ(title->background.picture->getPosition(vn::Axis::X), 0.5875f * 1920.0f);
    EXPECT_FLOAT_EQ(title->background.picture->getOpacity(), 0.5625f);
    EXPECT_FLOAT_EQ(title->background.picture->getScale(vn::Axis::X), 0.925f * pictureScale);

    data.returnTo = "";
    TestScene* menu = start(BackgroundKind::Menu);
    initializeBackground(menu, 3);
    // (0.825 times 1920 minus 80) halved is 752, so the menu picture sits at x = 1920 minus 752 =
    // 1168.
    EXPECT_FLOAT_EQ(menu->background.picture->getPosition(vn::Axis::X),
                    1920.0f - (0.825f * 1920.0f - 80.0f) / 2.0f);
    for (vn::Node* layer : menu->background.menuLayers) {
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getZOrder(), 2);
    }
    EXPECT_EQ(menu->background.menuLights->getRenderTarget(), data.renderTarget3.get());
    EXPECT_EQ(menu->background.point->getRenderTarget(), data.renderTarget3.get());
    EXPECT_FLOAT_EQ(menu->background.point->getOpacity(), 0.0f);
    // The menu's clouds hang under its layer and draw into the scene's full-size target.
    Clouds* clouds = menu->background.clouds;
    ASSERT_NE(clouds, nullptr);
    EXPECT_EQ(clouds->getZOrder(), 2);
    EXPECT_FLOAT_EQ(clouds->getOpacity(), 0.0825f);
    EXPECT_EQ(clouds->getSprites()[1]->getRenderTarget(), data.renderTarget3.get());
}

TEST_F(BackgroundTest, TheBakeTakesThreeFramesAndThenLeaves) {
    data.color = {200, 100, 0, 255};
    TestScene* scene = start(BackgroundKind::Menu);
    // A handler of the core's own, as the input code attaches one: the bake must leave it.
    int handled = 0;
    // The core owns this handler as it would the input code's; it counts every post-render call,
    // and the bake's own listener must come and go without detaching it.
    pass.core->getEventDispatcher()->postRender.attach(pass.core.get(), [&handled] {
        ++handled;
        return true;
    });
    const std::size_t before = postRenderListeners();
    initializeBackground(scene, 3);
    // The bake adds exactly one listener of its own.
    EXPECT_EQ(postRenderListeners(), before + 1);
    vn::Node* cover = nullptr;
    for (vn::Node* child : scene->getChildren()) {
        // The cover is found as a Quad at z order 10000 among the scene's direct children.
        if (child->getZOrder() == 10000 && dynamic_cast<vn::Quad*>(child) != nullptr) {
            cover = child;
        }
    }
    ASSERT_NE(cover, nullptr) << "the menu stays covered while it bakes";
    vn::Sprite* shadow = scene->background.shadow;
    EXPECT_EQ(shadow->getRenderTarget(), data.renderTarget5.get());
    EXPECT_EQ(shadow->getTexture(1), &data.renderTarget2->getTexture());
    const std::vector<vn::Sprite*> verticalBlur = drawnInto(scene, data.renderTarget1.get());
    ASSERT_EQ(verticalBlur.size(), 2u) << "the vertical pass and the background texture";
    EXPECT_TRUE(data.renderTarget4->active && data.renderTarget5->active &&
                data.renderTarget1->active);

    // Frame one: the three mask copies draw once into renderTarget4.
    pass.frame();
    EXPECT_EQ(drawnInto(scene, data.renderTarget4.get()).size(), 3u) << "the copies drew once";

    // Frame two: the copies are removed and renderTarget5 is switched off, while renderTarget4
    // stays on for the vertical pass.
    pass.frame();
    EXPECT_TRUE(drawnInto(scene, data.renderTarget4.get()).size() == 1u)
        << "the copies are gone; the vertical pass writes back into the mask";
    EXPECT_FALSE(data.renderTarget5->active);
    EXPECT_TRUE(data.renderTarget4->active);

    // Frame three ends the bake: both targets off, its listener detached and the cover removed,
    // while the test's handler has run once per frame.
    pass.frame();
    EXPECT_FALSE(data.renderTarget4->active);
    EXPECT_FALSE(data.renderTarget5->active);
    EXPECT_TRUE(drawnInto(scene, data.renderTarget4.get()).empty());
    EXPECT_EQ(postRenderListeners(), before);
    EXPECT_EQ(handled, 3);
    for (vn::Node* child : scene->getChildren()) {
        EXPECT_NE(child, cover) << "the cover is gone";
    }
    // The shadow layer over the frozen mask.
    EXPECT_EQ(shadow->getRenderTarget(), data.renderTarget1.get());
    EXPECT_EQ(shadow->getPosition(), (vn::Vector2<float>{480, 270}));
    EXPECT_EQ(shadow->getShader(),
              pass.core->getAssetManager()->get<vn::Shader::Program>("FixedShadows"));
    EXPECT_FLOAT_EQ(shadow->getOpacity(), 0.25f);
    EXPECT_FLOAT_EQ(shadow->getScale(vn::Axis::X), 1.25f);
    const vn::Color tint = shadow->getColor();
    EXPECT_EQ((vn::Color{tint.r, tint.g, tint.b, 255}),
              vn::Color::merge({0, 0, 0, 255}, data.color, 0.028125f));
    ASSERT_NE(shadow->getTween(4), nullptr) << "turning";
    vn::Node* lights = scene->getChild("Lights");
    ASSERT_EQ(lights, scene->background.lights);
    // The lights counter-rotate, so their angle and the shadow's always sum to zero.
    EXPECT_FLOAT_EQ(lights->getRotation(), -shadow->getRotation());
    EXPECT_FLOAT_EQ(lights->getScale(vn::Axis::X), 0.8f);
    EXPECT_NE(lights->getTween(4), nullptr);

    const float angle = shadow->getRotation();
    // 18 s of tween time turns the shadow 36 degrees, which is 360 degrees in 180 s.
    pass.advance(18.0f);
    EXPECT_NEAR(shadow->getRotation() - angle, 36.0f, 0.1f) << "a turn in 180 s";
    EXPECT_NEAR(lights->getRotation() + shadow->getRotation(), 0.0f, 0.1f);

    // The advance fired no post-render handler, so the count moves from 3 to 4 only on this frame.
    pass.frame();
    EXPECT_EQ(handled, 4);
}

TEST_F(BackgroundTest, ShadowOpacityFollowsTheSceneAndTheFailures) {
    // Picture opacity right after initializing and shadow opacity once the bake is done, per kind
    // and failure count; a puzzle with no failures shows a full shadow and a hidden picture.
    const struct {
        BackgroundKind kind;
        int failures;
        float shadow;
        float picture;
    } cases[] = {{BackgroundKind::Puzzle, 0, 1.0f, 0.0f},
                 {BackgroundKind::Puzzle, 2, 0.25f, 0.165f},
                 {BackgroundKind::Intro, 0, 0.2f, 1.0f},
                 {BackgroundKind::Other, 0, 0.25f, 0.165f}};
    for (const auto& c : cases) {
        // The failure count is set before the scene is built so the builder sees it.
        data.failures = c.failures;
        TestScene* scene = start(c.kind);
        if (c.kind == BackgroundKind::Puzzle) {
            scene->background.board = scene->create<vn::Node>(scene, 3);
            scene->background.level = 1;
        }
        initializeBackground(scene, 3);
        EXPECT_FLOAT_EQ(scene->background.picture->getOpacity(), c.picture);
        // The shadow's opacity is checked only after the three bake frames.
        for (int i = 0; i < 3; ++i) {
            pass.frame();
        }
        EXPECT_FLOAT_EQ(scene->background.shadow->getOpacity(), c.shadow)
            << "kind " << static_cast<int>(c.kind) << ", failures " << c.failures;
    }
}

TEST_F(BackgroundTest, TheEndingRebuildsOnlyTheMaskAndTheLights) {
    TestScene* scene = start(BackgroundKind::Puzzle);
    SceneBackground& members = scene->background;
    members.board = scene->create<vn::Node>(scene, 3);
    members.level = 3;
    initializeBackground(scene, 3);
    for (int i = 0; i < 3; ++i) {
        pass.frame();
    }
    vn::Sprite* shadow = members.shadow;
    vn::Sprite* picture = members.picture;
    vn::Sprite* texture = members.texture;
    vn::Node* firstLights = members.lights;
    const vn::Color tint = shadow->getColor();
    const float angle = shadow->getRotation();
    const std::size_t children = scene->getChildren().size();

    // With ending set, a second initializeBackground must keep shadow, picture and texture and
    // rebuild only the mask copies and the lights.
    vn::Node ending(pass.core.get());
    members.ending = &ending;
    initializeBackground(scene, 3);
    EXPECT_EQ(members.shadow, shadow);
    EXPECT_EQ(members.picture, picture);
    EXPECT_EQ(members.texture, texture);
    EXPECT_NE(members.lights, firstLights);
    EXPECT_EQ(drawnInto(scene, data.renderTarget4.get()).size(), 3u);
    // Three copies, the vertical pass and the new lights; no second "Background".
    EXPECT_EQ(scene->getChildren().size(), children + 5);
    for (int i = 0; i < 3; ++i) {
        pass.frame();
    }
    // The second bake leaves the shadow's tint, angle and shader as the first left them.
    EXPECT_EQ(shadow->getColor(), tint);
    EXPECT_FLOAT_EQ(shadow->getRotation(), angle);
    EXPECT_EQ(shadow->getShader(),
              pass.core->getAssetManager()->get<vn::Shader::Program>("FixedShadows"));
    // Cleared before the local node goes out of scope, so the scene keeps no pointer to it.
    members.ending = nullptr;
}

TEST_F(BackgroundTest, CornersLeanInFromBothEdges) {
    // The red feeds the corners' tint, which comes out as {5, 0, 0} with alpha ignored.
    pass.data.color = {255, 0, 0, 255};
    TestScene* scene = start(BackgroundKind::Other);
    vn::Sprite* corners[2] = {};
    // Z order 8, hidden (false) and drawn into renderTarget3; corners receives the left sprite,
    // then the right one.
    addCorners(scene, 8, corners, false, data.renderTarget3.get());
    ASSERT_NE(corners[0], nullptr);
    ASSERT_NE(corners[1], nullptr);
    for (vn::Sprite* corner : corners) {
        EXPECT_EQ(corner->getZOrder(), 8);
        EXPECT_EQ(corner->getAnchor(), (vn::Vector2<float>{0.0f, 0.5f}));
        EXPECT_FLOAT_EQ(corner->getOpacity(), 0.0f);
        EXPECT_EQ(corner->getRenderTarget(), data.renderTarget3.get());
        EXPECT_EQ(corner->getRequest().state.projection, vn::Projection::Orthographic);
        const vn::Color tint = corner->getColor();
        EXPECT_EQ((vn::Color{tint.r, tint.g, tint.b, 255}), (vn::Color{5, 0, 0, 255}));
    }
    // Each corner sits 5 px beyond its edge at half height, 540 of 1080.
    EXPECT_EQ(corners[0]->getPosition(), (vn::Vector2<float>{-5, 540}));
    EXPECT_EQ(corners[1]->getPosition(), (vn::Vector2<float>{1925, 540}));
    EXPECT_FLOAT_EQ(corners[0]->getScale(vn::Axis::X), 2.0125f);
    EXPECT_FLOAT_EQ(corners[1]->getScale(vn::Axis::X), -2.0125f) << "mirrored";

    vn::Sprite* shown[2] = {};
    // With true the corners start fully opaque, and a null target leaves their render target null.
    addCorners(scene, 8, shown, true, nullptr);
    EXPECT_FLOAT_EQ(shown[0]->getOpacity(), 1.0f);
    EXPECT_EQ(shown[1]->getRenderTarget(), nullptr);
}

} // namespace
