#include "tests/game/puzzle/effects/StageFixture.h"

#include "game/shell/ArchiveCrc32.h"
#include "game/shell/assets/LoadAssets.h"

#include <algorithm>
#include <cmath>

namespace stagetest {

StageScene::StageScene(vn::Core* core) : vn::Scene(core) {
    const vn::Vector2<float> resolution = static_cast<GameData*>(core->getUserData())->resolution;
    layer = create<vn::Node>(static_cast<vn::Node*>(this), 3);
    overlay = create<vn::Node>(static_cast<vn::Node*>(this), 3);
    glowNode = create<vn::Node>(static_cast<vn::Node*>(this), 1);
    lights = create<vn::Node>(static_cast<vn::Node*>(this), 0);
    lights->setName("Lights");
    // Both coordinates use the width, so at 1920 the node sits at (480, 480).
    lights->setPosition({resolution.x * 0.25f, resolution.x * 0.25f});
}

// Records every call and answers with absorb, whatever the orb.
bool StageScene::checkParticle(Particle* orb, bool force) {
    checks.emplace_back(orb, force);
    return absorb;
}

// The overlap is strict, so a box that only touches an edge of blockArea does not count and
// returns false.
bool StageScene::isOverBlock(const vn::Rect<float>& box) {
    ++overlapTests;
    const vn::Rect<float>& r = blockArea;
    return box.x + box.width > r.x && r.x + r.width > box.x && box.y + box.height > r.y &&
           r.y + r.height > box.y;
}

// The swarm is built with this scene in both of its constructor slots.
BoardScene::BoardScene(vn::Core* core) : StageScene(core), swarm(this, this) {
    const vn::Vector2<float> resolution = static_cast<GameData*>(core->getUserData())->resolution;
    output = create<vn::Node>(static_cast<vn::Node*>(this), 3);
    output->setName("Output");
    output->setAnchor({0.5f, 0.5f});
    output->setPosition(resolution * 0.5f);
    output->setSize(resolution);
    for (vn::Node*& made : layers) {
        made = create<vn::Node>(output, 3);
    }
    // The stand-in's own layers become the board's.
    layer = layers[1];
    overlay->detachSelf(true);
    overlay = create<vn::Node>(output, 3);
}

// at() throws for any index outside 0 to 5.
vn::Node* BoardScene::getLayer(int index) {
    return layers.at(static_cast<std::size_t>(index));
}

// With anyCell the answer ignores the point and is true whenever any block exists.
bool BoardScene::absorbsAt(vn::Vector2<float> point, bool anyCell) {
    if (anyCell) {
        return !blocks.empty();
    }
    return std::any_of(blocks.begin(), blocks.end(),
                       [point](const vn::Rect<float>& r) { return r.contains(point); });
}

// GameData is attached before the core is initialised, because the scenes read it through
// getUserData. The core starts with an empty scene so it has one until a test picks its own.
StageFixture::StageFixture() : core(std::make_unique<vn::Core>()) {
    core->setUserData(&gameData);
    core->initializeHeadless({1920, 1080}, {1920, 1080});
    gameData.texts.load(&gameData, 0);
    loadAssets(core.get(), true, {GLIMMERFALL_ASSETS_DIR "/", archiveCrc32});
    gameData.stats.reset(true);
    gameData.controls = Controls::Keyboard;
    scene = new vn::Scene(core.get());
    core->setScene(scene);
}

// The scene is cleared and the render targets are released while the core still exists. The asset
// storage data is reset after the core is gone.
StageFixture::~StageFixture() {
    core->setScene(nullptr);
    gameData.releaseRenderTargets();
    core.reset();
    vn::setAssetStorageData({});
}

void StageFixture::tick(float seconds) {
    vn::EventDispatcher* events = core->getEventDispatcher();
    core->getScheduler()->tick(seconds);
    core->getTweener()->tick(seconds);
    events->update.dispatch(seconds);
    core->refillRequests();
    core->redraw();
    events->postRender.dispatch();
    gameData.actionTaken = false;
}

// The tick count is the rounded number of 60 Hz ticks, but never less than 1: 0.125 s gives 8
// ticks, and 0.001 s gives 1. Removed tweens are purged only here, so code that calls tick
// directly must purge them itself.
void StageFixture::step(float seconds) {
    constexpr float length = 1.0f / 60.0f;
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / length)));
    for (int i = 0; i < steps; ++i) {
        tick(length);
    }
    vn::deleteRemovedTweens();
}

} // namespace stagetest
