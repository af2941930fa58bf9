// What the renderer costs per frame on top of the GPU layer: 10,000 sprites' worth of
// requests (one quad each, premultiplied, the default program, post-processing on as the game
// always runs), in 1, 16 or 512 batches, drawn through the core's redraw. "Refill" refills the
// request lists from the scene, rebuilds the batches and uploads every vertex each frame;
// "Steady" is a frame where nothing changed (no refill, no vertex change: the last upload is
// drawn again). Needs an X display for the OpenGL runs:
//     xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/benchmarks/benchmarks/RendererBenchmark
// GpuSubmitBenchmark has the bare OpenGL loop over the same 1280 x 720 window to compare with.
//
// Figures of the first run (Release, 8 x 2.1 GHz, shared machine, Mesa 22.3.6 llvmpipe under
// Xvfb, mean of 3; time per frame, wall clock / CPU of the calling thread):
//     Null backend, refill      1: 164 us    16: 190 us    512: 329 us
//     Null backend, steady      1: 2.2 us    16: 8.3 us    512: 171 us
//     OpenGL, refill            1: 10.4 / 3.9 ms   16: 10.9 / 4.1 ms   512: 13.5 / 6.3 ms
//     OpenGL, steady            1: 10.7 / 4.2 ms   16: 10.4 / 3.9 ms   512: 13.7 / 6.4 ms
//     OpenGL, no post pass      steady 6.7 / 3.3 ms   refill 7.4 / 4.0 ms   (1 batch)
//     GpuSubmitBenchmark, same run: bare OpenGL 6.6 / 4.2 ms; layer 1 batch 6.7 / 4.1 ms
// Without the post pass the renderer's steady frame is the bare loop's; a refill adds about
// 0.7 ms (the request walk, the batching and the copy of 40,000 vertices). The full-window
// post pass (a sample, pow and sin per pixel) costs about 3.7 ms on the software rasterizer.

#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"
#include "tests/support/RequestScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int Sprites = 10000;

// A core drawing the sprites, on a hidden window (OpenGL) or headless (the null backend).
struct Stage {
    Stage(bool window, int batches, bool postProcessing) {
        core = std::make_unique<vn::Core>();
        if (window) {
            core->initializeWindow("Renderer benchmark", false, 0, {Width, Height}, false);
            core->initialize("/GlimmerfallBenchmark", 1.6f, 1.7777778f, false, false, false, -1.0f,
                             1.0f, 10.0f, 10000.0f);
        } else {
            core->initializeHeadless({Width, Height}, {Width, Height});
        }
        core->setFramerateLimit(0);
        vn::Renderer* renderer = core->getRenderer();
        renderer->setGamma(postProcessing ? 1.0f : 2.2f);
        scene = new vn::test::RequestScene(core.get());
        for (int i = 0; i < batches; ++i) {
            auto& texture = textures.emplace_back(std::make_unique<vn::Texture>());
            texture->create({8, 8}, vn::Texture::Format::RGBA8);
        }
        // Runs of requests with one texture each: one batch a run.
        for (int sprite = 0; sprite < Sprites; ++sprite) {
            vn::Renderer::State state(renderer);
            state.program = renderer->getDefaultProgram();
            state.blendMode = &vn::BlendMode::Premultiplied;
            state.projection = vn::Projection::Orthographic;
            state.textures[0] =
                textures[static_cast<std::size_t>(sprite * batches / Sprites)].get();
            const float x = static_cast<float>(sprite % 128) * 10.0f;
            const float y = static_cast<float>(sprite / 128) * 9.0f;
            scene->add(state, {{x, y, 8.0f, 8.0f}}, vn::Color(64, 32, 16, 128));
        }
        core->setScene(scene);
        core->skipFrames = 0;
    }
    ~Stage() {
        textures.clear();
        core.reset();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    std::vector<std::unique_ptr<vn::Texture>> textures;
    std::unique_ptr<vn::Core> core;
    vn::test::RequestScene* scene = nullptr; // owned by the core
};

void frames(benchmark::State& state, bool window, bool refill, bool postProcessing = true) {
    const auto batches = static_cast<int>(state.range(0));
    Stage stage(window, batches, postProcessing);
    if (window && stage.core->getWindow() == nullptr) {
        state.SkipWithError("no OpenGL 3.3 window (run under xvfb-run)");
        return;
    }
    stage.core->refillRequests();
    stage.core->redraw();
    for (auto _ : state) {
        if (refill) {
            stage.core->refillRequests();
        }
        stage.core->redraw();
    }
    state.counters["batches"] = static_cast<double>(stage.core->getRenderer()->getBatchCount());
    state.SetItemsProcessed(state.iterations() * Sprites);
}

void BM_NullRendererRefill(benchmark::State& state) {
    frames(state, false, true);
}
BENCHMARK(BM_NullRendererRefill)->Arg(1)->Arg(16)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_NullRendererSteady(benchmark::State& state) {
    frames(state, false, false);
}
BENCHMARK(BM_NullRendererSteady)->Arg(1)->Arg(16)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_RendererRefill(benchmark::State& state) {
    frames(state, true, true);
}
BENCHMARK(BM_RendererRefill)->Arg(1)->Arg(16)->Arg(512)->Unit(benchmark::kMicrosecond);

void BM_RendererSteady(benchmark::State& state) {
    frames(state, true, false);
}
BENCHMARK(BM_RendererSteady)->Arg(1)->Arg(16)->Arg(512)->Unit(benchmark::kMicrosecond);

// The same without the post-processing pass (a gamma setting of 2.2 and no noise): what the
// full-window pass costs.
void BM_RendererSteadyWithoutPost(benchmark::State& state) {
    frames(state, true, false, false);
}
BENCHMARK(BM_RendererSteadyWithoutPost)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RendererRefillWithoutPost(benchmark::State& state) {
    frames(state, true, true, false);
}
BENCHMARK(BM_RendererRefillWithoutPost)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The core writes its system report; it goes to the temporary folder, not the user's.
    const std::string data = std::filesystem::temp_directory_path().string();
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    vn::initialize("GlimmerfallBenchmark");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vn::deinitialize();
    return 0;
}
