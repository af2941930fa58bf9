#include "engine/core/detail/TweenerHooks.h"

#include "engine/animation/Tween.h"
#include "engine/animation/TweenBase.h"
#include "engine/animation/Tweener.h"
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Platform.h"
#include "engine/core/detail/Clock.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stops itself at its first tick and notes when it is deleted.
class Disposable : public vn::TweenBase {
public:
    explicit Disposable(bool& deleted) : deleted(deleted) {}
    ~Disposable() override { deleted = true; }
    void tick(float) override { stop(); }

private:
    bool& deleted;
};

// Plays its tweens when the core starts it.
class Stage : public vn::Scene {
public:
    Stage(vn::Core* core, std::vector<float>& values, bool& deleted)
        : vn::Scene(core), values(values), deleted(deleted) {}

    void initialize() override {
        play(new vn::Tween<vn::Callback>([this](float v) { values.push_back(v); }, 0.0f, 1.0f, 1.0f,
                                         vn::ease::linear, 0, 0.0f, vn::SkipFrames()),
             0);
        play(new Disposable(deleted), 1);
    }

private:
    std::vector<float>& values;
    bool& deleted;
};

// The main loop drives the core's tweener: one tick per simulation step, and the
// stopped tweens are deleted on every fourth pass.
TEST(TweenerHooksTest, TheMainLoopTicksTheTweenerAndSweepsEveryFourthPass) {
    vn::initialize("Glimmerfall");
    double clock = 0.0;
    vn::detail::setClock([&clock] { return clock += 1.0 / 64.0; });
    const int firstSweep = 4 - vn::detail::passesSinceSweep(); // the pass that sweeps

    std::vector<float> values;
    bool deleted = false;
    std::vector<bool> deletedAtPass; // seen from the update event of each pass
    float simulated = 0.0f;
    {
        vn::Core core;
        core.initializeWindow("Tweens", false, 0, {64, 64}, false);
        core.initialize("/Glimmerfall", 0.5f, 2.0f, false, false, false, -1.0f, 1.0f, 10.0f,
                        10000.0f);
        ASSERT_NE(core.getTweener(), nullptr);
        core.setFramerateLimit(0); // one variable step per pass, no frame limiter
        core.getEventDispatcher()->update.attach(&core, [&](float step) {
            simulated += step;
            deletedAtPass.push_back(deleted);
            if (deletedAtPass.size() == 8) {
                core.exit();
            }
            return true;
        });
        core.run(new Stage(&core, values, deleted));
    }
    vn::detail::setClock(nullptr);
    vn::deleteRemovedTweens();
    // GLFW stays initialised until the process ends: terminating it unloads the GL
    // driver, whose strings kept until exit would then be reported as leaks of an
    // unknown module that no suppression can name.
    ASSERT_EQ(deletedAtPass.size(), 8u);
    // Every step reached the tween: after 8 passes of 1/64 s it is halfway.
    ASSERT_EQ(values.size(), 8u);
    EXPECT_NEAR(values.back(), simulated, 1e-5f);
    EXPECT_NEAR(simulated, 0.125f, 2e-3f);
    // Stopped in the first pass, alive until the sweep at the end of pass firstSweep.
    for (int pass = 1; pass <= 8; ++pass) {
        EXPECT_EQ(deletedAtPass[pass - 1], pass > firstSweep) << pass;
    }
}

} // namespace
