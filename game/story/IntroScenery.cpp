// The switch to the game's look, behind a black screen quad while subtitle line 3 is
// still up: the menu's scenery (background, clouds, lights) in the intro's colour, the
// nodes the second half of the script moves, and the picture the particles gather into.

#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/shared/Levels.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Intro.h"

namespace scenes {

namespace {

// Scale of the level pictures and their lights at an interface scale of 1.
constexpr float pictureScale = 1.2627809f;

} // namespace

void Intro::initializeGame() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    const float w = data.resolution.x;
    const float h = data.resolution.y;

    core->getAssetManager()->remove<vn::Texture>("@Textures/Gradient.ktx");
    core->getAssetManager()->remove<vn::Texture>("@Textures/Logo.ktx");
    vn::seed(scenerySeed);
    static_cast<void>(loadBackground(0, core, true));

    saturation = {1.0f, 1.0f, 0.0f};
    if (vn::Shader::Program* circle = data.circleSaturation) {
        circle->setUniform("center", vn::Vector2<float>{w / 4.0f, h / 4.0f});
        circle->setUniform("properties", saturation);
    }
    for (vn::Quad* bar : frame) {
        if (bar != nullptr) {
            bar->setColor(black); // the clear inner edges go
        }
    }
    data.color = introColor;
    data.hueIndex = 14.5f;
    setColorGrading(core, data.color, 14.5f, 1.0f, 1.0f);
    addCorners(this, 10000, corners, true, data.renderTargetAt(2));
    for (vn::Sprite* corner : corners) {
        corner->setVisible(false);
    }
    // From here the screen is black but for the labels above it.
    screenQuad = addScreenQuad(this, 10000, 1.0f, true, nullptr);

    background.layer = center;
    initializeBackground(this, 3);
    const vn::Color tinted = vn::Color::merge(white, data.color, 0.875f);
    if (data.gammaProgram != nullptr) {
        data.gammaProgram->setUniform("amount", 5.0f);
    }
    if (vn::Sprite* texture = background.texture) {
        texture->setColor(tinted);
        texture->setShader(data.gammaProgram);
    }
    if (background.clouds != nullptr) {
        for (vn::Sprite* sprite : background.clouds->getSprites()) {
            sprite->setColor(tinted);
            sprite->setShader(data.circleSaturation);
        }
    }
    aberration->setShader(data.coloredChromaticAberration);

    swarm = create<vn::Node>(center, 0);
    swarm->set3D(false);
    swarm->setScale(1.0375f);
    lightsCenter = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    lightsCenter->set3D(false);
    lightsCenter->setPosition({w / 4.0f, h / 4.0f});
    lightsCenter->setScale(swarm->getScale());

    lightsSource = create<vn::Sprite>(&data.renderTargetAt(7)->getTexture(), center, 0);
    lightsSource->set3D(false);
    lightsSource->setPremultiplyAdditive(true);
    lightsSource->setRenderTarget(data.renderTargetAt(2));
    lightsSource->setScale(2.0125f);
    initializeLights();

    if (vn::Sprite* picture = background.picture) {
        picture->setZOrder(0, true);
        picture->move({-w / 2.0f, -h / 2.0f});
        picture->setTransformationalParent(swarm);
    }
    if (vn::Node* back = center->getChild("Background")) {
        back->move({-w / 2.0f, -h / 2.0f});
    }

    glow = create<vn::Sprite>(std::string("#IntroGlow.png"), center, 10000);
    glow->setRenderTarget(data.renderTargetAt(2));
    glow->setScale(0.0f);

    preparePicture();
}

void Intro::initializeLights() {
    GameData& data = *gameData;
    const float s = data.interfaceScale;
    // The menu's light offset at the picture's scale (the table gives it at GameData::scale).
    const vn::Vector2<float> offset = getLevelOffset(getCore(), 0) * pictureScale;
    const std::array<vn::Color, 3> colors = {vn::Color::merge(white, data.color, 1.0f), black,
                                             vn::Color::merge(white, data.color, 0.5f)};
    const std::array<float, 3> sizes = {1.25f, 1.0f, 1.0125f};
    for (std::size_t i = 0; i < lights.size(); ++i) {
        vn::Sprite* light =
            create<vn::Sprite>(std::string("@Lights/Menu.ktx"), static_cast<vn::Node*>(this), 0);
        light->set3D(false);
        if (background.picture != nullptr) {
            light->setAnchor(background.picture->getAnchor());
        }
        light->setColor(colors[i]);
        light->setOpacity(i == 0 ? 0.9125f : 0.8125f);
        light->setPosition(offset);
        // The black light darkens; the coloured ones add.
        light->setPremultiplyAdditive(i != 1);
        light->setRenderTarget(data.renderTargetAt(7));
        light->setScale(sizes[i] * s * pictureScale);
        light->setShader("DefaultAlpha");
        light->setTransformationalParent(lightsCenter);
        lights[i] = light;
    }
}

} // namespace scenes
