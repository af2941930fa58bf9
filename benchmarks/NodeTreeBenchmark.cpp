// The per-frame transformation and vertex passes over a scene of 10,000 nodes
// (100 groups of 99 leaves), as the core's redraw runs them.
//
// Figures (Release build, 8 x 2.1 GHz shared build machine, one frame's passes), medians of
// 3 repetitions, two runs each:
//   node members in declaration order, blocks where the allocator puts them:
//     unchanged 256-345 us, oneLeafMoved 253-260 us, sceneMoved 360-379 us,
//     allMoved 546-578 us
//   members grouped by pass, blocks on cache lines (Node.h):
//     unchanged 141-149 us, oneLeafMoved 176-179 us, sceneMoved 296-303 us,
//     allMoved 479-543 us
// Walking the tree dominates: the passes visit every rendered node every frame,
// and recompute only what was marked stale; at this size the nodes do not fit the
// processor's own cache, so the cache lines a pass touches per node set its cost.
#include "engine/core/Core.h"
#include "tests/support/NodeTree.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int groupCount = 100;
constexpr int leafCount = 99;

// Nothing changed: the passes only walk the tree.
void unchanged(benchmark::State& state) {
    vn::Core core;
    vn::test::NodeTree tree(core, groupCount, leafCount);
    tree.update();
    for (auto _ : state) {
        tree.update();
    }
}

// One leaf moved per frame.
void oneLeafMoved(benchmark::State& state) {
    vn::Core core;
    vn::test::NodeTree tree(core, groupCount, leafCount);
    tree.update();
    vn::Node* leaf = tree.leaves[tree.leaves.size() / 2];
    float x = 0.0f;
    for (auto _ : state) {
        leaf->setPosition({x += 1.0f, 0.0f});
        tree.update();
    }
}

// The scene moved: every combined transformation is stale, no local one.
void sceneMoved(benchmark::State& state) {
    vn::Core core;
    vn::test::NodeTree tree(core, groupCount, leafCount);
    tree.update();
    float x = 0.0f;
    for (auto _ : state) {
        tree.scene->setPosition({x += 1.0f, 0.0f});
        tree.update();
    }
}

// Every node moved (the 10,000 setPosition calls are timed too).
void allMoved(benchmark::State& state) {
    vn::Core core;
    vn::test::NodeTree tree(core, groupCount, leafCount);
    tree.update();
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        for (vn::Node* group : tree.groups) {
            group->move({1.0f, 0.0f});
        }
        for (vn::Node* leaf : tree.leaves) {
            leaf->setPosition({x, leaf->getPosition().y});
        }
        tree.update();
    }
}

} // namespace

BENCHMARK(unchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(oneLeafMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(sceneMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(allMoved)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
