/*
 * Helpers that let a benchmark run the game by hand. copyGameAssets builds a temporary asset
 * folder. openGameWindow creates a core bound to a GameData. simulateStep and drawFrame advance
 * that core the way a main loop would. drawFrame always simulates a fixed 1/60 s, so the game
 * clock advances by the same amount per frame however long the frame really took.
 */
#include "benchmarks/support/GameBenchmark.h"

#include "game/shell/ArchiveCrc32.h"
#include "game/shell/GameData.h"

#include <filesystem>
#include <fstream>

AssetFiles copyGameAssets(const char* folderName) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder);
    // Overwriting lets a later run reuse the same temporary folder without failing on the existing
    // copy.
    std::filesystem::copy_file(GLIMMERFALL_ASSETS_DIR "/Assets.1.dat.1", folder / "Assets.1.dat.1",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "Assets.2.dat") << "bank";
    std::ofstream(folder / "Assets.3.dat") << "bank";
    // The trailing slash lets the loader append the file names directly to the folder string.
    return {folder.string() + "/", archiveCrc32};
}

std::unique_ptr<vn::Core> openGameWindow(GameData& data, const char* title) {
    auto core = std::make_unique<vn::Core>();
    core->setUserData(&data);
    core->initializeWindow(title, false, 0, {1920, 1080}, false);
    core->initialize("/GlimmerfallBenchmark", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                     10.0f, 10000.0f);
    core->setFramerateLimit(0);
    return core;
}

void simulateStep(vn::Core* core, float step) {
    // Scheduler first, then tweens, then the update event, so update listeners see the state after
    // this step's timers and tweens.
    core->getScheduler()->tick(step);
    core->getTweener()->tick(step);
    core->getEventDispatcher()->update.dispatch(step);
}

void drawFrame(vn::Core* core) {
    simulateStep(core, 1.0f / 60.0f);
    core->redraw();
    core->getEventDispatcher()->postRender.dispatch();
}
