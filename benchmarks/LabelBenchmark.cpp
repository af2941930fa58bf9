// Labels: laying out a 200-character label and rebuilding its vertices, and the first use
// of a new character size, which fills the atlas of its page. DejaVu Sans at 32 points
// unless named; headless core, no GPU uploads.
//
// Figures (Release build, 8-core AMD EPYC shared build machine, per operation):
//   layOut200 36-38 us (setString + vertices; about 5.3 M characters/s),
//   layOut200WithShadow 44-45 us, rebuildVertices200 (moved, no new layout) 7.3 us,
//   firstUseOfASize (new page, zeroed atlas, the 59 distinct characters rasterised):
//   24 pt 160 us, 32 pt 177 us, 64 pt 300 us, 128 pt 590 us.
// Layout time is spread over the layout itself, glyph lookups and FreeType's kerning
// queries (each sets the character size first); first use is dominated by rasterising.
#include "engine/assets/AssetManager.h"
#include "engine/assets/Font.h"
#include "engine/core/Core.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestFonts.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 200 characters over three lines, with kerning pairs, an apostrophe and a tab.
std::string twoHundredCharacters() {
    std::string text = "AVery long Title: To wrap it up, we'll have Wafers and Tea.\n"
                       "\tPress Enter to continue; the quick brown fox jumps over the lazy dog.\n"
                       "Glimmering Yarns, Lanterns & Keys (1234567890) - all collected!";
    text.resize(200, '.');
    return text;
}

struct Stage {
    Stage() {
        core.initializeHeadless({1920, 1080});
        scene = new vn::Scene(&core);
        core.setScene(scene);
        font = core.getAssetManager()->get<vn::Font>(vn::test::sansFont, core.getRenderer());
    }

    vn::Core core;
    vn::Scene* scene = nullptr; // owned by the core
    vn::Font* font = nullptr;
};

// setString on a 200-character label (glyphs already on the page), then its vertices.
void layOutAndRebuild(benchmark::State& state, bool shadow) {
    Stage stage;
    const std::string text = twoHundredCharacters();
    auto* label = stage.scene->create<vn::Label>(text, stage.font, 32u,
                                                 static_cast<vn::Node*>(stage.scene), 0);
    if (shadow) {
        label->enableShadow({2.0f, 2.0f}, vn::Color(0, 0, 0, 255));
    }
    for (auto _ : state) {
        label->setString(text, true);
        label->updateVertices(true);
        benchmark::DoNotOptimize(label->getVertices().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(text.size()));
}

void layOut200(benchmark::State& state) {
    layOutAndRebuild(state, false);
}

void layOut200WithShadow(benchmark::State& state) {
    layOutAndRebuild(state, true);
}

// Vertices only: the label moved.
void rebuildVertices200(benchmark::State& state) {
    Stage stage;
    auto* label = stage.scene->create<vn::Label>(twoHundredCharacters(), stage.font, 32u,
                                                 static_cast<vn::Node*>(stage.scene), 0);
    float x = 0.0f;
    for (auto _ : state) {
        label->setPosition({x += 1.0f, 0.0f});
        static_cast<void>(label->getBoundingBox(true));
        benchmark::DoNotOptimize(label->getVertices().data());
    }
}

// A size used for the first time: a new page, its zeroed atlas, and every glyph of the
// 200-character text rasterised into it (the label's one batch request).
void firstUseOfASize(benchmark::State& state) {
    Stage stage;
    const unsigned size = static_cast<unsigned>(state.range(0));
    const std::u32string text = vn::detail::decodeUtf8(twoHundredCharacters());
    for (auto _ : state) {
        stage.font->clear();
        stage.font->requestString(text, size);
        benchmark::DoNotOptimize(stage.font->getTexture(size));
    }
}

} // namespace

BENCHMARK(layOut200)->Unit(benchmark::kMicrosecond);
BENCHMARK(layOut200WithShadow)->Unit(benchmark::kMicrosecond);
BENCHMARK(rebuildVertices200)->Unit(benchmark::kMicrosecond);
BENCHMARK(firstUseOfASize)->Arg(24)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
