#pragma once

#include "engine/vn.h"
#include "game/story/OutroTimeline.h"
#include "game/story/PointSetStore.h"

#include <array>
#include <string>
#include <vector>

class Clouds;
class GameData;
class Skip;

namespace scenes {
class Game;
}

// A glowing mote of the narration: spawned on the first shape's outline, it drifts
// outwards and fades. Records are reused, never removed.
struct SubtitleParticle {
    float opacity = 0.0f; // its own opacity; the shown one is dimmed near the line
    bool active = false;
    vn::Vector2<float> target;
    vn::Vector2<float> start;
    vn::Sprite* sprite = nullptr;
};

// A chapter's ending, played over the game scene after the chapter's last level: black,
// the chapter's narration in subtitles, the scene revealed under a thin frame, then ten
// thousand particles forming the chapter's level pictures from the last to the first, one
// every 2.75 s; then everything flies out and the menu shows the demo's closing screen
// (chapters 0 to 3), or the pictures end in the menu picture and the logo and the credits
// follow (chapter 4).
//
//   Outro.cpp           construction, the master timeline, the objects, the update step,
//                       the skip and the finale
//   PointSetStore.h     the shapes: ids, building, the worker thread and the hand-over
//   OutroSteps.cpp      the first shape, one step per shape, the zoom-out
//   OutroSubtitles.cpp  the narration lines, their band, the motes and their dimming
//
// A pooled node made by the game scene (scenes::Game::openOutro) and owned by it, as are
// all the nodes it makes. Main thread, except the shapes' worker (PointSetStore).
class Outro : public vn::Node {
public:
    Outro(int chapter, vn::Node* parent);
    ~Outro() override;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Outro); }

    // Starts the ending; the game scene calls it right after construction.
    void initialize();
    void initializeEvents();
    void initializeObjects();
    void createParticles();
    void start();
    using vn::Node::play;
    // The finale: the zoom-out and the menu (chapters 0 to 3), the credits (4).
    // skipped: the skip prompt ended the ending. Only the first call counts.
    void play(bool skipped);

    // The steps (OutroSteps.cpp).
    void playTransition();
    void transform();
    void zoomOut();

    // The narration (OutroSubtitles.cpp).
    void showSubtitles(const std::string& text, float duration, float start);
    void showSubtitleParticles(float unused);
    void hideSubtitleParticles();
    [[nodiscard]] bool isSpawnPointClear(vn::Sprite* sprite, vn::Vector2<float> point,
                                         float radius) const;
    // The motes near the visible line are dimmed; run by the update step.
    void dimSubtitleParticles();

    // The listener of the engine's update event; always true.
    bool update(float delta);

    GameData* gameData;
    scenes::Game* game;
    Clouds* clouds = nullptr;
    vn::Node* subtitleBand = nullptr;
    vn::Node* subtitleParticleLayer = nullptr;
    vn::Label* subtitleLabel = nullptr;
    std::array<vn::Sprite*, 2> lightingSprites{};
    vn::Sprite* logo = nullptr;
    std::array<vn::Sprite*, 2> levelLights{};
    vn::Sprite* fixedShadows = nullptr;
    Skip* skip = nullptr;
    std::array<vn::Quad*, 4> frameBars{};
    vn::Quad* logoOverlay = nullptr;
    std::array<vn::Quad*, 2> subtitleBandQuads{};
    int chapter;
    int currentSet = 0;
    float backgroundLevel = 0.2f;
    float spawnDelayMax = 0.0f;
    float spawnDelayMin = 0.0f;
    float parallaxRadius = 0.0f;
    bool skippable = false;
    int spawnCursor = 0;
    std::vector<vn::Sprite*> particles;
    std::vector<SubtitleParticle> subtitleParticles;
    std::vector<float> particleTints;
    std::vector<float> particleScales;
    // The shapes: their ids, the store, the worker and its `ended` flag (raised when the
    // finale starts and on destruction).
    PointSetStore shapes;
    // When the lines, the reveal and the music come; made by initialize.
    OutroTimeline timeline;

    static constexpr std::size_t particleCount = 10000;

    // OutroSubtitles.cpp: makes subtitleLabel (transparent until its first line),
    // subtitleBand and its two hidden subtitleBandQuads; initializeObjects calls it.
    void initializeSubtitles();
};
