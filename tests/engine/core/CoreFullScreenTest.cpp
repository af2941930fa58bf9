// The core's side of native full screen, on a real window with fake native calls.
#include "engine/core/Core.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/detail/Callbacks.h"
#include "engine/core/detail/Clock.h"
#include "engine/core/detail/NativeWindow.h"
#include "engine/scene/Scene.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Set up before the first test of this file and torn down after the last.
testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("CoreFullScreenTest"));

// Records the name of each native window call in a shared log in place of the platform call.
class FakeNativeWindow : public vn::detail::NativeWindow {
public:
    explicit FakeNativeWindow(std::vector<std::string>& log) : log(log) {}
    void connectNotifications(GLFWwindow*) override { log.push_back("connect"); }
    void initializeNativeWindow(GLFWwindow*, bool fullScreen) override {
        log.push_back(fullScreen ? "setup full" : "setup windowed");
    }
    void applyFullScreenPresentation(GLFWwindow*) override { log.push_back("apply"); }
    void hideDockAndMenuBar() override { log.push_back("hide"); }
    void toggleFullScreen(GLFWwindow*) override { log.push_back("toggle"); }

private:
    std::vector<std::string>& log;
};

// Cores whose windows get fake native calls, on an engine clock that every read
// advances a little (so that the frame limiter moves on) and every pass by passTime.
class CoreFullScreenTest : public testing::Test {
protected:
    // Every core made during the test gets a FakeNativeWindow. Every clock read adds 0.1 ms, so
    // loops that wait on time keep moving.
    CoreFullScreenTest() {
        vn::detail::replaceNativeWindow(
            [this] { return std::make_unique<FakeNativeWindow>(log); });
        // Returns the advanced time: starting at 100.0, the first read gives 100.0001.
        vn::detail::setClock([this] { return now += 0.0001; });
    }
    ~CoreFullScreenTest() override {
        // Clears both hooks, so that later tests no longer call into this fixture once it is gone.
        vn::detail::setClock(nullptr);
        vn::detail::replaceNativeWindow(nullptr);
    }

    void open(bool fullScreen) {
        core.initializeWindow("CoreFullScreenTest", fullScreen, 0, {320, 200}, false);
        core.initialize("/CoreFullScreenTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                        10.0f, 10000.0f);
        // After each render pass the clock jumps by passTime, and afterPass receives the index of
        // the pass just finished, counting from 0. The core exits once the requested number of
        // passes is done.
        core.getEventDispatcher()->postRender.attach(this, [this] {
            now += passTime;
            if (afterPass) {
                afterPass(pass);
            }
            if (++pass == passes) {
                core.exit();
            }
            return true;
        });
    }

    // Blocks until the listener above calls exit.
    void run(int count) {
        passes = count;
        core.run(new vn::Scene(&core));
    }

    // The number of full-screen toggle requests made so far.
    [[nodiscard]] long toggles() const { return std::count(log.begin(), log.end(), "toggle"); }

    std::vector<std::string> log;
    double now = 100.0;
    double passTime = 0.6;
    int pass = 0;
    int passes = 0;
    // Optional hook, called with the index of the finished pass.
    std::function<void(int)> afterPass;
    // Declared after log, so it is destroyed first and the log outlives any fake window made for
    // it.
    vn::Core core;
};

TEST_F(CoreFullScreenTest, FullScreenWindowIsAnOrdinaryWindowOfTheMonitorsSize) {
    open(true);
    GLFWwindow* window = core.getWindow();
    ASSERT_NE(window, nullptr);
    // Full screen uses no GLFW monitor; the window takes the size of the primary monitor's video
    // mode.
    EXPECT_EQ(glfwGetWindowMonitor(window), nullptr);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    EXPECT_EQ(width, mode->width);
    EXPECT_EQ(height, mode->height);
    EXPECT_TRUE(core.isFullScreen());
    // Opening in full screen connects the notifications, sets the window up for full screen and
    // requests one toggle. The core reports full screen as active but not yet applied.
    EXPECT_EQ(log, (std::vector<std::string>{"connect", "setup full", "toggle"}));
    EXPECT_TRUE(core.isFullScreenActive());
    EXPECT_FALSE(core.isFullScreenApplied());
}

TEST_F(CoreFullScreenTest, MainLoopRepeatsTheRequestUntilTheWindowIsInFullScreen) {
    open(true);
    afterPass = [this](int done) {
        // The entered notification arrives after pass 4, and after that no further requests are
        // made.
        if (done == 4) {
            vn::callbacks::fullScreenEntered(core.getWindow());
        }
    };
    // Passes begin about 0.6 s apart: requests at the start and in passes 2 and 4, none
    // once the window has entered.
    run(9);
    EXPECT_EQ(toggles(), 3);
    // Entering full screen applies the presentation exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "apply"), 1);
    EXPECT_TRUE(core.isFullScreenActive());

    // Covering a full-screen window hides the dock and menu bar. Leaving full screen sets the
    // window up for full screen again and clears the applied state.
    vn::callbacks::occlusion(core.getWindow(), 1);
    EXPECT_EQ(log.back(), "hide");
    vn::callbacks::fullScreenExited(core.getWindow());
    EXPECT_EQ(log.back(), "setup full");
    EXPECT_FALSE(core.isFullScreenApplied());
}

TEST_F(CoreFullScreenTest, WindowedCoreNeverRequestsFullScreen) {
    open(false);
    run(4);
    // On a windowed core, neither notification leads to any native call.
    vn::callbacks::fullScreenExited(core.getWindow());
    vn::callbacks::occlusion(core.getWindow(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"connect", "setup windowed"}));
    EXPECT_FALSE(core.isFullScreenActive());
}

TEST_F(CoreFullScreenTest, ReplacedWindowLeavesNoListenerBehind) {
    open(true);
    // Opening a second window removes the first window's entered listener and clears the active
    // state, so the entered notification applies nothing.
    core.initializeWindow("CoreFullScreenTest", true, 0, {320, 200}, false);
    EXPECT_EQ(core.getEventDispatcher()->fullScreenEntered.getListenerCount(), 0u);
    EXPECT_FALSE(core.isFullScreenActive());
    vn::callbacks::fullScreenEntered(core.getWindow());
    EXPECT_EQ(std::count(log.begin(), log.end(), "apply"), 0);
}

} // namespace
