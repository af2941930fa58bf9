#include "engine/core/CloseRequest.h"
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/detail/Clock.h"
#include "engine/scene/Scene.h"
#include "tests/support/CloseRequest.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("CoreRunTest"));

constexpr float sixtieth = 1.0f / 60.0f;

struct Stage : vn::Scene {
    Stage(vn::Core* core, bool* destroyed) : vn::Scene(core), destroyed(destroyed) {}
    ~Stage() override { *destroyed = true; }
    void initialize() override { ++initializations; }
    bool* destroyed;
    int initializations = 0;
};

// Runs a core on a real hidden window with an engine clock that the test drives:
// every read advances it by readStep, and the test may jump it.
class CoreRunTest : public testing::Test {
protected:
    CoreRunTest() {
        vn::detail::setClock([this] {
            ++reads;
            if (onRead) {
                onRead();
            }
            return now += readStep;
        });
        core.initializeWindow("CoreRunTest", false, 0, {320, 200}, false);
        core.initialize("/CoreRunTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f, 10.0f,
                        10000.0f);
        events = core.getEventDispatcher();
        events->update.attach(this, [this](float step) {
            steps[pass].push_back(step);
            if (onUpdate) {
                onUpdate(step);
            }
            return true;
        });
        events->preRender.attach(this, [this] {
            drawn.push_back(pass);
            return true;
        });
        events->postRender.attach(this, [this] {
            ++pass;
            if (pass == passes) {
                core.exit();
            }
            return true;
        });
    }
    ~CoreRunTest() override { vn::detail::setClock(nullptr); }

    // Runs a fresh scene for the given number of drawn passes.
    void run(int drawnPasses) {
        passes = drawnPasses;
        core.run(new Stage(&core, &stageGone));
    }

    // Set by the scenes' destructors, which run when the core goes after the test body:
    // declared before the core so that they outlive it.
    bool stageGone = false;
    bool otherStageGone = false;
    vn::Core core;
    vn::EventDispatcher* events = nullptr;
    double now = 100.0;
    double readStep = 0.0001;
    int reads = 0;
    int pass = 0;                            // drawn passes so far
    int passes = 0;                          // drawn passes to run
    std::map<int, std::vector<float>> steps; // simulation steps by drawn pass
    std::vector<int> drawn;                  // passes whose pre-draw event fired
    std::function<void()> onRead;
    std::function<void(float)> onUpdate;
};

TEST_F(CoreRunTest, FirstPassAdvancesOneFixedStepAndALongPassTwo) {
    events->postRender.attach(this, [this] {
        if (pass == 1) {
            now += 0.2; // the next pass lasts 0.2 s
        }
        return true;
    });
    run(3);
    EXPECT_EQ(steps[0], std::vector<float>{sixtieth});
    EXPECT_EQ(steps[1], (std::vector<float>{sixtieth, sixtieth}));
    EXPECT_EQ(core.skipFrames, 0);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
}

TEST_F(CoreRunTest, TimeScaleScalesEveryStep) {
    onUpdate = [this](float) { core.setTimeScale(0.5f); };
    run(4);
    for (int p = 1; p < 4; ++p) {
        ASSERT_FALSE(steps[p].empty());
        for (const float step : steps[p]) {
            EXPECT_EQ(step, sixtieth * 0.5f) << p;
        }
    }
}

TEST_F(CoreRunTest, VariableSteppingFallsBackToFixedStepsForLongPasses) {
    core.setFramerateLimit(0);
    events->postRender.attach(this, [this] {
        if (pass == 2) {
            now += 0.2;
        }
        return true;
    });
    run(4);
    EXPECT_EQ(steps[0], std::vector<float>{sixtieth}); // the skipped first frame
    ASSERT_EQ(steps[1].size(), 1u);
    EXPECT_LT(steps[1][0], 0.001f); // the measured time, a few clock reads
    EXPECT_EQ(steps[2], (std::vector<float>{sixtieth, sixtieth}));
    // The carried remainder, just below a step, and the little time since.
    ASSERT_EQ(steps[3].size(), 1u);
    EXPECT_NEAR(steps[3][0], sixtieth, 0.001f);
    // Without the frame limiter a pass reads the clock once.
    EXPECT_LT(reads, 20);
}

TEST_F(CoreRunTest, FixedStepsWithTheLimiterPresentEachFrameInALaterSlot) {
    core.setFramerateLimit(144);
    std::vector<long long> slots;
    events->frameEnd.attach(this, [this, &slots] {
        slots.push_back(static_cast<long long>(now / core.getFrameTime()));
        return true;
    });
    run(6);
    ASSERT_EQ(slots.size(), 6u);
    for (std::size_t i = 1; i < slots.size(); ++i) {
        EXPECT_GT(slots[i], slots[i - 1]);
    }
    for (int p = 0; p < 6; ++p) {
        for (const float step : steps[p]) {
            EXPECT_EQ(step, 1.0f / 144.0f);
        }
    }
}

TEST_F(CoreRunTest, PausedPassesNeitherSimulateNorDraw) {
    core.setFramerateLimit(0); // no limiter: a pass reads the clock once
    const int sweepBefore = vn::detail::passesSinceSweep();
    int pausedReads = 0;
    onUpdate = [this](float) {
        if (pass == 1) {
            core.setPaused(true); // from the next pass on
        }
    };
    onRead = [&] {
        if (!core.isPaused()) {
            return;
        }
        ++pausedReads;
        if (pausedReads == 1) {
            now += 10.0; // time spent paused is not simulated
        } else if (pausedReads == 3) {
            core.setPaused(false); // this pass runs again
        }
    };
    const auto start = std::chrono::steady_clock::now();
    run(4);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(pausedReads, 3);
    EXPECT_GE(elapsed, std::chrono::milliseconds(200)); // two passes of 100 ms
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3}));
    // Pass 2 is the first after the pause: one step, not the 10 s cut to three.
    EXPECT_EQ(steps[2].size(), 1u);
    // Every pass counts towards the sweep of stopped tweens, paused ones included.
    EXPECT_EQ(vn::detail::passesSinceSweep(), (sweepBefore + 6) % 4);
}

TEST_F(CoreRunTest, PausedLoopStillDeliversWindowEvents) {
    core.setFramerateLimit(0);
    int pausedReads = 0;
    std::vector<int> closedAtPausedRead;
    events->windowClose.attach(this, [&] {
        closedAtPausedRead.push_back(pausedReads);
        return true;
    });
    onUpdate = [this](float) { core.setPaused(true); };
    onRead = [&] {
        if (core.isPaused() && ++pausedReads == 2) {
            vn::test::requestClose(core.getWindow());
        }
    };
    run(10);
    // Polled in the third paused pass; the close request then ends the loop.
    EXPECT_EQ(closedAtPausedRead, std::vector<int>{2});
    EXPECT_EQ(pausedReads, 3);
    EXPECT_EQ(drawn, std::vector<int>{0});
}

TEST_F(CoreRunTest, ReplacedSceneLivesUntilTheNextPass) {
    Stage* replacement = nullptr;
    std::vector<std::string> seen;
    onUpdate = [&](float) {
        if (pass == 1 && replacement == nullptr) {
            replacement = new Stage(&core, &otherStageGone);
            core.setScene(replacement);
            seen.push_back(stageGone ? "gone" : "alive");
        } else if (pass == 2) {
            seen.push_back(stageGone ? "gone" : "alive");
        }
    };
    events->postRender.attach(this, [&] {
        if (pass == 2) {
            seen.push_back(stageGone ? "gone" : "alive");
        }
        return true;
    });
    run(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"alive", "alive", "gone"}));
    EXPECT_EQ(replacement->initializations, 1);
    EXPECT_EQ(core.getScene(), replacement);
    // The new scene's first pass advances one fixed step.
    EXPECT_EQ(steps[2], std::vector<float>{sixtieth});
    EXPECT_FALSE(otherStageGone);
}

// The audio thread touches tweens under the scene lock: every event of a pass through
// which the game touches them on the main thread fires under it, and the lock is let go
// within every pass (the frame's wait), so a thread that waits for it gets it while the
// loop runs.
TEST_F(CoreRunTest, SceneLockIsHeldWhereTheSceneIsTouchedAndFreeInEveryPass) {
    const auto takenElsewhere = [this] {
        bool taken = false;
        std::thread([&] { taken = core.getSceneLock(std::try_to_lock).owns_lock(); }).join();
        return taken;
    };
    std::map<std::string, bool> free;
    onUpdate = [&](float) { free.try_emplace("update", takenElsewhere()); };
    events->preRender.attach(this, [&] {
        free.try_emplace("pre-draw", takenElsewhere());
        return true;
    });
    events->frameEnd.attach(this, [&] {
        free.try_emplace("end of frame", takenElsewhere());
        return true;
    });
    events->postRender.attach(this, [&] {
        free.try_emplace("post-draw", takenElsewhere());
        return true;
    });

    // A thread that starts waiting in the first pass's update gets the lock before the
    // fourth pass's update.
    std::atomic<int> takenInPass = -1;
    std::thread waiter;
    const auto previousUpdate = onUpdate;
    onUpdate = [&](float step) {
        previousUpdate(step);
        if (pass == 1 && !waiter.joinable()) {
            waiter = std::thread([&] {
                const auto lock = core.getSceneLock();
                takenInPass = pass;
            });
        }
    };
    // The test's clock is read only where the loop holds no lock: a pause there lets the
    // waiting thread in, where the real clock's frame wait would.
    onRead = [&] {
        if (waiter.joinable() && takenInPass < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    run(6);
    waiter.join();

    for (const char* event : {"update", "pre-draw", "end of frame", "post-draw"}) {
        ASSERT_TRUE(free.contains(event)) << event;
        EXPECT_FALSE(free[event]) << "another thread took the scene lock during " << event;
    }
    EXPECT_GE(takenInPass, 1);
    EXPECT_LT(takenInPass, 4) << "the waiting thread got the lock only in pass "
                              << takenInPass;
}

TEST_F(CoreRunTest, SchedulerRunsBeforeTheUpdateEventInEveryStep) {
    std::vector<std::string> order;
    core.getScheduler()->schedule([&order] { order.push_back("task"); }, 0.0f, -1, "Task", &core,
                                  0.0f);
    onUpdate = [&order](float) { order.push_back("update"); };
    run(2);
    ASSERT_GE(order.size(), 4u);
    for (std::size_t i = 0; i + 1 < order.size(); i += 2) {
        EXPECT_EQ(order[i], "task");
        EXPECT_EQ(order[i + 1], "update");
    }
}

TEST_F(CoreRunTest, ExitEndsTheLoopAfterTheCurrentPass) {
    onUpdate = [this](float) {
        if (pass == 1) {
            core.exit();
        }
    };
    run(10);
    EXPECT_EQ(pass, 2);
    EXPECT_EQ(glfwGetWindowAttrib(core.getWindow(), GLFW_VISIBLE), GLFW_FALSE);
}

TEST_F(CoreRunTest, WindowAskedToCloseBeforeRunningRunsNoPass) {
    glfwSetWindowShouldClose(core.getWindow(), GLFW_TRUE);
    auto* stage = new Stage(&core, &stageGone);
    core.run(stage);
    EXPECT_EQ(stage->initializations, 1);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(drawn.empty());
}

// A close that the system requests by a signal (CloseRequest.h) is the close button's.
// Each case runs in a process of its own, since a request lasts for the rest of a
// process; an alarm ends it should the loop not end.
constexpr unsigned childLimit = 30;

class CoreRunTestDeathTest : public CoreRunTest {
protected:
    std::vector<int> closedAt;

    // In the child: a time limit, the signal handlers, and the close event noted.
    void catchCloses() {
        ::alarm(childLimit);
        vn::closeOnTerminationSignals();
        events->windowClose.attach(this, [this] {
            closedAt.push_back(pass);
            return true;
        });
    }

    // What the child saw, on its standard error, for the parent to match.
    void reportClose() {
        std::string at;
        for (const int closed : closedAt) {
            at += " " + std::to_string(closed);
        }
        std::fprintf(stderr, "closed at pass%s; %zu drawn; %zu stepped; asked to close: %d\n",
                     at.c_str(), drawn.size(), steps.size(),
                     glfwWindowShouldClose(core.getWindow()));
    }
};

TEST_F(CoreRunTestDeathTest, ASignalDuringTheLoopClosesTheWindowAfterThePass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            catchCloses();
            bool sent = false;
            onUpdate = [&](float) {
                if (pass == 2 && !std::exchange(sent, true)) {
                    vn::test::sendToThisProcess(SIGTERM);
                }
            };
            run(100);
            reportClose();
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        // Noticed at the start of the next pass, which is the last.
        "closed at pass 3; 4 drawn; 4 stepped; asked to close: 1\n");
}

TEST_F(CoreRunTestDeathTest, ASignalBeforeTheLoopEndsItBeforeItsFirstPass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            catchCloses();
            vn::test::sendToThisProcess(SIGHUP);
            run(100);
            reportClose();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "closed at pass 0; 0 drawn; 0 stepped; asked to close: 1\n");
}

TEST_F(CoreRunTestDeathTest, ASignalFromAnotherThreadReachesAPausedLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            catchCloses();
            onUpdate = [this](float) { core.setPaused(true); };
            // The first pass pauses the loop in its update; once it has drawn, every pass
            // after it is a paused one.
            std::atomic<bool> firstDrawn = false;
            events->postRender.attach(&firstDrawn, [&firstDrawn] {
                firstDrawn = true;
                return true;
            });
            std::thread sender([&firstDrawn] {
                while (!firstDrawn) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ::kill(::getpid(), SIGINT);
            });
            run(100);
            sender.join();
            reportClose();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "closed at pass 1; 1 drawn; 1 stepped; asked to close: 1\n");
}

} // namespace
