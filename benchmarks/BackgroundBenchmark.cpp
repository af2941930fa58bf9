// One frame of the shared background at 1920 x 1080 on the GPU layer (OpenGL): the backdrop
// scene with its bake done, clouds drifting, shadow layer and picture turning and
// breathing, corners and pointer, colour graded and sharpened onto the screen. Per frame:
// one simulation step (tweens and the update event) and the core's redraw; reported as wall
// clock and CPU time of the drawing thread, with the renderer's batches (one draw call each,
// the post pass not counted: the game's gamma of 1 and no noise leave it off). Uses the
// real archive the build packs; run under xvfb-run:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
//     build/benchmarks/benchmarks/BackgroundBenchmark
//
// Measured on Mesa's llvmpipe (software OpenGL under Xvfb, 8 shared cores, load ~35):
// drawing-thread CPU 2.5 ms per frame, 10 batches (draw calls), 13 requests; wall clock
// 236-270 ms, nearly all of it the software rasteriser filling the full-size and half-size
// targets on a busy machine, so only the CPU time and the draw calls say anything here.

#include "benchmarks/support/GameBenchmark.h"
#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Backdrop.h"
#include "game/shell/assets/LoadAssets.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void backgroundFrame(benchmark::State& state) {
    vn::initialize("Glimmerfall");
    {
        GameData data;
        data.controls = Controls::Mouse;
        data.returnTo = "";
        data.cursorPosition = {1000, 600};
        std::unique_ptr<vn::Core> core = openGameWindow(data, "Background benchmark");
        loadAssets(core.get(), true, copyGameAssets("GlimmerfallBackgroundBenchmark"));
        core->setScene(new scenes::Backdrop(core.get()));
        core->skipFrames = 0;

        const auto frame = [&] {
            core->getTweener()->tick(1.0f / 60.0f);
            core->getEventDispatcher()->update.dispatch(1.0f / 60.0f);
            core->redraw();
            core->getEventDispatcher()->postRender.dispatch();
        };
        // The bake and a few frames more.
        for (int i = 0; i < 10; ++i) {
            frame();
        }
        for (auto _ : state) {
            frame();
        }
        state.counters["batches"] = static_cast<double>(core->getRenderer()->getBatchCount());
        state.counters["requests"] = static_cast<double>(core->getRenderer()->getRequestCount());

        core->setScene(nullptr);
        data.releaseRenderTargets();
        core.reset();
    }
    vn::deinitialize();
}

BENCHMARK(backgroundFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
