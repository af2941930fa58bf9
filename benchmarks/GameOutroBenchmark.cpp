// The game scene's busiest frame at 1920 x 1080 on the GPU layer (OpenGL): the outro of a
// solved board, its 3000 screen orbs gathering into the level picture's outline while the
// picture and the level's lights breathe, through the whole render chain (light target,
// background passes, scene target, grading, sharpening). Per frame: one simulation step
// (scheduler, tweens, the update event with the scene's orb step) and the core's redraw;
// reported as wall clock and CPU time of the main thread. Uses the real archive the build
// packs; run under xvfb-run:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
//     build/benchmarks/benchmarks/GameOutroBenchmark
//
// Figures are in the closing note of the game scene's presentation work.

#include "benchmarks/support/GameBenchmark.h"
#include "engine/vn.h"
#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"
#include "game/shell/assets/LoadAssets.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void outroFrame(benchmark::State& state) {
    vn::initialize("Glimmerfall");
    {
        GameData data;
        data.controls = Controls::Keyboard;
        data.returnTo = "";
        std::unique_ptr<vn::Core> core = openGameWindow(data, "Outro benchmark");
        data.texts.load(&data, 0);
        loadAssets(core.get(), true, copyGameAssets("GlimmerfallOutroBenchmark"));
        data.stats.reset(true);
        data.stats.tooltips = {true, true, true, true};
        data.stats.last = 2;
        data.failures = 1; // a retry: the board is in place at once
        auto* game = new scenes::Game(false, 2, core.get());
        core->setScene(game);
        core->skipFrames = 0;

        for (int i = 0; i < 30; ++i) {
            drawFrame(core.get());
        }
        // Solved: the board dissolves at 1.25 s, the orbs gather from 2.5 s on.
        game->end(true, false, true);
        for (int i = 0; i < 150; ++i) {
            drawFrame(core.get());
        }
        for (auto _ : state) {
            drawFrame(core.get());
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
