// The game scene's render chain: the board view and its layers, the background, the
// level's lights, colour grading by progress, the camera tilt and the snapshot blur.
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/effects/CameraTilt.h"
#include "game/puzzle/effects/ProgressGrading.h"
#include "game/puzzle/effects/SnapshotBlur.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/cursor/Cursor.h"
#include "game/shell/shared/Levels.h"

#include <fmt/format.h>

namespace scenes {

namespace {

constexpr float pictureScale = 1.2627809f; // x interface scale: the picture as it is made
constexpr float compositeScale = 2.0125f;  // the half-size light target drawn back
const vn::Color white{255, 255, 255, 255};

} // namespace

// Builds the chain back to front. The lights draw into renderTarget6, and lightComposite brings
// that target into renderTarget3. gradeSprite draws renderTarget3 through the colour program into
// renderTarget7, and outputSprite draws renderTarget7 sharpened onto the screen. Both are at z -1
// on the scene.
void Game::initializePipeline() {
    GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;

    // The background hangs from the board view below the board's layers; the scene's
    // own sprites of the scene target made later (the shade of the fall) draw over both.
    output = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    output->setName("Output");
    output->setAnchor({0.5f, 0.5f});
    output->setPosition(size * 0.5f);
    output->setSize(size);
    // The six layers and overlayLayer all sit at z 3 under the board view; layers[0] alone gets
    // the board's anchor, position and size.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i] = create<vn::Node>(output, 3);
    }
    layers[0]->setAnchor({0.5f, 0.5f});
    layers[0]->setPosition(size * 0.5f);
    layers[0]->setSize(size);
    overlayLayer = create<vn::Node>(output, 3);

    // The board view and its first layer are handed to the background before initializeBackground
    // runs. The nodes it made are then copied into the scene's fields, and any of them may be
    // null, as the checks here and in updateParallax allow.
    backgroundRoot = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    background.layer = output;
    background.board = layers[0];
    initializeBackground(this, 3);
    pictureSprite = background.picture;
    shadowSprite = background.shadow;
    textureSprite = background.texture;
    clouds = background.clouds;
    lightsNode = background.lights;
    boardPicture = background.boardPicture;
    // With lights, backgroundRoot follows the light node's transform.
    if (lightsNode != nullptr) {
        backgroundRoot->setTransformationalParent(lightsNode);
    }

    // The level's lights draw at half size into their own target; the outro brings the
    // composite of that target into the scene.
    lightComposite = create<vn::Sprite>(&data.renderTarget6->getTexture(), output, 0);
    lightComposite->set3D(false);
    lightComposite->setPosition(size * 0.5f);
    lightComposite->setPremultiplyAdditive(true);
    lightComposite->setRenderTarget(data.renderTarget3.get());
    lightComposite->setScale(compositeScale);
    lightComposite->setVisible(false);

    // The picture's scale at this interface scale: with an interface scale of 1, s is 1.2627809.
    const float s = data.interfaceScale * pictureScale;
    const vn::Vector2<float> offset = getLevelOffset(getCore(), level);
    const std::string lightName = fmt::format("@Lights/{}.ktx", level);
    // The three lights: the full game colour, black, and halfway between white and the game
    // colour.
    const std::array<vn::Color, 3> colors{vn::Color::merge(white, data.color, 1.0f),
                                          vn::Color{0, 0, 0, 255},
                                          vn::Color::merge(white, data.color, 0.5f)};
    const std::array<float, 3> sizes{1.25f, 1.0f, 1.0125f};
    for (std::size_t i = 0; i < levelLights.size(); ++i) {
        vn::Sprite* light = create<vn::Sprite>(lightName, output, 0);
        light->set3D(false);
        if (pictureSprite != nullptr) {
            light->setAnchor(pictureSprite->getAnchor());
        }
        light->setColor(colors[i]);
        light->setOpacity(0.0f);
        // renderTarget6 is drawn at half size, so the centre of its picture is a quarter of the
        // resolution. At 1920 x 1080 that is (480, 270), before the level's offset.
        light->setPosition(size * 0.25f + offset);
        // The black light darkens; the coloured ones add.
        light->setPremultiplyAdditive(i != 1);
        light->setRenderTarget(data.renderTarget6.get());
        // The 0.5 halves the size for the half-size target. The first light gets 1.25 × 0.5 ×
        // 1.675 = 1.046875 times s.
        light->setScale(sizes[i] * 0.5f * 1.675f * s);
        light->setShader("DefaultAlpha");
        levelLights[i] = light;
    }

    gradeSprite =
        create<vn::Sprite>(&data.renderTarget3->getTexture(), static_cast<vn::Node*>(this), -1);
    gradeSprite->set3D(false);
    gradeSprite->setAnchor({0.0f, 0.0f});
    gradeSprite->setRenderTarget(data.renderTarget7.get());
    gradeSprite->setProjection(vn::Projection::Orthographic);
    gradeSprite->setShader(data.colorProgram);

    outputSprite =
        create<vn::Sprite>(&data.renderTarget7->getTexture(), static_cast<vn::Node*>(this), -1);
    outputSprite->set3D(false);
    outputSprite->setAnchor({0.0f, 0.0f});
    outputSprite->setProjection(vn::Projection::Orthographic);
    outputSprite->setShader("Sharpen");

    cursor = initializeCursor(this);
}

void Game::applyColorGrading(float progress) {
    applyProgressGrading(getCore(), progress);
    colorProgress = progress;
}

void Game::updateColorShader(float progress, bool instant) {
    if (instant) {
        applyColorGrading(progress);
        return;
    }
    // The running grading tween is stopped so that the new one starts from colorProgress, the
    // value the old one last applied. For example, a tween stopped at 0.3 that is heading for 0.5
    // eases from 0.3 to 0.5 over one second.
    stopTween(gradingTag);
    play(vn::tweens::tween([this](float value) { applyColorGrading(value); }, colorProgress,
                           progress, 1.0f, vn::ease::sine),
         gradingTag);
}

void Game::setParallaxPoint(vn::Vector2<float> point, bool slow) {
    if (!parallaxEnabled) {
        return;
    }
    // The camera move animates parallaxPoint itself, and each step reapplies the tilt at full
    // weight.
    playCameraMove(this, &parallaxPoint, point, slow, gameData->resolution,
                   [this] { updateParallax(parallaxPoint, 1.0f); });
}

void Game::updateParallax(vn::Vector2<float> point, float weight) {
    const bool ending = outro != nullptr;
    // Whether layer 1 has been re-parented onto the scene changes the pose that tiltFor returns.
    const bool layersOnScene =
        layers[1] != nullptr && layers[1]->getTransformationalParent() == this;
    const TiltPose pose = tiltFor(point, weight, gameData->resolution, zoom, ending, layersOnScene);
    if (backgroundRoot != nullptr) {
        backgroundRoot->setRotation3D(pose.boardRotation);
    }
    if (layers[0] != nullptr) {
        layers[0]->setRotation3D(pose.boardRotation);
    }
    // Layer 0 only rotates with the background. Shift i moves layers[i + 1], so there can be no
    // more than five shifts.
    if (pose.shiftLayers) {
        for (std::size_t i = 0; i < pose.layerShifts.size(); ++i) {
            if (layers[i + 1] != nullptr) {
                layers[i + 1]->setPosition(pose.layerShifts[i]);
            }
        }
        if (clouds != nullptr) {
            clouds->setPosition(pose.cloudShift);
        }
    }
    if (pictureSprite != nullptr) {
        // Only the x and y tilt come from the pose; the picture keeps its own rotation about z.
        pictureSprite->setRotation3D(
            {pose.pictureRotation.x, pose.pictureRotation.y, pictureSprite->getRotation()});
        pictureSprite->setPosition(pose.picturePosition);
        // The board's picture copies the picture's position and tilt so the two stay aligned.
        if (boardPicture != nullptr) {
            boardPicture->setPosition(pictureSprite->getPosition());
            boardPicture->setRotation3D(pictureSprite->getRotation3D());
        }
    }
}

void Game::blur(vn::Sprite* target) {
    // The drifting orbs are handed over with the target so the snapshot can take them into
    // account.
    blurSnapshot(this, target, &swarm.orbs);
}

void Game::showTutorialBackground() {
    // The pause icon and key open 1.5 s after the tutorial's background appears, under the intro
    // tag so the wait can be stopped with the intro's other steps.
    play(new vn::Group(true, vn::tweens::call([this](void*) { introFinished = true; }, this), 1.5f),
         tags::intro);
}

} // namespace scenes
