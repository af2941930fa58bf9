#pragma once

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/orbs/OrbBoard.h"
#include "game/shell/orbs/OrbHost.h"
#include "game/shell/orbs/OrbSwarm.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace stagetest {

// A scene standing in for the game scene around its orbs: a puzzle-kind orb host with
// the layers an orb hangs from (a board layer, an overlay layer above it and the
// background's "Lights" node at (W/4, W/4)), whose absorption and overlap answers the test
// sets, and which records what the orbs asked.
class StageScene : public vn::Scene, public OrbHost {
public:
    explicit StageScene(vn::Core* core);

    [[nodiscard]] Kind getOrbSceneKind() const override { return kind; }
    [[nodiscard]] vn::Node* getOrbOverlay() override { return overlay; }
    [[nodiscard]] vn::Node* getGlowNode() override { return glowNode; }
    bool checkParticle(Particle* orb, bool force) override;
    [[nodiscard]] bool isOverBlock(const vn::Rect<float>& box) override;

    Kind kind = Kind::Puzzle;
    vn::Node* layer;           // a parallax layer, at (0, 0)
    vn::Node* overlay;         // the overlay layer
    vn::Node* glowNode;        // for the menu kind
    vn::Node* lights;          // "Lights"
    bool absorb = false;       // what checkParticle answers
    vn::Rect<float> blockArea; // isOverBlock: true when the box overlaps it
    std::vector<std::pair<Particle*, bool>> checks;
    int overlapTests = 0;
};

// The stand-in with a board around its orbs as the game scene lays it out: an output node
// centred on the screen with the six layers (0 the board) and the overlay layer in it, an
// orb swarm that absorbs into the listed block rectangles, a HUD rectangle, and a
// tutorial node that the test may open.
class BoardScene : public StageScene, public OrbBoard {
public:
    explicit BoardScene(vn::Core* core);

    bool checkParticle(Particle* orb, bool force) override { return swarm.check(orb, force); }
    [[nodiscard]] vn::Node* getLayer(int index) override;
    [[nodiscard]] vn::Node* getOutput() override { return output; }
    [[nodiscard]] vn::Node* getTutorialNode() override { return tutorial; }
    [[nodiscard]] bool hasEnded() const override { return ended; }
    [[nodiscard]] bool isOnHud(vn::Vector2<float> point) override { return hud.contains(point); }
    [[nodiscard]] bool absorbsAt(vn::Vector2<float> point, bool anyCell) override;

    vn::Node* output;
    std::array<vn::Node*, 6> layers{};
    vn::Node* tutorial = nullptr;
    bool ended = false;
    vn::Rect<float> hud;
    std::vector<vn::Rect<float>> blocks; // hit rectangles
    OrbSwarm swarm;
};

// A headless core (the GPU layer's null backend, 1920 x 1080) readied as a pass of the
// game readies it, on the archive the build packed: the effect programs, the sheets and
// the render targets exist, the texts are English, progress saves into a temporary
// folder. Time is driven by the test.
class StageFixture : public testing::Test {
protected:
    StageFixture();
    ~StageFixture() override;

    // Makes a SceneType current and returns it.
    template <class SceneType, class... Args>
    SceneType* useScene(Args&&... args) {
        auto* made = new SceneType(core.get(), std::forward<Args>(args)...);
        core->setScene(made);
        scene = made;
        return made;
    }

    // Simulates seconds in 60 Hz steps as the main loop does: scheduler, tweener, update,
    // a frame drawn, the post-render event, the frame's end.
    void step(float seconds);
    // One such step of length seconds.
    void tick(float seconds);

    shelltest::DataFolder dataFolder;
    GameData gameData;
    std::unique_ptr<vn::Core> core;
    vn::Scene* scene = nullptr; // owned by the core
};

} // namespace stagetest
