#pragma once

#include "engine/vn.h"
#include "game/shell/background/SceneBackground.h"
#include "game/story/IntroMotion.h"
#include "game/story/IntroTimeline.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class GameData;
class Skip;

namespace scenes {

// The story opening: the studio title and seven subtitle lines over the game logo, which
// turns into a cloud of particles that fly apart and rush past the viewer, gather into
// the menu's point picture, orbit, burst into a ring and settle into the look of the game;
// then the first level (a first play) or the menu's extras page (a replay from there).
//
//   Intro.cpp           the scene: construction, nodes, subtitles, the end
//   IntroScript.cpp     the timed script: start (first half) and startGame (second half)
//   IntroScenery.cpp    initializeGame: the game's scenery that the second half shows
//   IntroParticles.cpp  the particles: picture set-up, emitter, attractor phases, update
//   IntroTimeline.h     when things happen, from the subtitle durations (pure)
//   IntroMotion.h       the particles' arithmetic (pure)
//
// Made by the menu with new: the construction marks the intro as seen in the progress
// and saves it, so the menu makes it only when its transition can start. The core frees it
// after the next scene has replaced it. Every node is pooled and owned by the scene, and
// every timed step is a tween played on a node of the scene, so nothing outlives it; a
// hold on the skip prompt (replays only) and the script's last step both end the scene,
// and whichever comes first is the only one that counts. Main thread.
//
// Render targets (GameData::renderTargetAt): the logo, curtain and particles draw into 2,
// which `aberration` draws into 8 through the chromatic aberration and `sharpen` shows;
// the scenery's lights draw into 7. The title, the subtitle and its cover, the screen
// quad and the frame bars draw to the screen above it all.
class Intro : public vn::Scene, public BackgroundScene {
public:
    explicit Intro(vn::Core* core);
    ~Intro() override;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Intro); }

    // Called by the core when it starts running the scene.
    void initialize() override;
    void initializeObjects();
    // The first half of the script; ends with initializeGame and startGame.
    void start();
    // Swaps the logo's picture for the game's scenery, behind a black screen quad.
    void initializeGame();
    // The second half of the script; ends with end(false).
    void startGame();
    // Schedules one subtitle line `start` seconds from now; banner: with the black cover
    // that slides off the line and back over it.
    void showSubtitles(const std::string& text, float duration, float start, bool banner);

    // A free particle set going round the centre (see IntroParticles.cpp); null when none
    // is free.
    IntroParticle* emitParticle(float angle, float radius, float angularSpeed, float opacity,
                                float scale);
    void setAttractorPhase(int phase);
    // The scene's listener of the update event; always true.
    bool update(float delta);

    // Leaves the intro for the first level, or for the menu when it was started from the
    // extras; bySkip: the skip prompt fired. Only the first call does anything.
    void end(bool bySkip);

    GameData* gameData;
    // The background's nodes (clouds, picture, shadow, texture) are in `background`.
    Skip* skip = nullptr;
    vn::Node* curtain = nullptr; // null once it has slid away
    vn::Node* center = nullptr;  // at the screen centre; holds the scenery
    std::array<vn::Node*, 5> zoomLayers{};
    vn::Node* banner = nullptr;       // holds the subtitle's cover quads
    vn::Node* lightsCenter = nullptr; // the centre of the half-size light target
    vn::Node* swarm = nullptr;        // carries the particles gathering to the picture
    vn::Label* titleLabel = nullptr;
    vn::Label* subtitleLabel = nullptr;
    vn::Quad* screenQuad = nullptr;         // the black cover of the switch to the scenery
    std::array<vn::Quad*, 4> frame{};       // screen-edge bars: top, right, bottom, left
    std::array<vn::Quad*, 2> bannerQuads{}; // the cover: a box and its fading tail
    vn::Sprite* corners[2] = {nullptr, nullptr};
    vn::Sprite* glow = nullptr;         // null once it has faded at the ring burst
    vn::Sprite* logo = nullptr;         // null once its turn has been stopped
    vn::Sprite* aberration = nullptr;   // target 2 into target 8
    vn::Sprite* lightsSource = nullptr; // target 7 into target 2
    std::array<vn::Sprite*, 3> lights{};
    vn::Sprite* sharpen = nullptr; // target 8 to the screen

    bool emitting = false;
    bool skipped = false; // the skip prompt ended the scene
    bool ended = false;   // end has run
    int attractorPhase = -1;
    int trackedParticle = -1; // entry of `orbiting` the saturation circle follows; -1: none
    unsigned particleCount = 0;
    float captureRadius = 0.0f;
    float orbitSpeed = 0.0f;
    float inwardSpeed = 0.0f;
    float emitTimer = 0.0f;
    float tint = 0.0f;             // 0 to 1: particles and glow tinted towards the level colour
    vn::Vector3<float> saturation; // "properties" of the circle saturation program
    std::vector<ParticleIndex> orbiting;
    std::vector<ParticleIndex> freeParticles;
    std::vector<ParticleIndex> approaching;
    std::vector<IntroParticle> particles;
    std::vector<vn::Vector2<float>> logoPoints;
    std::vector<vn::Vector2<float>> menuPoints; // the "Menu" set, then the picture's own
    IntroTimeline timeline;

    // The intro's colour, the level colour while it runs.
    static constexpr vn::Color introColor{0, 128, 255, 255};

private:
    static constexpr vn::Color white{255, 255, 255, 255};
    static constexpr vn::Color black{0, 0, 0, 255};
    // The script's random choices repeat on every run: the first half's from this seed,
    // the scenery's and the second half's from the next.
    static constexpr unsigned scriptSeed = 0x56F64423u;
    static constexpr unsigned scenerySeed = 0x56F64428u;

    // Reads a point set ("Logo" -1, "Menu" 0) into points; the number of points, 0 when
    // the set is missing or empty (points then empty).
    std::size_t loadPointSet(int set, float scale, std::vector<vn::Vector2<float>>* points);
    void makeParticles();
    void runSubtitle(const std::string& text, float duration, bool banner);
    // First half.
    void flyOff(IntroParticle& particle, float delay);
    void zoomThrough();
    // Second half.
    void initializeLights();
    void growFrames(float delay);
    void playGrading(float delay);
    void settle();
    void blackout();
    // Particles.
    void preparePicture();
    void release(std::size_t first, std::size_t count);
    void burstRing();
    void colorParticles(float amount);
    // The particle's place relative to the screen centre, whatever carries it.
    [[nodiscard]] vn::Vector2<float> centred(const IntroParticle& particle) const;
    [[nodiscard]] bool onSwarm(const IntroParticle& particle) const;
    void centreLogo();
};

} // namespace scenes
