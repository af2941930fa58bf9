#include "game/story/PointSetStore.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/Points.h"

#include <algorithm>
#include <exception>

PointSetStore::~PointSetStore() {
    stop();
}

void PointSetStore::start(vn::Core* core, int chapter, std::mt19937& generator,
                          std::uint32_t workerSeed) {
    // The store is sized once: a second start would move entries under a running worker.
    if (!pointSets.empty() || worker.joinable()) {
        vn::log<vn::LogLevel::Error>("Outro", "The ending's shapes were started twice.");
        return;
    }
    this->core = core;
    this->chapter = chapter;
    setIds = outroSetIds(chapter);
    if (setIds.empty()) {
        vn::log<vn::LogLevel::Error>("Outro", "Chapter {} has no ending to show.", chapter);
    }
    // One by one: a PointSet cannot be moved, and the deque never moves what it holds.
    for (std::size_t k = 0; k < setIds.size(); ++k) {
        pointSets.emplace_back();
    }

    const int n = static_cast<int>(setIds.size());
    for (int i = 0; i < std::min(n, mainThreadSets); ++i) {
        buildPointSet(i, generator);
    }
    if (n > mainThreadSets) {
        worker = std::thread(&PointSetStore::runWorker, this, workerSeed);
    } else {
        markStopped();
    }
}

void PointSetStore::buildPointSet(int i, std::mt19937& generator) {
    const int n = static_cast<int>(setIds.size());
    if (i < 0 || i >= n || static_cast<std::size_t>(n) != pointSets.size() || core == nullptr) {
        vn::log<vn::LogLevel::Error>("Outro", "There is no shape {} of {} to build.", i, n);
        return;
    }
    const int k = n - i - 1;
    PointSet& set = pointSets[static_cast<std::size_t>(k)];
    // Each entry is written once: a built one may already be read by the main thread.
    if (set.ready.load()) {
        return;
    }
    const int id = setIds[static_cast<std::size_t>(k)];
    const auto* data = static_cast<const GameData*>(core->getUserData());

    if (set.points.capacity() < outroShapeReserve) {
        set.points.reserve(outroShapeReserve);
    }
    vn::Vector2<float> size;
    // A missing set leaves the list empty (loadPoints logs it) and is shown as no points.
    (void)loadPoints(core, id, outroSetScale(chapter, k, n, data->interfaceScale), false,
                     &set.points, &size, true);
    std::shuffle(set.points.begin(), set.points.end(), generator);
    // Shuffled first, so that a set cut to the particles keeps points from all over it.
    if (set.points.size() > pointLimit) {
        vn::log<vn::LogLevel::Error>("Outro",
                                     "The point set {} has {} points, more than the {} "
                                     "particles of the ending; {} of them are used.",
                                     id, set.points.size(), pointLimit, pointLimit);
        set.points.resize(pointLimit);
    }
    const SpreadResult spread = spreadPoints(set.points, outroShapeSpacing * data->scale, &ended);
    if (spread.abandoned) {
        return;
    }
    markReady(set);
}

const PointSet* PointSetStore::waitFor(int k) {
    if (k < 0 || static_cast<std::size_t>(k) >= pointSets.size()) {
        return nullptr;
    }
    PointSet& set = pointSets[static_cast<std::size_t>(k)];
    if (set.ready.load()) {
        return &set;
    }
    std::unique_lock lock(setMutex);
    setBuilt.wait(lock, [&] { return set.ready.load() || workerStopped; });
    return set.ready.load() ? &set : nullptr;
}

void PointSetStore::stop() {
    ended.store(true);
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) {
        worker.join();
    }
    markStopped();
}

void PointSetStore::runWorker(std::uint32_t seed) {
    // Its own generator: the engine's belongs to the main thread.
    std::mt19937 generator(seed);
    const int n = static_cast<int>(setIds.size());
    try {
        for (int i = mainThreadSets; i < n; ++i) {
            if (ended.load()) {
                break;
            }
            buildPointSet(i, generator);
        }
    } catch (const std::exception& error) {
        vn::log<vn::LogLevel::Error>("Outro", "Building the ending's shapes failed: {}",
                                     error.what());
    }
    markStopped();
}

void PointSetStore::markReady(PointSet& set) {
    {
        // Under the lock, so that a waiter between its check and its wait still hears it.
        const std::lock_guard lock(setMutex);
        set.ready.store(true);
    }
    setBuilt.notify_all();
}

void PointSetStore::markStopped() {
    {
        const std::lock_guard lock(setMutex);
        workerStopped = true;
    }
    setBuilt.notify_all();
}
