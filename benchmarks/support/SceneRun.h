#pragma once

#include "engine/vn.h"

#include <functional>
#include <string>

class GameData;

// The game's restart loop driven from inside its main loop, for the benchmarks that run
// the real program: a window of the given size under the display server, the packed
// archive (two stand-in sound banks: the game is silent), the shell's input handlers and
// its first scene, or the menu. The benchmark steers the run from the update event and
// ends it with vn::Core::exit.
struct SceneRunOptions {
    vn::Vector2<int> size{1920, 1080};
    // Game seconds per second of frame time (1: normal speed).
    float timeScale = 1.0f;
    // Open with the splash logos (as a first start does) or straight on the menu.
    bool logos = true;
    std::string folderName = "GlimmerfallSceneRun";
    // Runs inside every simulation step, after the scene's own update.
    std::function<void(vn::Core* core, float step)> update;
    // Runs after every drawn frame.
    std::function<void(vn::Core* core)> frameDrawn;
};

// Starts the engine with a data folder of its own (XDG_DATA_HOME in a temporary folder),
// loads the English texts, runs the passes, and stops the engine. Main thread.
void runScenes(GameData& data, const SceneRunOptions& options);

// Resident memory of this process in KiB (/proc/self/statm).
[[nodiscard]] long residentKib();

// CPU time the calling thread has used, in seconds (CLOCK_THREAD_CPUTIME_ID).
[[nodiscard]] double threadCpuSeconds();

// Presses and releases "Select" as the input handlers report it.
void pressSelect(vn::Core* core);
