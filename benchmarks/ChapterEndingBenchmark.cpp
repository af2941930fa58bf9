// The chapter ending at 1920 x 1080 on the GPU layer (OpenGL), through the game scene's
// whole render chain with its ten thousand particles, at the moments where it has the
// most to do, and the point-set worker's time to build a chapter's shapes:
//
//   endingFrame/0   the first shape forming (every particle on its move, the lights in)
//   endingFrame/1   the tenth step (a cross-fade, moves, the light pair swapped)
//   endingFrame/2   the zoom-out of chapter 0 (fifty zoom nodes, the particles' scales)
//   shapesBuilt/c   every shape of chapter c: ten on the calling thread, the rest on the
//                   worker, until the last is ready
//
// Per frame: one 1/60 s simulation step (scheduler, tweens, the update event) and the
// core's redraw; reported as wall clock and CPU time of the main thread. The ending is
// fast-forwarded to the moment in steps of 0.1 s without drawing. Uses the real archive
// the build packs; run under xvfb-run:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
//     build/benchmarks/benchmarks/ChapterEndingBenchmark
//
// Figures (benchmarks preset, Xvfb with llvmpipe on an 8-core machine, load about 3; ms,
// wall clock / CPU time of the main thread; about 3,100 of the particles are lit, one per
// point of the shape shown):
//   endingFrame/0    77.3 / 5.84   3096 requests
//   endingFrame/1    74.2 / 5.58   3097 requests
//   endingFrame/2    90.5 / 5.84   3098 requests   (the busiest)
//   shapesBuilt/0     9.9 / 4.8    59,941 points in 20 shapes
//   shapesBuilt/4    14.1 / 5.9    84,919 points in 27 shapes
// The main thread's own work stays under 6 ms of the 16.7 ms frame; the wall clock is the
// software renderer drawing the full-screen passes. The worker has every shape long before
// the first of its shapes is shown (over a minute after the ending starts).

#include "benchmarks/support/GameBenchmark.h"
#include "engine/vn.h"
#include "game/app/GameScenes.h"
#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"
#include "game/shell/assets/LoadAssets.h"
#include "game/story/Outro.h"
#include "game/story/OutroStepMath.h"
#include "game/story/OutroTimeline.h"
#include "game/story/PointSetStore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Seconds from the ending's start to each measured moment of chapter 0.
float moment(const GameData& data, int which) {
    const OutroTimeline timeline = makeOutroTimeline(data.texts, 0, outroSetCount(0));
    const float firstStep = 0.375f + timeline.reveal + 6.0f + 3.25f;
    switch (which) {
    case 0:
        return firstStep + 0.3f;
    case 1:
        return firstStep + 9.0f * 2.75f + 0.3f;
    default:
        return firstStep + 19.0f * 2.75f + 3.0f;
    }
}

void endingFrame(benchmark::State& state) {
    vn::initialize("Glimmerfall");
    installGameScenes();
    {
        GameData data;
        data.controls = Controls::Keyboard;
        data.returnTo = "";
        std::unique_ptr<vn::Core> core = openGameWindow(data, "Ending benchmark");
        data.texts.load(&data, 0);
        loadAssets(core.get(), true, copyGameAssets("GlimmerfallEndingBenchmark"));
        data.stats.reset(true);
        data.stats.tooltips = {true, true, true, true};
        data.stats.last = 20;
        data.failures = 1; // a retry: the board is in place at once
        auto* game = new scenes::Game(false, 20, core.get());
        core->setScene(game);
        core->skipFrames = 0;

        for (int i = 0; i < 30; ++i) {
            drawFrame(core.get());
        }
        game->playOutro(0);
        const float until = moment(data, static_cast<int>(state.range(0)));
        for (float time = 0.0f; time < until; time += 0.1f) {
            simulateStep(core.get(), 0.1f);
            vn::deleteRemovedTweens();
        }
        for (int i = 0; i < 10; ++i) {
            drawFrame(core.get());
        }
        for (auto _ : state) {
            drawFrame(core.get());
        }
        state.counters["requests"] = static_cast<double>(core->getRenderer()->getRequestCount());

        core->setScene(nullptr);
        data.releaseRenderTargets();
        core.reset();
    }
    vn::deinitialize();
}

void shapesBuilt(benchmark::State& state) {
    const auto chapter = static_cast<int>(state.range(0));
    vn::initialize("Glimmerfall");
    {
        GameData data;
        std::unique_ptr<vn::Core> core = openGameWindow(data, "Shapes benchmark");
        data.texts.load(&data, 0);
        loadAssets(core.get(), true, copyGameAssets("GlimmerfallShapesBenchmark"));
        std::size_t points = 0;
        for (auto _ : state) {
            PointSetStore store;
            store.start(core.get(), chapter, vn::getGenerator(), 1u);
            points = 0;
            for (int k = static_cast<int>(store.pointSets.size()) - 1; k >= 0; --k) {
                if (const PointSet* set = store.waitFor(k)) {
                    points += set->points.size();
                }
            }
        }
        state.counters["points"] = static_cast<double>(points);
        data.releaseRenderTargets();
        core.reset();
    }
    vn::deinitialize();
}

BENCHMARK(endingFrame)
    ->ArgName("moment")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK(shapesBuilt)
    ->ArgName("chapter")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
