#include "game/shell/transitions/Transition.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/transitions/SaveIcon.h"
#include "tests/game/shell/ShellAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float tick = 1.0f / 120.0f;

// A scene that reports its own deletion.
class WatchedScene : public vn::Scene {
public:
    WatchedScene(vn::Core* core, bool* deleted) : vn::Scene(core), deleted(deleted) {}
    ~WatchedScene() override { *deleted = true; }

private:
    bool* deleted;
};

class TransitionTest : public testing::Test {
protected:
    TransitionTest() {
        data.resolution = {1920, 1080};
        data.scale = 1.0f;
        data.interfaceScale = 1.0f;
        core.setUserData(&data);
        // A window wider and taller than the logical area: letterbox borders.
        core.initializeHeadless({1920, 1080}, {2000, 1200});
        vn::setAssetStorageData(shelltest::shellArchive().build());
        core.getAssetManager()->loadFrames("@Textures/Textures.1", true, false);
        from = new vn::Scene(&core);
        core.run(from);
    }
    ~TransitionTest() override { vn::setAssetStorageData({}); }

    // Advances the tweens by seconds in steps of 1/120 s.
    void advance(float seconds) {
        for (int steps = static_cast<int>(std::lround(seconds / tick)); steps > 0; --steps) {
            core.getTweener()->tick(tick);
            elapsed += tick;
        }
    }

    // Advances until the core shows another scene; the time that took.
    float timeToSwitch(float limit) {
        const float start = elapsed;
        while (core.getScene() == from && elapsed - start < limit) {
            advance(tick);
        }
        return elapsed - start;
    }

    GameData data;
    vn::Core core;
    vn::Scene* from = nullptr; // the core's
    float elapsed = 0.0f;
};

TEST_F(TransitionTest, ScreenQuadsCoverTheResolutionOrTheWholeWindow) {
    vn::Node* holder = from->create<vn::Node>(from, 3);
    auto* target = reinterpret_cast<vn::RenderTexture*>(0x10); // only stored
    vn::Quad* window = addScreenQuad(holder, 7, 0.25f, true, nullptr);
    vn::Quad* logical = addScreenQuad(from, 9, 1.0f, false, target);

    using Corners = std::array<vn::Vector2<float>, 4>;
    EXPECT_EQ(window->getPoints(), (Corners{{{-3, -3}, {2003, -3}, {2003, 1203}, {-3, 1203}}}));
    EXPECT_EQ(logical->getPoints(), (Corners{{{-3, -3}, {1923, -3}, {1923, 1083}, {-3, 1083}}}));
    const vn::Projection windowProjection = window->getRequest().state.projection;
    EXPECT_EQ(windowProjection, vn::Projection::WindowUnclipped);
    EXPECT_EQ(logical->getRequest().state.projection, vn::Projection::Orthographic);

    EXPECT_EQ(window->getParent(), holder);
    EXPECT_EQ(window->getOwner(), static_cast<vn::Owner*>(from));
    EXPECT_EQ(window->getZOrder(), 7);
    EXPECT_FLOAT_EQ(window->getOpacity(), 0.25f);
    EXPECT_FALSE(window->is3DEnabled());
    EXPECT_EQ(window->getRenderTarget(), nullptr);
    EXPECT_EQ(logical->getRenderTarget(), target);
    const vn::Color colour = logical->getColor();
    EXPECT_EQ((vn::Color{colour.r, colour.g, colour.b, 255}), (vn::Color{0, 0, 0, 255}));
    logical->setRenderTarget(nullptr);
}

TEST_F(TransitionTest, TheOldSceneDarkensThenTheNewOneIsUncovered) {
    auto* to = new vn::Scene(&core);
    ASSERT_TRUE(transition(from, to, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(core.skipFrames, 1);

    auto* coverIn = dynamic_cast<vn::Quad*>(from->getChild("TransitionIn"));
    auto* coverOut = dynamic_cast<vn::Quad*>(to->getChild("TransitionOut"));
    ASSERT_NE(coverIn, nullptr);
    ASSERT_NE(coverOut, nullptr);
    EXPECT_EQ(coverIn->getZOrder(), 100000);
    EXPECT_EQ(coverOut->getZOrder(), 100000);
    EXPECT_FLOAT_EQ(coverIn->getOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(coverOut->getOpacity(), 1.0f);
    EXPECT_EQ(coverIn->getRequest().state.projection, vn::Projection::WindowUnclipped);

    advance(0.5f);
    EXPECT_NEAR(coverIn->getOpacity(), 0.5f, 0.02f) << "sine easing is halfway at half time";
    // Black at 1 s, switched at 1.5 s.
    const float switchedAfter = 0.5f + timeToSwitch(3.0f);
    EXPECT_NEAR(switchedAfter, 1.5f, 3 * tick);
    EXPECT_EQ(core.getScene(), to);
    EXPECT_FLOAT_EQ(coverIn->getOpacity(), 1.0f) << "the switch happens behind full black";
    EXPECT_FLOAT_EQ(coverOut->getOpacity(), 1.0f);

    // Uncovered from 0.125 s after the switch, over 1 s, then the cover goes.
    advance(0.1f);
    EXPECT_FLOAT_EQ(coverOut->getOpacity(), 1.0f);
    advance(0.525f);
    EXPECT_LT(coverOut->getOpacity(), 0.5f);
    EXPECT_GT(coverOut->getOpacity(), 0.1f);
    advance(0.5f);
    EXPECT_EQ(to->getChild("TransitionOut"), nullptr);
}

TEST_F(TransitionTest, ATransitionAskedForWhileOneRunsChangesNothing) {
    auto* to = new vn::Scene(&core);
    ASSERT_TRUE(transition(from, to, 0.375f, 1.0f, 1.0f));
    advance(0.2f);

    bool deleted = false;
    EXPECT_FALSE(transition(from, new WatchedScene(&core, &deleted), 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(deleted) << "the unused scene is not leaked";
    // The scene on its way in stays with its own transition.
    {
        vn::Scene other(&core);
        EXPECT_FALSE(transition(&other, to, 0.0f, 0.0f, 0.0f));
    }
    EXPECT_NE(to->getChild("TransitionOut"), nullptr);

    int covers = 0;
    for (const vn::Node* child : from->getChildren()) {
        covers += child->getName() == "TransitionIn" ? 1 : 0;
    }
    EXPECT_EQ(covers, 1);
    EXPECT_NEAR(0.2f + timeToSwitch(3.0f), 1.375f, 3 * tick);
    EXPECT_EQ(core.getScene(), to);
}

TEST_F(TransitionTest, APassEndingBeforeTheSwitchDeletesTheSceneItLedTo) {
    // The window closes while the old scene darkens: the core deletes the old scene, and
    // the new one, not yet the core's, must go with it.
    auto* leaving = new vn::Scene(&core);
    bool deleted = false;
    ASSERT_TRUE(transition(leaving, new WatchedScene(&core, &deleted), 0.5f, 1.0f, 1.0f));
    advance(0.5f);
    EXPECT_FALSE(deleted);
    delete leaving;
    EXPECT_TRUE(deleted);
    advance(2.0f); // nothing of the change is left to run
}

TEST(TransitionCutShortTest, TheSceneOnItsWayInGoesWithTheSceneLeftWhenTheCoreGoesFirst) {
    // The window closes during the fade: the core, and the scene it shows, go before the
    // switch; the scene that was to come goes with them, never initialised.
    GameData data;
    data.resolution = {1920, 1080};
    auto core = std::make_unique<vn::Core>();
    core->setUserData(&data);
    core->initializeHeadless({1920, 1080}, {1920, 1080});
    auto* from = new vn::Scene(core.get());
    core->run(from);
    bool deleted = false;
    auto* to = new WatchedScene(core.get(), &deleted);
    ASSERT_TRUE(transition(from, to, 3.0f, 1.0f, 1.0f));
    for (int steps = 0; steps < 120; ++steps) {
        core->getTweener()->tick(tick);
    }
    ASSERT_EQ(core->getScene(), from) << "still fading";
    core.reset();
    EXPECT_TRUE(deleted);
}

TEST_F(TransitionTest, WithoutFadeOutTheSwitchComesAfterTheDelayOnBlack) {
    auto* to = new vn::Scene(&core);
    ASSERT_TRUE(transition(from, to, 0.25f, 0.0f, 1.0f));
    advance(tick);
    EXPECT_FLOAT_EQ(from->getChild("TransitionIn")->getOpacity(), 1.0f);
    EXPECT_NEAR(tick + timeToSwitch(2.0f), 0.25f, 3 * tick);
}

TEST_F(TransitionTest, TheSaveIconDelaysTheSwitchByOneSecond) {
    showSaveIcon(&core);
    auto* to = new vn::Scene(&core);
    ASSERT_TRUE(transition(from, to, 0.375f, 1.0f, 1.0f));
    EXPECT_NEAR(timeToSwitch(4.0f), 2.375f, 3 * tick);
    // The uncovering still starts 0.125 s after the switch.
    auto* coverOut = to->getChild("TransitionOut");
    advance(0.1f);
    EXPECT_FLOAT_EQ(coverOut->getOpacity(), 1.0f);
    advance(0.1f);
    EXPECT_LT(coverOut->getOpacity(), 1.0f);
}

} // namespace
