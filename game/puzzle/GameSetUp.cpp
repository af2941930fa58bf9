// The game scene's construction and set-up: per-level state, the HUD, the collectable
// and the level intro.
#include "game/menus/Selection.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/Pause.h"
#include "game/rules/Collectables.h"
#include "game/rules/LevelSetup.h"
#include "game/shell/BlockSounds.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/shared/Levels.h"
#include "game/shell/shared/Points.h"
#include "game/shell/transitions/Transition.h"

#include <algorithm>
#include <string>

namespace scenes {

namespace {

bool isSolved(const Stats& stats, int level) {
    // level is 1-based; both solved states count, with or without the star.
    const int state = stats.levels[static_cast<std::size_t>(level - 1)];
    return state == Stats::levelSolved || state == Stats::levelSolvedWithStar;
}

} // namespace

// Reads everything from the GameData stored as the core's user data. A level that is locked or
// unlocked is marked as started. The per-level memory (saved orbs, particle count, failures, time)
// is reset when the level differs from stats.last or fresh is set. A positive failures count then
// makes the scene skip the intro.
Game::Game(bool fresh, int level, vn::Core* core)
    : vn::Scene(core), gameData(static_cast<GameData*>(core->getUserData())), level(level) {
    GameData& data = *gameData;
    Stats& stats = data.stats;
    parallaxPoint = data.resolution * 0.5f;
    background.kind = BackgroundKind::Puzzle;
    background.level = level;

    data.currentLevel = level;
    // This is a reference, so the assignment below writes straight into stats.
    std::int32_t& state = stats.levels[static_cast<std::size_t>(level - 1)];
    // Solved states are left as they are; only the two states before starting move to started.
    if (state == Stats::levelLocked || state == Stats::levelUnlocked) {
        state = Stats::levelStarted;
    }
    if (level != stats.last || fresh) {
        data.savedParticles.clear();
        data.levelParticles = 0;
        data.failures = 0;
        data.levelTime = 0.0f;
        stats.last = level;
    }
    if (!data.returnTo.empty() && data.returnTo != "Play") {
        // When returnTo is set to something other than "Play", it becomes the chapter index (level
        // − 1) / 10, so level 23 gives "2".
        data.returnTo = std::to_string((level - 1) / 10);
    }

    const bool retry = data.failures > 0;
    // On a retry the intro, the fall and the landing are treated as done, and the board accepts
    // input at once.
    boardActive = introFinished = boardLanded = fallStarted = retry;

    const auto difficulty = static_cast<Difficulty>(data.config.difficulty);
    if (level == 1 && !stats.tooltips[0]) {
        selectionShown = false;
    } else {
        // This is exactly the negation of hintMode in initializeHud. The selection frame is hidden
        // only while the hint mode is active, apart from the level-1 case above.
        selectionShown = difficulty == Difficulty::Expert ||
                         data.failures < helpThreshold(difficulty) || stats.tooltips[1] ||
                         isSolved(stats, level);
    }
}

Game::~Game() = default;

// The HUD must exist before loadLevel, which positions barTrack, barFill, barLine and counterLabel
// and writes counterLabel's text. loadLevel must fill the grid before the intro runs, because the
// intro starts the fall.
void Game::initialize() {
    GameData& data = *gameData;
    vn::Core* core = getCore();

    for (vn::RenderTexture* target :
         {data.renderTarget1.get(), data.renderTarget6.get(), data.renderTarget2.get(),
          data.renderTarget4.get(), data.renderTarget3.get(), data.renderTarget7.get()}) {
        // All six render targets the scene draws into are switched on.
        target->active = true;
    }
    vibrate(core, &stopVibration, 0.0f);
    data.gameSceneFlag = false;
    queuedBlockSounds().clear();

    getRandomColor(&data, 30.0f, 360.0f, 4);
    applyColorGrading(0.0f);
    if (data.gammaProgram != nullptr) {
        data.gammaProgram->setUniform("amount", 1.0f);
    }
    data.renderTarget6->forceClear();
    core->getAssetManager()->remove<vn::Texture>("@Backgrounds/Menu.ktx");

    initializeEvents();
    initializePipeline();
    initializeHud();

    pause = create<Pause>(static_cast<vn::Node*>(this), 10);
    // While the pause menu is open, showAll hides everything else, and it shows them again on
    // close.
    pause->onToggle = [this](bool open) { showAll(!open, pause); };

    loadLevel(level);
    initializeIntro();

    if (boardPicture != nullptr) {
        boardPicture->setZOrder(boardPicture->getZOrder(), true);
    }
    if (selection != nullptr) {
        selection->setZOrder(selection->getZOrder(), true);
    }

    const float p = pictureSprite != nullptr ? pictureSprite->getScale(vn::Axis::X) : 1.0f;
    // The outline points are loaded 2.75% larger than the picture's scale, and the plain points at
    // that scale. Both return values are discarded.
    static_cast<void>(loadPoints(core, level, p * 1.0275f, true, &outlinePoints, nullptr, false));
    static_cast<void>(loadPoints(core, level, p, false, &points, nullptr, false));

    Audio& audio = data.audio;
    // The Fade parameter goes to 1 on a retry without a highlight quad, and to 0.5 otherwise.
    audio.updateParameter(this, Parameter::Fade,
                          data.failures > 0 && highlightQuad == nullptr ? 1.0f : 0.5f, 1.25f, 0.0f);
    // Music restarts only when another track is playing, so a retry keeps the game track going.
    if (audio.music != Music::Game) {
        audio.nextTrack(false);
        audio.playMusic(Music::Game);
    }

    // With the camera on and mouse controls, the parallax starts from the cursor instead of the
    // screen centre.
    if (data.config.video.camera && data.controls == Controls::Mouse) {
        setParallaxPoint(data.cursorPosition, false);
        updateParallax(data.cursorPosition, 1.0f);
    }
}

void Game::initializeHud() {
    GameData& data = *gameData;
    const Stats& stats = data.stats;
    const float s1 = data.interfaceScale;
    const float s2 = data.scale;
    const vn::Vector2<float> size = data.resolution;

    const auto difficulty = static_cast<Difficulty>(data.config.difficulty);
    // Hint mode means the player has failed at least the difficulty's threshold, on an unsolved
    // level, outside Expert, with tooltip 1 unseen.
    hintMode = difficulty != Difficulty::Expert && data.failures >= helpThreshold(difficulty) &&
               !stats.tooltips[1] && !isSolved(stats, level);
    // The HUD starts visible only on a retry outside hint mode. On a first attempt it starts fully
    // transparent.
    const bool shown = data.failures != 0 && !hintMode;

    hud = create<vn::Node>(static_cast<vn::Node*>(this), 9);
    hud->setOpacity(shown ? 1.0f : 0.0f);
    hud->setVisible(data.cursorVisible);

    addCorners(this, 8, corners.data(), shown, nullptr);

    barFill = create<vn::Sprite>(std::string("#Bar.png"), hud, 0);
    // With a bottom-left anchor and an x scale of 0, the fill starts empty and grows rightward
    // from the bar's left end.
    barFill->setAnchor({0.0f, 1.0f});
    barFill->setColor(data.color);
    barFill->setScale({0.0f, s1});
    barFill->setSubpixelRendering(false);

    barTrack = create<vn::Sprite>(std::string("#Bar.png"), hud, 0);
    barTrack->setAnchor({0.5f, 1.0f});
    // The track's x scale sets its length at 350 × scale.
    barTrack->setScale({350.0f * s2, s1});
    barTrack->setSubpixelRendering(false);

    barLine = create<vn::Sprite>(std::string("#Point.png"), hud, -1);
    barLine->setColor({0, 0, 0, 255});
    barLine->setOpacity(shown ? 1.0f : 0.0f);
    // The dark line copies the track's x scale and is 3 × scale thick.
    barLine->setScale({barTrack->getScale(vn::Axis::X), 3.0f * s2});
    barLine->setSubpixelRendering(false);

    counterLabel = create<vn::Label>(std::string(), data.fontName,
                                     static_cast<unsigned>(static_cast<int>(28.0f * s2)), hud, 0);
    counterLabel->setAnchor({0.5f, 0.5f}, false);
    counterLabel->enableShadow({2.0f * s2, 2.0f * s2}, {0, 0, 0, 255});

    hud->set3D(false);
    hud->setProjection(vn::Projection::Orthographic);

    pauseIcon = create<vn::Sprite>(std::string("#Pause.png"), static_cast<vn::Node*>(this), 10);
    pauseIcon->set3D(false);
    pauseIcon->setAnchor({1.0f, 0.5f});
    pauseIcon->setOpacity(shown ? 0.25f : 0.0f);
    pauseIcon->setPosition({size.x - 36.0f * s2, 56.0f * s2});
    pauseIcon->setProjection(vn::Projection::Orthographic);
    pauseIcon->setScale(s1);
    pauseIcon->setVisible(data.overlayVisible);
    pauseRect = pauseIcon->getBoundingBox(true);
    // Moving x left by 1.75 widths and making the width 4.5 keeps the box centred. A box at x 100,
    // width 20 becomes x 65, width 90, both centred on 110.
    pauseRect.x -= 1.75f * pauseRect.width;
    pauseRect.width *= 4.5f;

    undoIcon = create<vn::Sprite>(std::string("#Undo.png"), static_cast<vn::Node*>(this), 10);
    undoIcon->set3D(false);
    undoIcon->setAnchor({1.0f, 0.5f});
    undoIcon->setOpacity(0.0f);
    undoIcon->setPosition(
        {pauseIcon->getPosition(vn::Axis::X) - 36.0f * s2, pauseIcon->getPosition(vn::Axis::Y)});
    undoIcon->setProjection(vn::Projection::Orthographic);
    undoIcon->setScale(s1);
    undoIcon->setVisible(data.overlayVisible);
    undoRect = undoIcon->getBoundingBox(true);
    // The undo area reaches from just left of the undo icon to the pause area, which the
    // pause icon's narrow frame keeps clear of the undo icon.
    undoRect.x -= 0.1125f * undoRect.width;
    undoRect.width = pauseRect.x - undoRect.x;
}

void Game::initializeCollectable() {
    const CollectableEntry* entry = findCollectable(level);
    if (entry != nullptr) {
        // An entry's index in collectables is its bit in stats.collectables, so index 3 tests mask
        // 8. A set bit means it was already collected, and then no cell is kept.
        const auto bit = static_cast<std::uint32_t>(entry - collectables.data());
        if ((gameData->stats.collectables & (1u << bit)) == 0) {
            collectableCell = entry;
        }
    }
    if (collectableCell == nullptr) {
        return;
    }
    Block* block = blockAt({collectableCell->column, collectableCell->row});
    // No block on the collectable's cell means no sprite.
    if (block == nullptr) {
        return;
    }
    collectable = create<vn::Sprite>(std::string("#Collectable.png"), layers[0], -1);
    collectable->setOpacity(0.275f);
    // The sprite is parented to the block and placed at half the block's size, so it stays centred
    // on the block as the block moves.
    collectable->setPosition(block->getSize() * 0.5f);
    collectable->setRenderTarget(gameData->renderTarget3.get());
    collectable->setTransformationalParent(block);
}

void Game::initializeIntro() {
    GameData& data = *gameData;
    // The intro plays only on a first attempt.
    if (data.failures != 0) {
        return;
    }
    vn::Core* core = getCore();
    const vn::Vector2<float> size = data.resolution;
    const float s2 = data.scale;

    if (auto* font =
            core->getAssetManager()->get<vn::Font>(data.titleFontName, core->getRenderer())) {
        font->clear();
    }
    core->getRenderer()->setProjectionOffset({0.0f, 0.0f});

    introNode = create<vn::Node>(static_cast<vn::Node*>(this), 500);
    vn::Node* intro = introNode;
    // The first call starts the fall. The intro node then fades to 0 over 2 s, and the last call
    // detaches it. introNode and nameLabel are cleared only if introNode still points at this
    // node. introFinished waits while a tutorial is open.
    intro->play(new vn::Group(true, vn::tweens::call([this](void*) { fall(false); }, intro),
                              vn::tweens::Fade::to(intro, 0.0f, 2.0f, vn::ease::sine),
                              vn::tweens::call(
                                  [this, intro](void*) {
                                      intro->detachSelf(true);
                                      if (introNode == intro) {
                                          introNode = nullptr;
                                          nameLabel = nullptr;
                                      }
                                      if (tutorial == nullptr) {
                                          introFinished = true;
                                      }
                                  },
                                  intro),
                              5.375f),
                tags::intro);

    addScreenQuad(intro, 0, 1.0f, true, nullptr);

    const std::string& name = data.texts.levelNames[static_cast<std::size_t>(level - 1)];
    // Longer names get a smaller font: a 20-character name gives (154 − 30) × scale = 124 × scale.
    const auto characterSize = static_cast<unsigned>(
        static_cast<int>((154.0f - 1.5f * static_cast<float>(name.size())) * s2));
    nameLabel = create<vn::Label>(name, data.titleFontName, characterSize, intro, 0);
    const float width = nameLabel->getSize().x;
    // r is the name's width as a share of half the screen, clamped to [0.275, 1]. The tilt a =
    // 14^((1.375 − r)^1.5) is about 1.8 at r = 1 and about 21 at r = 0.275, so short names swing
    // further.
    const float r = std::clamp(width / (size.x / 2.0f), 0.275f, 1.0f);
    const float a = std::pow(14.0f, std::pow(1.375f - r, 1.5f));
    nameLabel->setAnchor({0.5f, 0.5f});
    nameLabel->setColor({0, 0, 0, 255});
    nameLabel->setName("Name");
    nameLabel->setPosition(size * 0.5f);
    nameLabel->setProjection(vn::Projection::PerspectiveOffset);
    nameLabel->setRotation3D({2.5f, -a, 0.0f});
    nameLabel->setScale(0.85f);
    nameLabel->setSubpixelRendering(true);
    nameLabel->setIgnoreSpecialCharacterSpacing(true);
    // The name turns white over 1 s, goes back to black at 4.75 s, and vanishes at 5.75 s.
    nameLabel->play(
        new vn::Group(
            false, vn::tweens::Tint::to(nameLabel, {255, 255, 255, 255}, 1.0f, vn::ease::sine),
            vn::tweens::Tint::to(nameLabel, {0, 0, 0, 255}, 1.0f, vn::ease::sine, 0, 4.75f),
            vn::tweens::Fade::to(nameLabel, 0.0f, 0.01f, vn::ease::linear, 0, 5.75f)),
        tags::introText);
    // Over the same 5.75 s the name grows from 0.85 to 1 and turns from (2.5, −a) to the mirrored
    // (−2.5, a).
    nameLabel->play(
        new vn::Group(
            false, vn::tweens::Scale::to(nameLabel, {1.0f, 1.0f}, 5.75f, vn::ease::linear),
            vn::tweens::Rotate3D::to(nameLabel, {-2.5f, a, 0.0f}, 5.75f, vn::ease::linear)),
        tags::intro);

    auto* number = create<vn::Label>(data.texts.level + getLevelLabel(level), data.fontName,
                                     static_cast<unsigned>(static_cast<int>(28.0f * s2)), intro, 0);
    number->set3D(false);
    number->setAnchor({0.5f, 0.5f});
    number->setName("Number");
    number->setOpacity(0.0f);
    number->setPosition({size.x / 2.0f, 0.85f * size.y});
    // The level number fades in at 1.25 s and out at 4.0 s, each over 1 s.
    number->play(new vn::Group(false,
                               vn::tweens::Fade::to(number, 1.0f, 1.0f, vn::ease::sine, 0, 1.25f),
                               vn::tweens::Fade::to(number, 0.0f, 1.0f, vn::ease::sine, 0, 4.0f)),
                 tags::intro);

    // After 0.125 s the reveal parameter is reset to 0, the reveal sound plays, and the parameter
    // then ramps to 1 over 6.625 s.
    play(new vn::Group(true,
                       vn::tweens::call(
                           [this](void*) {
                               Audio& audio = gameData->audio;
                               audio.setParameter(Parameter::LevelRevealProgress, 0.0f);
                               audio.playSound(Sound::LevelReveal, std::nanf(""), std::nanf(""),
                                               1.0f);
                               audio.updateParameter(this, Parameter::LevelRevealProgress, 1.0f,
                                                     6.625f, 0.0f);
                           },
                           this),
                       0.125f),
         tags::levelReveal);
}

} // namespace scenes
