// Error boxes raised on other threads: the main thread shows them, and a fatal one ends
// the process there (a loader thread that ended the process itself while the main thread
// drew crashed on the way out).
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Platform.h"
#include "engine/scene/Scene.h"
#include "platform/linux/MessageBox.h"
#include "tests/support/WindowingSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("WorkerErrorTest"));

// A core with a hidden window, registered as the process's core; the box presenter says
// on which thread each box comes up.
class WorkerErrorTest : public testing::Test {
protected:
    WorkerErrorTest() {
        previous = platform::linux::setBoxPresenter(
            [this](platform::linux::BoxIcon, const std::string&, const std::string& message) {
                const bool main = std::this_thread::get_id() == mainThread;
                std::cerr << "box on the " << (main ? "main" : "other") << " thread: " << message
                          << std::endl;
                if (main) {
                    shownOnMain = message;
                }
            });
        vn::setCore(&core);
        core.initializeWindow("Game", false, 0, {320, 200}, false);
        core.initialize("/WorkerErrorTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                        10.0f, 10000.0f);
    }
    ~WorkerErrorTest() override {
        vn::setCore(nullptr);
        platform::linux::setBoxPresenter(previous);
    }

    platform::linux::BoxPresenter previous;
    std::thread::id mainThread = std::this_thread::get_id();
    std::string shownOnMain;
    vn::Core core;
};

TEST_F(WorkerErrorTest, FatalErrorOfALoaderThreadEndsTheProcessFromTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A sheet texture that cannot be decoded, deferred as a loader thread loads it.
            std::thread loader([] {
                const std::string broken = "not an image";
                vn::Texture texture;
                texture.load("@Textures/Broken.ktx", {broken.data(), unsigned(broken.size())}, true,
                             true);
                std::cerr << "the loader went on" << std::endl;
                std::_Exit(3);
            });
            loader.detach();
            core.run(new vn::Scene(&core)); // ended by the box, never by the window
            std::_Exit(4);
        },
        testing::ExitedWithCode(255),
        "Error   \\| Asset Manager \\| Game assets are corrupt.*\n"
        "box on the main thread: Game assets are corrupt. Please validate the game files.");
}

TEST_F(WorkerErrorTest, OtherBoxesOfAWorkerComeUpOnTheMainThreadAndTheWorkerGoesOn) {
    std::atomic<int> returned{0};
    std::thread worker([&] {
        vn::showError("Audio", "The sound could not start.", false, nullptr);
        ++returned;
        vn::showMessage("Audio", "Sound is off.");
        ++returned;
    });
    worker.join();
    EXPECT_EQ(returned, 2);
    EXPECT_EQ(shownOnMain, "");

    int passes = 0;
    core.getEventDispatcher()->postRender.attach(this, [&] {
        if (++passes == 2) {
            core.exit();
        }
        return true;
    });
    core.run(new vn::Scene(&core));
    EXPECT_EQ(shownOnMain, "Sound is off.");
}

} // namespace
