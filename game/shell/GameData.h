#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "game/shell/Config.h"
#include "game/shell/Controls.h"
#include "game/shell/Stats.h"
#include "game/shell/Texts.h"
#include "game/shell/audio/Audio.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vn {
class Sprite;
}

// A power orb kept for the next attempt at the same level.
struct SavedParticle {
    float scale = 0.0f;          // the orb's x scale
    int layer = 0;               // not used when the orb comes back
    vn::Vector2<float> position; // in the layer's space
};

// One orb of the menu's backdrop, in creation order.
struct MenuOrb {
    float heading = 0.0f; // radians, the first direction the orb moves in
    int layer = 0;        // 0 to 3
    float x = 0.0f;
    float y = 0.0f;
};

// The one record the game keeps for the whole process, across scenes and engine
// restarts: main creates it before the first core and hands it to every core as user
// data; every unit reaches it through vn::Core::getUserData. Never copied.
//
// Members tied to a core (programs, program states, render targets, cursor sprites,
// resolution, letterbox, the scale values) are rebuilt on every pass of the restart
// loop; everything else keeps its value across passes. GameData has no lock of its
// own: stats and config lock themselves for load and save (the menu's loader thread
// loads them); all other members belong to the main thread.
class GameData {
public:
    GameData() {
        audio.gameData = this;
        stats.gameData = this;
    }
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    Audio audio; // first: built before, and destroyed after, everything else

    // Per-level state, kept across attempts at the same level.
    int levelChoice = 0;             // the hint candidate chosen when the hint was first offered
    int levelParticles = 0;          // orbs emitted by charge changes in the current level
    int failures = 0;                // failed attempts in a row at the current level
    float levelTime = 0.0f;          // seconds on the current level over all attempts
    vn::Vector2<float> starPosition; // level-file position of the star block
    std::vector<SavedParticle> savedParticles;

    Stats stats; // loaded by the menu's loader thread
    Config config;
    Texts texts;

    // What this pass's window opened with where the displays could not take the player's
    // video settings (a display not connected, a window larger than its display): a fallback
    // of which the window part counts (display, mode, size, resolution scale; see
    // chooseWindowSettings). Empty when the window is the player's choice. The player's
    // choice stays in config.video, which only the player changes. Main thread.
    std::optional<VideoSettings> windowFallback;

    // The video settings of the window in use: config.video, with the window part of
    // windowFallback when there is one. What the video options show and start from.
    [[nodiscard]] VideoSettings windowSettings() const {
        return windowFallback ? withWindowPart(config.video, *windowFallback) : config.video;
    }

    vn::Color color;                        // the current level's colour
    vn::Color previousColor;                // the colour before the last pick
    Controls controls = Controls::Keyboard; // written only by setControls

    // Strength of the aberration programs' colour fringes (the second component of their
    // "curve" uniform): at 0.01 the outermost samples lie about 0.0025 of the width from
    // the texel at the screen's edges, a fringe of a few pixels that grows to the corners.
    float aberrationOffset = 0.01f;
    float blurStep = 0.0f;       // 30 x scale / resolution height
    float hueIndex = 0.0f;       // sector position of the last picked hue, [0, 24)
    float interfaceScale = 0.0f; // resolution width / 1920
    float submenuCenter = 0.0f;  // x of the submenu panel's centre
    // x of the submenu background's centre; the menus also use it as the width of a
    // row's background.
    float submenuBackgroundCenter = 0.0f;
    float previousHueIndex = 0.0f;
    float scale = 0.0f; // resolution width / 1920: the layout's common size factor
    std::array<float, 4> recentHues{-45.0f, -45.0f, -45.0f, -45.0f}; // newest first

    int currentLevel = -1;                                         // the level being played
    std::array<int, 5> recentEndScreenChoices{-1, -1, -1, -1, -1}; // newest first
    int menuReturnIndex = 0; // used once by the menu when it builds its sections

    bool gameOptionsFlag = true;
    bool tutorialActive = false;
    bool logoWaiting = false;    // the logo scene may be skipped now
    bool halfResolution = false; // the engine renders at half size this pass
    bool rightStickActive = false;
    bool gameSceneFlag = false; // the game scene is paused (pause overlay, tutorial)
    bool introPlayed = false;
    bool restartRequested = false;
    bool cursorVisible = true;
    bool overlayVisible = true;
    bool actionTaken = false; // one action per frame; cleared after every frame
    bool creditsAfterOutro = false;
    bool inputHeld = false; // some listed key, mouse button or pad button is down
    bool menuStartWaiting = false;

    // Effect programs; the asset manager owns them, so they are stale once the core goes.
    vn::Shader::Program* coloredChromaticAberration = nullptr;
    vn::Shader::Program* chromaticAberration = nullptr;
    vn::Shader::Program* circleSaturation = nullptr;
    vn::Shader::Program* colorProgram = nullptr;
    vn::Shader::Program* gammaProgram = nullptr;
    vn::Shader::Program* lighting = nullptr;
    vn::Shader::Program* shadows = nullptr;

    // The current scene's cursor sprites; the scene owns them.
    vn::Sprite* cursor = nullptr;
    vn::Sprite* cursorShadow = nullptr;

    std::array<int, 6> pushCounts{}; // pushes per block kind in the current push

    // Font asset names, set by Texts::load.
    std::string fontName;
    std::string titleFontName;
    std::string secondTitleFontName;

    // Render targets, created by loadAssets on every pass and released by main at the
    // end of the pass (and by the destructor).
    std::unique_ptr<vn::RenderTexture> renderTarget1;
    std::unique_ptr<vn::RenderTexture> renderTarget2;
    std::unique_ptr<vn::RenderTexture> renderTarget3;
    std::array<std::unique_ptr<vn::RenderTexture>, 2> blurTargets;
    std::unique_ptr<vn::RenderTexture> renderTarget4;
    std::unique_ptr<vn::RenderTexture> renderTarget5;
    std::unique_ptr<vn::RenderTexture> renderTarget6;
    std::unique_ptr<vn::RenderTexture> renderTarget7;

    // The render targets by number, in the order they are declared above: 0 to 2
    // renderTarget1 to 3, 3 and 4 the blur targets, 5 to 8 renderTarget4 to 7. Null for
    // any other number, or before loadAssets made them.
    [[nodiscard]] vn::RenderTexture* renderTargetAt(int index) const {
        switch (index) {
        case 0:
            return renderTarget1.get();
        case 1:
            return renderTarget2.get();
        case 2:
            return renderTarget3.get();
        case 3:
        case 4:
            return blurTargets[static_cast<std::size_t>(index - 3)].get();
        case 5:
            return renderTarget4.get();
        case 6:
            return renderTarget5.get();
        case 7:
            return renderTarget6.get();
        case 8:
            return renderTarget7.get();
        default:
            return nullptr;
        }
    }

    // Lets go of every render target, as the end of a pass does: they belong to the core
    // that made them and must go before it.
    void releaseRenderTargets() {
        for (auto& target : blurTargets) {
            target.reset();
        }
        for (auto* target : {&renderTarget1, &renderTarget2, &renderTarget3, &renderTarget4,
                             &renderTarget5, &renderTarget6, &renderTarget7}) {
            target->reset();
        }
    }

    // States of "OutroFixedShadows" with its properties all 0 and all 1; the program
    // owns them.
    vn::Shader::Program::State* shadowsOff = nullptr;
    vn::Shader::Program::State* shadowsOn = nullptr;

    vn::Vector2<float> rightStick;  // beyond its dead zone, -1 to 1, y down
    vn::Vector2<float> gamePointer; // base point of the right-stick camera tilt
    vn::Vector2<float> introOffset;
    vn::Vector2<float> letterbox;      // letterbox border in pixels
    vn::Vector2<float> cursorPosition; // mouse position minus letterbox
    vn::Vector2<float> resolution;     // the core's logical resolution
    vn::Vector2<float> levelOffset;    // where the level loader places the board

    // Where the menu opens: "Start", "" (main menu), "Play", "Extras", "Video", "Demo".
    std::string returnTo;

    // Per monitor, the window sizes the video options offer (initializeResolutions).
    std::vector<std::vector<vn::Vector2<int>>> windowSizes;

    int padIndex = 0; // the pad in use

    // The menu's orbs: how many there are (the game scene counts a level's orbs in it)
    // and their layout.
    int orbCount = 0;
    std::vector<MenuOrb> menuOrbs;
};
