// Seams: the operations of the game scene that the scene's presentation pieces still to
// be built will define in their own files, each in the least form that keeps a level
// playable from its fall to its end. Each piece removes its section from here.
#include "game/menus/Clouds.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/cursor/Cursor.h"

namespace scenes {

// ---------------------------------------------------------------------------------------
// Seam: the render chain, colour grading, camera tilt and snapshot blur. The least chain
// that brings the board to the screen: the board view and its layers, the background,
// the grading pass and the sharpening pass, the pointer. No level lights, no tilt, no
// blur behind the pause overlay.

void Game::initializePipeline() {
    // Above the background's sprites, which share the scene target with the board.
    constexpr int boardZ = 3;
    GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;

    output = create<vn::Node>(static_cast<vn::Node*>(this), boardZ);
    output->setName("Output");
    output->setAnchor({0.5f, 0.5f});
    output->setPosition(size * 0.5f);
    output->setSize(size);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i] = create<vn::Node>(output, 3);
    }
    layers[0]->setAnchor({0.5f, 0.5f});
    layers[0]->setPosition(size * 0.5f);
    layers[0]->setSize(size);
    overlayLayer = create<vn::Node>(output, 3);

    backgroundRoot = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    background.board = layers[0];
    initializeBackground(this, 3);
    pictureSprite = background.picture;
    shadowSprite = background.shadow;
    textureSprite = background.texture;
    clouds = background.clouds;
    lightsNode = background.lights;
    boardPicture = background.boardPicture;
    if (lightsNode != nullptr) {
        backgroundRoot->setTransformationalParent(lightsNode);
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
    const GameData& data = *gameData;
    setColorGrading(getCore(), data.color, data.hueIndex, vn::lerp(0.3f, 1.0f, progress),
                    vn::lerp(0.5f, 1.0f, progress));
    colorProgress = progress;
}

void Game::updateColorShader(float progress, bool /*instant*/) {
    applyColorGrading(progress);
}

void Game::setParallaxPoint(vn::Vector2<float> point, bool /*slow*/) {
    if (parallaxEnabled) {
        parallaxPoint = point;
    }
}

void Game::updateParallax(vn::Vector2<float> /*point*/, float /*weight*/) {}

void Game::blur(vn::Sprite* /*target*/) {}

void Game::showTutorialBackground() {
    play(new vn::Group(true, vn::tweens::call([this](void*) { introFinished = true; }, this), 1.5f),
         tags::intro);
}

// ---------------------------------------------------------------------------------------
// Seam: power orbs. No orb is made, so the orb lists stay empty.

void Game::emitParticle(vn::Vector2<float> /*position*/, bool /*burst*/, float /*direction*/,
                        vn::Color /*color*/, int /*target*/, bool /*keep*/, float /*speedScale*/,
                        bool /*lit*/) {}

void Game::emitStarBurst(float /*at*/) {}

void Game::copyScreenOrbs(int /*count*/) {}

void Game::restoreOrbs() {}

void Game::updateOrbs(float /*delta*/) {}

void Game::setOrbsRunning(bool /*running*/) {}

// ---------------------------------------------------------------------------------------
// Seam: one-time tooltips, the collectable's pulse and the outro of a solved level. No
// tooltip shows (no flag is set, so they all show once they exist). What the first
// tooltips hand on to play stays: on level 1 the HUD and the selection come in when the
// board has landed. The end screen may be skipped in 6 s after a solve.

bool Game::triggerTooltip(int index) {
    if (index == 0) {
        showHud(0.375f);
        showSelection(gameData->controls, false);
        if (pauseIcon->getOpacity() < 0.1f) {
            pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 0.25f, 1.0f, vn::ease::sine), 2);
        }
    }
    return false;
}

void Game::playCollectableTransition() {}

void Game::playLevelOutro() {
    play(
        new vn::Group(true, vn::tweens::call([this](void*) { endScreenReady = true; }, this), 6.0f),
        tags::intro);
}

// ---------------------------------------------------------------------------------------
// Seam: the first-visit tutorials. None opens: the board falls as on a later visit, and
// the tutorial flags stay clear.

Tutorial* Game::openTutorial(int /*type*/, bool /*skipped*/) {
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Seam: the chapter ending. None runs: the solved end screen's way on leads to the menu.

Outro* Game::openOutro(int /*chapter*/) {
    return nullptr;
}

} // namespace scenes
