/*
 * Runs the real program's passes for a benchmark. The program's data goes to a fresh temporary
 * XDG_DATA_HOME that is deleted afterwards, and GameData is set to a windowed keyboard run.
 * runPasses then asks the setup's factory for a first scene. Before returning the splash scene or
 * the menu, the factory attaches the benchmark's update and frameDrawn hooks to that core.
 * residentKib, threadCpuSeconds and pressSelect are measuring and input helpers for the hooks to
 * call.
 */
#include "benchmarks/support/SceneRun.h"

#include "benchmarks/support/GameBenchmark.h"
#include "game/app/FirstScene.h"
#include "game/app/GameScenes.h"
#include "game/menus/menu/Menu.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Program.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

void runScenes(GameData& data, const SceneRunOptions& options) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / (options.folderName + "Data");
    // Cleared first so nothing saved by an earlier run carries over; the folder is removed again
    // once the passes end.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The engine starts only after the data folder variable is set.
    vn::initialize("Glimmerfall");
    installGameScenes();
    data.texts.load(&data, 0);
    data.controls = Controls::Keyboard;
    data.config.video.fullscreen = false;
    data.config.video.x = options.size.x;
    data.config.video.y = options.size.y;
    data.config.video.minimize = false;
    data.config.video.noise = false;
    data.config.video.vsync = false;
    // No frame limit: the limiter busy-waits on the main thread, which would count as its
    // work; without it every pass simulates the time its frame took.
    data.config.video.framerate = 0;
    data.returnTo = options.logos ? "Start" : "";

    int listener = 0; // the key the run's listeners are attached under
    const ProgramSetup setup{
        copyGameAssets(options.folderName.c_str()),
        [&options, &listener](vn::Core* core, bool firstPass) {
            core->getEventDispatcher()->update.attach(&listener, [&options, core](float step) {
                // Reapplied at every step before the benchmark's hook, so the chosen scale holds
                // even if the game changes it meanwhile.
                core->setTimeScale(options.timeScale);
                if (options.update) {
                    options.update(core, step);
                }
                return true;
            });
            core->getEventDispatcher()->postRender.attach(&listener, [&options, core]() {
                if (options.frameDrawn) {
                    options.frameDrawn(core);
                }
                return true;
            });
            if (options.logos) {
                return makeFirstScene(core, firstPass);
            }
            // Without logos the menu is built directly and firstPass is not used.
            return static_cast<vn::Scene*>(new scenes::Menu(core));
        }};
    runPasses(data, setup);
    vn::deinitialize();
    std::filesystem::remove_all(home);
}

long residentKib() {
    long size = 0;
    long resident = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &size, &resident) != 2) {
            // On a short read the result is forced to 0, as it already is when the file cannot be
            // opened, so any failure yields 0.
            resident = 0;
        }
        std::fclose(file);
    }
    // statm counts pages. With 4096-byte pages the factor is 4, so 1000 resident pages give 4000
    // KiB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Example: 2 s and 500000000 ns give 2.5 seconds.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void pressSelect(vn::Core* core) {
    auto* select = core->getEventDispatcher()->get<bool>("Select");
    // A press then a release, so handlers that act on either edge both fire.
    select->dispatch(true);
    select->dispatch(false);
}
