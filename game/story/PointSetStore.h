#pragma once

#include "engine/core/Vector.h"
#include "game/story/OutroShapes.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace vn {
class Core;
}

// One shape of the ending: the points of a level picture (or of the menu picture, or of
// the logo) in view coordinates, well spread first. Written by one thread, then `ready`
// is raised; the main thread reads the points only after it has seen `ready`.
struct PointSet {
    std::vector<vn::Vector2<float>> points;
    std::atomic<bool> ready{false};
};

// The shapes of a chapter's ending and the worker thread that builds most of them while
// the ending plays. The shapes are shown from the last id to the first; the first ten
// shown are built on the calling thread by start, the others by the worker, in the order
// in which they are shown. The store is sized once and never resized while the worker
// runs. The destructor stops the worker and joins it.
class PointSetStore {
public:
    PointSetStore() = default;
    ~PointSetStore();
    PointSetStore(const PointSetStore&) = delete;
    PointSetStore& operator=(const PointSetStore&) = delete;

    // Makes setIds for the chapter, sizes pointSets, builds the first ten shapes shown
    // with generator (the engine's, on the main thread) and starts the worker with a
    // generator of its own seeded with workerSeed.
    void start(vn::Core* core, int chapter, std::mt19937& generator, std::uint32_t workerSeed);
    // Builds entry n - i - 1 of pointSets with the given generator and raises its flag.
    // Once `ended` is raised a build is given up half way and its flag stays down.
    void buildPointSet(int i, std::mt19937& generator);
    // Entry k once it is ready, waiting for the worker without spinning; null when it
    // will never be (the worker stopped before it, or k is outside the store).
    [[nodiscard]] const PointSet* waitFor(int k);
    // Raises `ended` and joins the worker; the worker gives up the shape it is building
    // within a few hundred points. Calling it again does nothing more.
    void stop();

    std::vector<int> setIds;
    std::deque<PointSet> pointSets;
    std::thread worker;
    std::atomic<bool> ended{false};

    static constexpr int mainThreadSets = 10;

    // PointSetStore.cpp: a set with more points than this keeps this many of its shuffled
    // points (an error is logged); one per particle of the ending. Set before start.
    std::size_t pointLimit = outroShapePointLimit;

private:
    void runWorker(std::uint32_t seed);
    // Raises entry k's flag and wakes waitFor.
    void markReady(PointSet& set);
    // Tells waitFor that no more entries will be built.
    void markStopped();

    vn::Core* core = nullptr;
    int chapter = 0;
    std::mutex setMutex;
    std::condition_variable setBuilt;
    bool workerStopped = false; // under setMutex: the worker has ended or never will run
};
