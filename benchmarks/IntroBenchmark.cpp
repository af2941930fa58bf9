// The intro's frames at 1920 x 1080 on the GPU layer (OpenGL), at the moments where it has
// the most to do, through its whole render chain (the particles, logo and scenery into the
// scene target, the chromatic aberration, sharpening; the lights target in the second
// half):
//
//   Flight     31 s  every particle of the logo flying off, each on its own tween
//   Zoom       41 s  the particles rushing past the viewer on the five zoom layers
//   Gathering  56 s  the picture's particles flying to their points behind the scenery
//   PhaseZero  66 s  the attractor: capture, orbits, deaths and the emitter at 750 a second
//   PhaseOne   74 s  the ring burst expanding, the saturation circle following it
//
// Per frame: one 1/60 s simulation step (scheduler, tweens, the update event with the
// intro's particle step) and the core's redraw; reported as wall clock and CPU time of the
// main thread. The intro is fast-forwarded to the moment in steps of 0.1 s without drawing.
// Uses the real archive the build packs; run under xvfb-run:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"
//     build/benchmarks/benchmarks/IntroBenchmark
//
// Figures (benchmarks preset, Xvfb with llvmpipe on an 8-core machine under a load of about
// 8 from other builds; the content's "Logo" set of 6999 points; ms per frame, wall clock /
// CPU time of the main thread; the game scene's outro, GameOutroBenchmark, measured beside
// it: 94.7 / 4.58):
//   Flight     77.2 / 4.91   7006 requests
//   Zoom       70.9 / 3.20   3794 requests
//   Gathering   108 / 3.53   4015 requests
//   PhaseZero   107 / 5.49   3868 orbiting, 2044 requests
//   PhaseOne    107 / 5.50   5508 orbiting, 4364 requests   (the busiest)
// The main thread's own work stays near 5.5 ms; the wall clock is the software renderer
// drawing the full-screen passes (scene target, aberration, sharpening, lights).

#include "benchmarks/support/GameBenchmark.h"
#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/assets/LoadAssets.h"
#include "game/story/Intro.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void introFrame(benchmark::State& state) {
    const auto moment = static_cast<float>(state.range(0));
    vn::initialize("Glimmerfall");
    {
        GameData data;
        data.controls = Controls::Keyboard;
        data.returnTo = "";
        std::unique_ptr<vn::Core> core = openGameWindow(data, "Intro benchmark");
        data.texts.load(&data, 0);
        loadAssets(core.get(), true, copyGameAssets("GlimmerfallIntroBenchmark"));
        data.stats.reset(true);
        auto* intro = new scenes::Intro(core.get());
        core->setScene(intro);
        core->skipFrames = 0;

        for (float time = 0.0f; time < moment; time += 0.1f) {
            simulateStep(core.get(), 0.1f);
            vn::deleteRemovedTweens();
        }
        for (int i = 0; i < 10; ++i) {
            drawFrame(core.get());
        }
        for (auto _ : state) {
            drawFrame(core.get());
        }
        state.counters["particles"] = static_cast<double>(intro->particleCount);
        state.counters["orbiting"] = static_cast<double>(intro->orbiting.size());
        state.counters["requests"] = static_cast<double>(core->getRenderer()->getRequestCount());

        core->setScene(nullptr);
        data.releaseRenderTargets();
        core.reset();
    }
    vn::deinitialize();
}

BENCHMARK(introFrame)
    ->ArgName("seconds")
    ->Arg(31)
    ->Arg(41)
    ->Arg(56)
    ->Arg(66)
    ->Arg(74)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

} // namespace

BENCHMARK_MAIN();
