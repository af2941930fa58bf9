// The game scene's busiest frame at 1920 x 1080 on the GPU layer (OpenGL): the outro of a
// solved board, its 3000 screen orbs gathering into the level picture's outline while the
// picture and the level's lights breathe, through the whole render chain (light target,
// background passes, scene target, grading, sharpening). Per frame: one simulation step
// (scheduler, tweens, the update event with the scene's orb step) and the core's redraw;
// reported as wall clock and CPU time of the main thread. Uses the real archive the build
// packs; run under xvfb-run:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/benchmarks/benchmarks/GameOutroBenchmark
//
// Figures are in the closing note of the game scene's presentation work.

#include "engine/vn.h"
#include "game/puzzle/Game.h"
#include "game/shell/ArchiveCrc32.h"
#include "game/shell/GameData.h"
#include "game/shell/assets/LoadAssets.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The packed archive beside two stand-in sound banks in a folder of its own.
AssetFiles assetFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "GlimmerfallOutroBenchmark";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(GLIMMERFALL_ASSETS_DIR "/Assets.1.dat.1", folder / "Assets.1.dat.1",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "Assets.2.dat") << "bank";
    std::ofstream(folder / "Assets.3.dat") << "bank";
    return {folder.string() + "/", archiveCrc32};
}

void outroFrame(benchmark::State& state) {
    vn::initialize("Glimmerfall");
    {
        GameData data;
        data.controls = Controls::Keyboard;
        data.returnTo = "";
        auto core = std::make_unique<vn::Core>();
        core->setUserData(&data);
        core->initializeWindow("Outro benchmark", false, 0, {1920, 1080}, false);
        core->initialize("/GlimmerfallBenchmark", 1.6f, 1.7777778f, false, false, false, -1.0f,
                         1.0f, 10.0f, 10000.0f);
        core->setFramerateLimit(0);
        data.texts.load(&data, 0);
        loadAssets(core.get(), true, assetFolder());
        data.stats.reset(true);
        data.stats.tooltips = {true, true, true, true};
        data.stats.last = 2;
        data.failures = 1; // a retry: the board is in place at once
        auto* game = new scenes::Game(false, 2, core.get());
        core->setScene(game);
        core->skipFrames = 0;

        const auto frame = [&] {
            core->getScheduler()->tick(1.0f / 60.0f);
            core->getTweener()->tick(1.0f / 60.0f);
            core->getEventDispatcher()->update.dispatch(1.0f / 60.0f);
            core->redraw();
            core->getEventDispatcher()->postRender.dispatch();
        };
        for (int i = 0; i < 30; ++i) {
            frame();
        }
        // Solved: the board dissolves at 1.25 s, the orbs gather from 2.5 s on.
        game->end(true, false, true);
        for (int i = 0; i < 150; ++i) {
            frame();
        }
        for (auto _ : state) {
            frame();
        }
        state.counters["screenOrbs"] = static_cast<double>(game->swarm.screenOrbs.size());
        state.counters["requests"] = static_cast<double>(core->getRenderer()->getRequestCount());

        core->setScene(nullptr);
        data.releaseRenderTargets();
        core.reset();
    }
    vn::deinitialize();
}

// One second of the gathering, its busiest part.
BENCHMARK(outroFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

BENCHMARK_MAIN();
