#include "tests/support/DisplaySuite.h"

#include "engine/core/Platform.h"

#include <cstdlib>
#include <filesystem>

namespace vn::test {

TemporaryFolder* DisplaySuite::folder = nullptr;
std::string DisplaySuite::name;

void DisplaySuite::startEngine(const std::string& suiteName) {
    name = suiteName;
    folder = new TemporaryFolder();
    ::setenv("XDG_DATA_HOME", folder->path().c_str(), 1);
    vn::initialize(name);
}

void DisplaySuite::stopEngine() {
    vn::deinitialize();
    delete folder;
    folder = nullptr;
}

void DisplaySuite::TearDown() {
    const LeakCheckPause pause;
    core.reset();
}

void DisplaySuite::openWindowedCore(const std::string& title, Vector2<int> windowSize) {
    core = std::make_unique<Core>();
    core->initializeWindow(title, false, 0, windowSize, false);
    core->initialize("/" + name, 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f, 10.0f,
                     10000.0f);
    core->setFramerateLimit(0);
}

Screenshot DisplaySuite::drawScreenshot() {
    const std::string path = folder->file("shot.png");
    std::filesystem::remove(path);
    core->saveScreenshot(path);
    {
        const LeakCheckPause pause;
        core->redraw();
    }
    Screenshot shot = readScreenshot(path);
    EXPECT_TRUE(shot.loaded()) << "no screenshot at " << path;
    return shot;
}

} // namespace vn::test
