/*
 * Unit tests of vn::Core with no window, or with a headless one. They cover the default timing,
 * how the framerate limit and vsync choose fixed or variable stepping, the logical resolution of a
 * framebuffer, the per-size pools and their object count, scene replacement, redraw, the scene
 * lock and the process-wide core. Each test builds its own Core on the stack and hands it
 * heap-allocated Stages. A Stage's destructor sets a flag that the test owns, which makes the
 * core's deletion of a scene visible. Tests that replace the engine clock restore it with
 * setClock(nullptr) before they end.
 */
#include "engine/core/Core.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/Platform.h"
#include "engine/core/detail/Clock.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace {

using vn::Vector2;

// Counts its initialisations and reports its destruction.
struct Stage : vn::Scene {
    // The flag must outlive the stage: the tests declare it before the core, so the core can still
    // set it when it deletes the stage on destruction.
    Stage(vn::Core* core, bool* destroyed) : vn::Scene(core), destroyed(destroyed) {}
    ~Stage() override { *destroyed = true; }
    void initialize() override { ++initializations; }
    bool* destroyed;
    int initializations = 0;
};

TEST(CoreTest, FreshCoreSteps60TimesASecondWithTheLimiter) {
    vn::Core core;
    EXPECT_FLOAT_EQ(core.getFixedStep(), 1.0f / 60.0f);
    EXPECT_DOUBLE_EQ(core.getFrameTime(), 1.0 / 60.0);
    EXPECT_FALSE(core.isVariableStep());
    EXPECT_FALSE(core.isVsyncEnabled());
    EXPECT_TRUE(core.isRefillPending());
    EXPECT_EQ(core.getTimeScale(), 1.0f);
    EXPECT_EQ(core.getWindow(), nullptr);
    EXPECT_EQ(core.getEventDispatcher(), nullptr);
}

// Worked cases: a limit of 0, or a negative one, gives variable stepping at 1/60 s; a positive
// limit without vsync gives fixed steps of 1/limit, so 144 gives 1/144 s; with vsync enabled
// first, a limit of 60 gives variable stepping.
TEST(CoreTest, FramerateLimitChoosesTheStepping) {
    struct Case {
        bool vsync;
        int limit;
        float fixedStep;
        double frameTime;
        bool variableStep;
    };
    const Case cases[] = {
        {false, 0, 1.0f / 60.0f, 1.0 / 60.0, true},
        {false, 144, 1.0f / 144.0f, 1.0 / 144.0, false},
        {false, 30, 1.0f / 30.0f, 1.0 / 30.0, false},
        {true, 60, 1.0f / 60.0f, 1.0 / 60.0, true},
        {false, -30, 1.0f / 60.0f, 1.0 / 60.0, true}, // as no limit, not a negative step
    };
    for (const Case& c : cases) {
        // Each case needs a fresh core, since the result depends on the settings made before
        // setFramerateLimit.
        vn::Core core;
        core.setVsyncEnabled(c.vsync);
        core.setFramerateLimit(c.limit);
        EXPECT_EQ(core.getFixedStep(), c.fixedStep) << c.limit;
        EXPECT_EQ(core.getFrameTime(), c.frameTime) << c.limit;
        EXPECT_EQ(core.isVariableStep(), c.variableStep) << c.limit;
    }
}

// Enabling vsync changes nothing by itself; only the next setFramerateLimit call turns the fixed
// step into a variable one.
TEST(CoreTest, VsyncAloneDoesNotChangeTheStepping) {
    vn::Core core;
    core.setFramerateLimit(60);
    core.setVsyncEnabled(true);
    EXPECT_TRUE(core.isVsyncEnabled());
    EXPECT_FALSE(core.isVariableStep());
    core.setFramerateLimit(60);
    EXPECT_TRUE(core.isVariableStep());
}

TEST(CoreTest, LogicalResolutionOfAFramebuffer) {
    struct Case {
        Vector2<int> framebuffer;
        bool highDpi;
        Vector2<int> logical;
    };
    // The two ratios are the narrowest and widest aspect allowed. 2560 x 1080 is wider than
    // 1.7777778, so the width is cut to 1080 * 1.7777778 = 1920. 1600 x 1200 is narrower than 1.6,
    // so the height is cut to 1600 / 1.6 = 1000. High DPI halves first: 1921 x 1081 becomes 960 x
    // 540.
    const Case cases[] = {
        {{3840, 2160}, true, {1920, 1080}},
        {{2560, 1080}, false, {1920, 1080}}, // wider than 16:9
        {{1600, 1200}, false, {1600, 1000}}, // narrower than 16:10
        {{1920, 1200}, false, {1920, 1200}},
        {{1921, 1081}, true, {960, 540}},
        {{0, 0}, false, {0, 0}},
        {{800, 0}, false, {800, 0}},
    };
    for (const Case& c : cases) {
        const Vector2<int> logical =
            vn::detail::logicalResolution(c.framebuffer, c.highDpi, 1.6f, 1.7777778f);
        EXPECT_EQ(logical, c.logical) << c.framebuffer.x << " x " << c.framebuffer.y;
    }
}

// Asking twice for the same size returns the same pool.
TEST(CoreTest, OnePoolPerSize) {
    vn::Core core;
    vn::Pool* small = core.getPool(64);
    vn::Pool* large = core.getPool(128);
    EXPECT_NE(small, large);
    EXPECT_EQ(core.getPool(64), small);
    EXPECT_EQ(small->getSize(), 64u);
    EXPECT_EQ(large->getSize(), 128u);
}

// Reports whatever size its pool has.
struct Block {
    // The block keeps its size, so the loop below can find the pool to free it into from the
    // object alone.
    explicit Block(unsigned size) : size(size) {}
    virtual ~Block() = default;
    virtual unsigned getSize_() const { return size; }
    unsigned size;
};

TEST(CoreTest, CountsThePooledObjectsOfAllPools) {
    vn::Core core;
    EXPECT_EQ(core.getPooledObjectCount(), 0);
    vn::Pool* small = core.getPool(64);
    vn::Pool* large = core.getPool(128);
    // Each create counts towards the core's total across all pools: three objects here.
    Block* a = small->create<Block>(64u);
    Block* b = small->create<Block>(64u);
    Block* c = large->create<Block>(128u);
    EXPECT_EQ(core.getPooledObjectCount(), 3);
    // Each object is destroyed by hand before its storage goes back to its pool, and the count
    // drops by one for each free: 3 becomes 1.
    for (Block* block : {a, c}) {
        vn::Pool* pool = core.getPool(block->getSize_());
        block->~Block();
        pool->free(block);
    }
    EXPECT_EQ(core.getPooledObjectCount(), 1);
    b->~Block();
    small->free(b);
    EXPECT_EQ(core.getPooledObjectCount(), 0);
}

TEST(CoreTest, SetSceneStartsTheSceneAndKeepsTheReplacedOneUntilLater) {
    bool firstGone = false;
    bool secondGone = false;
    {
        vn::Core core;
        core.initializeHeadless({1920, 1080});
        auto* first = new Stage(&core, &firstGone);
        auto* second = new Stage(&core, &secondGone);

        core.setScene(first);
        EXPECT_EQ(first->initializations, 1);
        EXPECT_EQ(core.getScene(), first);
        // Setting a scene initialises it and sets skipFrames to 1.
        EXPECT_EQ(core.skipFrames, 1);

        // Negative and NaN scales both end as 0.
        core.setTimeScale(-2.0f);
        EXPECT_EQ(core.getTimeScale(), 0.0f); // time never runs backwards
        core.setTimeScale(std::nanf(""));
        EXPECT_EQ(core.getTimeScale(), 0.0f);
        core.setTimeScale(0.5f);
        // skipFrames is cleared here so that the 1 set by the next setScene can be seen.
        core.skipFrames = 0;
        core.setScene(second);
        EXPECT_EQ(core.getScene(), second);
        // A new scene resets the time scale from 0.5 back to 1.
        EXPECT_EQ(core.getTimeScale(), 1.0f);
        EXPECT_EQ(core.skipFrames, 1);
        EXPECT_TRUE(core.isRefillPending());
        // The replaced scene is kept alive and is not deleted at once.
        EXPECT_FALSE(firstGone);

        // Made current again before the next pass: not to be deleted.
        core.setScene(first);
        // setScene initialises the scene on every call, even when that scene is already current:
        // three calls give 3.
        core.setScene(first);
        EXPECT_EQ(first->initializations, 3);
    }
    // Both stages are deleted by the core's destructor when the block ends.
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
}

TEST(CoreTest, RunWithoutAWindowOnlyStartsTheScene) {
    bool gone = false;
    vn::Core core;
    core.initializeHeadless({640, 360});
    auto* stage = new Stage(&core, &gone);
    // Without a window, run only sets and initialises the scene, then returns with no loop.
    core.run(stage);
    EXPECT_EQ(stage->initializations, 1);
    EXPECT_EQ(core.getScene(), stage);
    EXPECT_EQ(core.getResolution(), Vector2<float>(640.0f, 360.0f));
}

TEST(CoreTest, RedrawUpdatesTheSceneAndFinishesTheFrame) {
    bool gone = false;
    vn::Core core;
    core.initializeHeadless({640, 360});
    // Variable stepping: no fixed step for redraw to honour.
    core.setFramerateLimit(0);
    auto* stage = new Stage(&core, &gone);
    // The child lives on the stack and is destroyed before the core, which still holds the stage;
    // detachAll at the end unhooks it first.
    vn::Node child(&core);
    stage->attach(&child, 0, true);
    child.setPosition({5.0f, 6.0f});
    core.setScene(stage);
    int frameEnds = 0;
    core.getEventDispatcher()->frameEnd.attach(nullptr, [&frameEnds] {
        ++frameEnds;
        return true;
    });
    // Marks a rebuild as pending, and the redraw below must clear it.
    core.rebuildBatches();

    core.redraw();
    EXPECT_EQ(core.skipFrames, 0);
    EXPECT_FALSE(core.isRefillPending());
    EXPECT_FALSE(core.isRebuildPending());
    EXPECT_TRUE(child.isCombinedUpToDate());
    // Element 12 of the combined matrix carries the x position of 5 set above.
    EXPECT_EQ(child.getCombinedTransformation()[12], 5.0f);
    EXPECT_EQ(frameEnds, 1);

    core.rebuildBatches();
    core.redraw();
    EXPECT_FALSE(core.isRebuildPending());
    EXPECT_EQ(core.skipFrames, 0);
    stage->detachAll();
}

// The fixed clock reads 5.0 on every call, so time never advances; both redraws return only
// because no window means no wait.
TEST(CoreTest, RedrawWithoutAWindowDoesNotWaitForAFrameSlot) {
    // A clock that stands still would hold the frame limiter for ever.
    vn::detail::setClock([] { return 5.0; });
    vn::Core core;
    core.setFramerateLimit(60);
    ASSERT_FALSE(core.isVariableStep());
    core.redraw();
    core.redraw();
    // Restores the default clock for the tests that follow.
    vn::detail::setClock(nullptr);
}

TEST(CoreTest, SceneLockIsRecursiveAndKeepsOtherThreadsOut) {
    vn::Core core;
    auto lock = core.getSceneLock();
    auto again = core.getSceneLock(); // the same thread may take it again
    std::atomic<bool> taken = false;
    std::thread other([&] {
        const auto otherLock = core.getSceneLock();
        taken = true;
    });
    // Gives the other thread time to try; taken still false shows that it is blocked while this
    // thread holds the lock twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    again.unlock();
    // Both holds must be released before the other thread can take the lock.
    lock.unlock();
    other.join();
    EXPECT_TRUE(taken);
}

// Destroying the registered core clears the registration; destroying a core that is not registered
// leaves it alone.
TEST(CoreTest, DestroyedCoreIsNoLongerTheProcessWideCore) {
    vn::Core other;
    {
        vn::Core core;
        vn::setCore(&core);
        EXPECT_EQ(vn::getCore(), &core);
    }
    EXPECT_EQ(vn::getCore(), nullptr);
    vn::setCore(&other);
    { vn::Core unrelated; }
    EXPECT_EQ(vn::getCore(), &other);
    // Cleared so that no later test sees a pointer to this stack core.
    vn::setCore(nullptr);
}

TEST(CoreTest, UserDataAndResolution) {
    vn::Core core;
    int data = 0;
    core.setUserData(&data);
    EXPECT_EQ(core.getUserData(), &data);
    core.setResolution({1280, 720});
    EXPECT_EQ(core.getResolution(), Vector2<float>(1280.0f, 720.0f));
    core.setPaused(true);
    EXPECT_TRUE(core.isPaused());
}

} // namespace
