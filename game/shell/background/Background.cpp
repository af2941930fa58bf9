/*
 * Builds a scene's background from the game's shared render targets and bakes its soft shadow over
 * three post-render calls. initializeBackground creates the visible sprites. It then draws
 * rotated, fading copies of the level picture into target 4, blurs them horizontally into target 5
 * and vertically into target 1, and attaches bakeStep to postRender, keyed by the vertical-blur
 * sprite. bakeStep removes the copies after the first frame and redirects the vertical blur into
 * target 4. finishBake then turns the shadow sprite into the lasting shadow layer, switches
 * targets 4 and 5 off, and removes the listener, the blur sprite and the menu's cover. The Bake
 * record is shared with the listener closure and lives as long as it does.
 */
#include "game/shell/background/Background.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/background/SceneBackground.h"
#include "game/shell/shared/Levels.h"
#include "game/shell/transitions/Transition.h"

#include <memory>
#include <vector>

namespace {

// Scale of the level pictures at an interface scale of 1.
constexpr float pictureScale = 1.2627809f;
// The half-size colour image drawn back a hair larger than twice its size.
constexpr float backScale = 2.0125f;

// Divides a generator draw by 2^32, so a 32-bit draw falls in [0, 1); it is used for random start
// angles and cloud times.
float uniform() {
    return static_cast<float>(static_cast<double>(vn::getGenerator()()) / 4294967296.0);
}

// What the three post-render calls of a bake work on.
struct Bake {
    vn::Scene* scene = nullptr;
    SceneBackground* members = nullptr;
    std::unique_ptr<SceneBackground> ownMembers; // for a scene without members of its own
    bool outro = false;
    // Drawn into target 4 on the first frame and removed at step 1.
    std::vector<vn::Sprite*> copies;
    vn::Sprite* verticalBlur = nullptr; // also the listener's owner key
    vn::Quad* cover = nullptr;          // the menu's, until the bake is done
    // Runs 0 to 3; at 3 later calls fall through to default.
    int counter = 0;
};

void turnForever(vn::Node* node, float degrees) {
    // Tag 4 with -1 repeats: one turn of `degrees` every 180 s, with no end.
    node->play(vn::tweens::Rotate::by(node, degrees, 180.0f, vn::ease::linear, -1), 4);
}

void breathe(vn::Sprite* sprite, float full, int tag) {
    // Shrinks to 97.5% and back over 4.5 s each, repeating; full 1.5 swings between 1.4625 and
    // 1.5.
    sprite->play(new vn::Group(true,
                               vn::tweens::Scale::to(sprite, {0.975f * full, 0.975f * full}, 4.5f,
                                                     vn::ease::sine),
                               vn::tweens::Scale::to(sprite, {full, full}, 4.5f, vn::ease::sine),
                               -1),
                 tag);
}

// The last bake step: the shadow sprite becomes the shadow layer over the frozen mask.
void finishBake(Bake& bake, GameData& data) {
    const vn::Vector2<float> size = data.resolution;
    vn::Sprite* shadow = bake.members->shadow;
    const BackgroundKind kind = bake.members->kind;
    // The outro keeps its shadow sprite's current look and motion; only other backgrounds get the
    // tint, opacity, random angle, 1.25 scale and turn.
    if (!bake.outro) {
        shadow->setColor(vn::Color::merge({0, 0, 0, 255}, data.color, 0.028125f));
        const bool calm = kind == BackgroundKind::Puzzle && data.failures == 0;
        // Opacity is 1 for a puzzle with no failures, 0.2 for the intro and 0.25 otherwise.
        shadow->setOpacity(calm ? 1.0f : kind == BackgroundKind::Intro ? 0.2f : 0.25f);
        shadow->setRotation(uniform() * 360.0f);
        shadow->setScale(1.25f);
        turnForever(shadow, 360.0f);
    }
    shadow->setPosition({size.x / 4.0f, size.y / 4.0f});
    shadow->setRenderTarget(data.renderTarget1.get());
    shadow->setShader("FixedShadows");

    if (vn::Node* lights = bake.scene->getChild("Lights")) {
        // The light target stays aligned with the turning shadow layer.
        lights->setRotation(-shadow->getRotation());
        // With the 1.25 shadow scale the lights take 0.8, and their start angle is the shadow's
        // random angle negated.
        lights->setScale(1.0f / shadow->getScale(vn::Axis::X));
        turnForever(lights, -360.0f);
    }

    // Targets 4 and 5 stop redrawing, which freezes the blurred mask that the shadow sprite
    // samples.
    data.renderTarget4->active = false;
    data.renderTarget5->active = false;
    // The blur sprite is the key the listener was attached under, so the bake leaves postRender
    // before that sprite is removed.
    vn::Sprite* verticalBlur = std::exchange(bake.verticalBlur, nullptr);
    bake.scene->getCore()->getEventDispatcher()->postRender.detach(verticalBlur);
    verticalBlur->detachSelf(true);
    // Only the menu has a cover; removing it shows the finished background.
    if (bake.cover != nullptr) {
        std::exchange(bake.cover, nullptr)->detachSelf(true);
    }
}

void bakeStep(Bake& bake) {
    // The core's user data is the game's GameData record.
    GameData& data = *static_cast<GameData*>(bake.scene->getCore()->getUserData());
    switch (bake.counter) {
    case 0:
        // The first frame drew the copies into the mask and blurred it both ways.
        bake.counter = 1;
        break;
    case 1: {
        for (vn::Sprite* copy : std::exchange(bake.copies, {})) {
            copy->detachSelf(true);
        }
        // Redirects the vertical blur into target 4, over the mask, and stops target 5, so the
        // next frame writes the finished blur into the mask.
        const float quarter = data.resolution.x / 4.0f;
        bake.verticalBlur->setPosition({quarter, quarter});
        bake.verticalBlur->setRenderTarget(data.renderTarget4.get());
        data.renderTarget5->active = false;
        bake.counter = 2;
        break;
    }
    // Third frame: the mask is complete; counter 3 sends any later call to default.
    case 2:
        bake.counter = 3;
        finishBake(bake, data);
        break;
    default:
        break;
    }
}

vn::Sprite* makeSprite(vn::Scene* scene, vn::Texture* texture, vn::Node* parent, int z) {
    // Both overloads turn 3D off on the new sprite; one takes a texture, the other a texture name.
    auto* sprite = scene->create<vn::Sprite>(texture, parent, z);
    sprite->set3D(false);
    return sprite;
}

vn::Sprite* makeSprite(vn::Scene* scene, const std::string& name, vn::Node* parent, int z) {
    auto* sprite = scene->create<vn::Sprite>(name, parent, z);
    sprite->set3D(false);
    return sprite;
}

} // namespace

void initializeBackground(vn::Scene* scene, int copies) {
    vn::Core* core = scene->getCore();
    GameData& data = *static_cast<GameData*>(core->getUserData());
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float g = data.interfaceScale;
    const float l = pictureScale * g;

    auto bake = std::make_shared<Bake>();
    bake->scene = scene;
    // A BackgroundScene supplies its own member record; any other scene gets one owned by the bake
    // and freed with it.
    if (auto* owner = dynamic_cast<BackgroundScene*>(scene)) {
        bake->members = &owner->background;
    } else {
        bake->ownMembers = std::make_unique<SceneBackground>();
        bake->members = bake->ownMembers.get();
    }
    SceneBackground& members = *bake->members;
    const BackgroundKind kind = members.kind;
    const bool puzzle = kind == BackgroundKind::Puzzle;
    const bool menu = kind == BackgroundKind::Menu;
    // An outro is a puzzle background with an ending set; it reuses an existing shadow and skips
    // the pictures and clouds.
    const bool outro = puzzle && members.ending != nullptr;
    bake->outro = outro;
    // Visible pieces go under the members' layer when there is one, else directly under the scene.
    vn::Node* layer = members.layer != nullptr ? members.layer : scene;

    if (!outro) {
        vn::Sprite* back = makeSprite(scene, &data.renderTarget1->getTexture(), layer, 0);
        back->setName("Background");
        back->setPosition({w / 2.0f, h / 2.0f});
        back->setRenderTarget(data.renderTarget3.get());
        back->setScale(backScale);
    }
    // Targets 4, 5 and 1 draw during the bake; finishBake switches 4 and 5 off again.
    data.renderTarget4->active = true;
    data.renderTarget5->active = true;
    data.renderTarget1->active = true;

    bake->verticalBlur = makeSprite(scene, &data.renderTarget5->getTexture(), scene, 1);
    bake->verticalBlur->setPosition({w / 4.0f, h / 4.0f});
    bake->verticalBlur->setRenderTarget(data.renderTarget1.get());
    bake->verticalBlur->setShader("BlurVertical");

    // An outro keeps the shadow sprite it already has; every other case makes a fresh one.
    if (!outro || members.shadow == nullptr) {
        members.shadow = makeSprite(scene, &data.renderTarget4->getTexture(), scene, 1);
    }
    members.shadow->setOpacity(1.0f);
    members.shadow->setPosition({w / 4.0f, w / 4.0f});
    members.shadow->setRenderTarget(data.renderTarget5.get());
    members.shadow->setShader("BlurHorizontal");
    // Target 2 is bound as a second texture on unit 1; it is activated and cleared further down.
    members.shadow->setTexture(&data.renderTarget2->getTexture(), false, 1);

    const int level = puzzle ? members.level : 0;
    // Only a non-outro puzzle loads its own level picture, every other case loads picture 0, and
    // the third argument is false only for the menu.
    const std::string picture = loadBackground(puzzle && !outro ? level : 0, core, !menu);
    const vn::Vector2<float> anchor = getPointsAnchor(level);

    if (!outro) {
        members.texture = makeSprite(scene, "@Textures/Background.ktx", scene, 0);
        members.texture->setPosition({w / 4.0f, h / 4.0f});
        members.texture->setRenderTarget(data.renderTarget1.get());
        // Stretches a texture taken as 1024 by 768 to 1.1025 w by 1.1025 h; for w 1920 the x scale
        // is about 2.067.
        members.texture->setScale({w * 1.1025f / 1024.0f, h * 1.1025f / 768.0f});

        if (menu) {
            members.menuLights = makeSprite(scene, "@Lights/Menu.ktx", layer, 0);
            members.menuLights->setPremultiplyAdditive(true);
            members.menuLights->setRenderTarget(data.renderTarget3.get());
        }

        // Pictures outside a puzzle draw at 92.5% of the puzzle size.
        const float k = puzzle ? 1.0f : 0.925f;
        vn::Sprite* front = makeSprite(scene, picture, layer, puzzle ? 2 : 0);
        members.picture = front;
        front->setAnchor(anchor);
        front->setColor({0, 0, 0, 255});
        // Opacity is 1 for the intro, 0.5625 for the menu, 0 for a puzzle with no failures and
        // 0.165 otherwise.
        float opacity = 0.165f;
        if (kind == BackgroundKind::Intro) {
            opacity = 1.0f;
        } else if (menu) {
            opacity = 0.5625f;
        } else if (puzzle && data.failures == 0) {
            opacity = 0.0f;
        }
        front->setOpacity(opacity);
        front->setPosition({w / 2.0f, h / 2.0f});
        front->setRenderTarget(data.renderTarget3.get());
        front->setScale(k * l);
        if (menu) {
            // With w 1920 and scale 1, a menu not returning to Start puts the picture at 1920 -
            // (1584 - 80) / 2 = 1168.
            front->setPosition(vn::Axis::X, data.returnTo == "Start"
                                                ? 0.5875f * w
                                                : w - (0.825f * w - 80.0f * data.scale) / 2.0f);
        }
        if (puzzle && members.board != nullptr) {
            front->setTransformationalParent(members.board);
        }
        if (kind != BackgroundKind::Intro) {
            // The intro picture holds still; the other pictures breathe on tag 2 and the board
            // copy on tag 0.
            breathe(front, k * l, 2);
        }

        if (puzzle && members.board != nullptr) {
            vn::Sprite* under = makeSprite(scene, picture, members.board, 1);
            members.boardPicture = under;
            under->setAnchor(anchor);
            under->setColor({0, 0, 0, 255});
            under->setOpacity(data.failures == 0 ? 0.0f : 0.065f);
            under->setPosition({w / 2.0f, h / 2.0f});
            under->setRenderTarget(data.renderTarget3.get());
            under->setScale(l);
            breathe(under, l, 0);
        }
    }

    const vn::Vector2<float> copyAnchor = puzzle ? anchor : vn::Vector2<float>{0.5f, 0.5f};
    // Keeps one copy from dividing by zero: 1 copy gives spread 1, and 4 copies give 3.
    const float spread = static_cast<float>(copies > 1 ? copies - 1 : 1);
    for (int i = 0; i < copies; ++i) {
        const auto step = static_cast<float>(i);
        vn::Sprite* copy = makeSprite(scene, picture, scene, 0);
        // The copies' anchor mirrors the picture's, so they turn about the opposite point.
        copy->setAnchor({1.0f - copyAnchor.x, 1.0f - copyAnchor.y});
        copy->setColor({0, 0, 0, 255});
        // With 4 copies, opacity runs 0.2625, 0.4375, 0.6125, 0.7875, scale runs l times 1.5,
        // 1.25, 1.0, 0.75, and rotation runs 0, 90, 180, 270 degrees.
        copy->setOpacity(0.2625f + step * 0.525f / spread);
        copy->setPosition({w / 4.0f, w / 4.0f});
        copy->setRenderTarget(data.renderTarget4.get());
        copy->setRotation(step * 360.0f / static_cast<float>(copies));
        copy->setScale(l * (1.5f - step * 0.75f / spread));
        copy->setVisible(true);
        bake->copies.push_back(copy);
    }

    if (menu) {
        for (vn::Node*& node : members.menuLayers) {
            node = scene->create<vn::Node>(layer, 2);
        }
        members.point = makeSprite(scene, "#Point.png", layer, 2);
        members.point->setOpacity(0.0f);
        members.point->setRenderTarget(data.renderTarget3.get());
    }

    if (!outro) {
        // Menu clouds draw with no target into the menu layer on z 2; other clouds draw into
        // target 1 under the scene.
        members.clouds = scene->create<Clouds>(menu ? nullptr : data.renderTarget1.get(),
                                               menu ? layer : scene, menu ? 2 : 0, 1.0f, 1.0f);
        members.clouds->setOpacity(menu ? 0.0825f : 0.1325f);
        // Somewhere along their way, so that each scene's sky differs.
        members.clouds->update(uniform() * 60.0f);
    }

    data.renderTarget2->active = true;
    // Cleared before the first bake frame samples it as the second texture.
    data.renderTarget2->forceClear();

    members.lights = scene->create<vn::Node>(scene, 0);
    members.lights->setName("Lights");
    members.lights->setPosition({w / 4.0f, w / 4.0f});

    if (menu) {
        // The menu sits behind a full-screen quad at z 10000 until finishBake removes it.
        bake->cover = addScreenQuad(scene, 10000, 1.0f, true, nullptr);
    }

    bake->counter = 0;
    // The closure holds the shared Bake, keeping it alive until finishBake detaches the listener.
    core->getEventDispatcher()->postRender.attach(bake->verticalBlur, [bake]() {
        bakeStep(*bake);
        return true;
    });
}

void addCorners(vn::Scene* scene, int zOrder, vn::Sprite* out[2], bool visible,
                vn::RenderTexture* target) {
    const auto& data = *static_cast<const GameData*>(scene->getCore()->getUserData());
    const float s = data.scale;
    const float g = data.interfaceScale;
    // Black with a little of the game colour, a slightly smaller share than the shadow's.
    const vn::Color tint = vn::Color::merge({0, 0, 0, 255}, data.color, 0.02f);
    for (int i = 0; i < 2; ++i) {
        auto* corner = scene->create<vn::Sprite>(std::string("#Corners.png"), scene, zOrder);
        corner->set3D(false);
        corner->setAnchor({0.0f, 0.5f});
        corner->setColor(tint);
        corner->setOpacity(visible ? 1.0f : 0.0f);
        corner->setProjection(vn::Projection::Orthographic);
        corner->setRenderTarget(target);
        if (i == 0) {
            // Both corners anchor on their left edge at mid-height. The left one sits 5 × scale
            // off screen, and the right one starts 5 × scale past the right edge and is mirrored
            // by its negative scale.
            corner->setPosition({-5.0f * s, data.resolution.y / 2.0f});
            corner->setScale(backScale * g);
        } else {
            corner->setPosition({data.resolution.x + 5.0f * s, data.resolution.y / 2.0f});
            corner->setScale(-backScale * g);
        }
        out[i] = corner;
    }
}
