#pragma once

#include "engine/core/Core.h"
#include "engine/core/Vector.h"
#include "tests/support/LeakCheckPause.h"
#include "tests/support/Pixels.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vn::test {

// A test suite that starts the engine once under a name it gives, with the user's data
// folder (XDG_DATA_HOME) in a temporary folder that lasts as long as the suite: the engine
// chooses its writable folder once per process. Its tests may each open a core with a hidden
// window and read back what it draws. A suite calls startEngine from its SetUpTestSuite and
// stopEngine from its TearDownTestSuite.
class DisplaySuite : public testing::Test {
protected:
    static void startEngine(const std::string& name);
    static void stopEngine();

    // Destroys the test's core, when it opened one.
    void TearDown() override;

    // Opens `core`: a hidden window of windowSize, the core initialised as the game does
    // (its writable folder "/" + the name given to startEngine, the logical resolution
    // clamped to 16:10 .. 16:9, no frame limit), showing a new scene of type SceneType from
    // the next frame on. The scene belongs to the core.
    template <class SceneType>
    SceneType* openCore(const std::string& title, Vector2<int> windowSize) {
        const LeakCheckPause pause;
        openWindowedCore(title, windowSize);
        auto* scene = new SceneType(core.get());
        core->setScene(scene);
        core->skipFrames = 0; // setScene skips a frame
        return scene;
    }

    // Asks the core for a screenshot, draws the next frame and reads the screenshot back.
    [[nodiscard]] Screenshot drawScreenshot();

    static TemporaryFolder* folder; // the data folder; null outside the suite
    std::unique_ptr<Core> core;

private:
    void openWindowedCore(const std::string& title, Vector2<int> windowSize);

    static std::string name;
};

} // namespace vn::test
