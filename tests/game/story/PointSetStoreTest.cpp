#include "game/story/PointSetStore.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/Points.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/ArchiveBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// The store of the ending's shapes on a core without a window, with small archives made
// here: the worker filling the store while the main thread takes the shapes, the order a
// seed gives, and stopping it in the middle of a long shape.

namespace {

using Points = std::vector<vn::Vector2<float>>;
using Clock = std::chrono::steady_clock;

// A point file of count points on a square grid of unit spacing: width, height, then the
// pairs, little-endian int32.
std::string gridFile(int count) {
    std::string bytes;
    const auto put = [&](std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
    };
    int side = 1;
    while (side * side < count) {
        ++side;
    }
    put(side);
    put(side);
    for (int i = 0; i < count; ++i) {
        put(i % side);
        put(i / side);
    }
    return bytes;
}

std::string setName(int id) {
    return "Points/" + (id == -1 ? std::string("Logo") : id == 0 ? "Menu" : std::to_string(id));
}

Points sorted(Points points) {
    std::sort(points.begin(), points.end(),
              [](auto a, auto b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    return points;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class PointSetStoreTest : public testing::Test {
protected:
    PointSetStoreTest() {
        data.resolution = {1920, 1080};
        data.scale = 1.0f;
        data.interfaceScale = 0.5f;
        core.setUserData(&data);
    }
    ~PointSetStoreTest() override { vn::setAssetStorageData({}); }

    // An archive with a set for every id of the chapter, of pointsOf(id) points (none
    // for a negative count).
    void useArchive(int chapter, const std::function<int(int)>& pointsOf) {
        vn::test::ArchiveBuilder archive;
        archive.add("Points/Outline/1", gridFile(1)); // an archive is never empty
        for (const int id : outroSetIds(chapter)) {
            if (pointsOf(id) >= 0) {
                archive.add(setName(id), gridFile(pointsOf(id)));
            }
        }
        vn::setAssetStorageData(archive.build());
    }

    // What loadPoints reads for the id at that scale, in the order of the file.
    Points loaded(int id, float scale) {
        Points points;
        vn::Vector2<float> size;
        (void)loadPoints(&core, id, scale, false, &points, &size, true);
        return points;
    }

    GameData data;
    vn::Core core;
};

// Every id has its own number of points, so that a shape shows which set it was made from.
int distinctCount(int id) {
    return 60 + 3 * (id + 1);
}

TEST_F(PointSetStoreTest, TheWorkerBuildsEverySetWhileTheMainThreadTakesThemInShowOrder) {
    const float level = 1.2154266f * data.interfaceScale;
    for (const int chapter : {0, 4}) {
        SCOPED_TRACE(chapter);
        useArchive(chapter, distinctCount);
        std::mt19937 generator(1472339875u / static_cast<unsigned>(chapter + 1));
        PointSetStore store;
        store.start(&core, chapter, generator, 77);
        const int n = static_cast<int>(store.setIds.size());
        ASSERT_EQ(store.pointSets.size(), static_cast<std::size_t>(n));
        // The ten shown first were built on this thread, before start returned.
        for (int k = n - 1; k >= n - PointSetStore::mainThreadSets; --k) {
            EXPECT_TRUE(store.pointSets[static_cast<std::size_t>(k)].ready.load()) << k;
        }
        for (int k = n - 1; k >= 0; --k) {
            // The main thread goes on drawing from the engine's generator meanwhile.
            (void)vn::getGenerator()();
            const PointSet* set = store.waitFor(k);
            ASSERT_NE(set, nullptr) << k;
            EXPECT_TRUE(set->ready.load());
            const int id = store.setIds[static_cast<std::size_t>(k)];
            // The set at its scale: the first shown larger, the logo at the interface scale.
            const float scale = k == n - 1 ? level * 1.0375f
                                : id == -1 ? data.interfaceScale
                                           : level;
            ASSERT_EQ(set->points.size(), static_cast<std::size_t>(distinctCount(id))) << id;
            EXPECT_EQ(sorted(set->points), sorted(loaded(id, scale))) << id;
            EXPECT_NE(set->points, loaded(id, scale)) << id << " was not shuffled";
        }
        store.stop();
        EXPECT_EQ(store.waitFor(0), &store.pointSets[0]) << "a built set stays there";
    }
}

TEST_F(PointSetStoreTest, TheSameSeedsGiveTheSameOrderAndTheWorkerUsesOnlyItsOwn) {
    useArchive(0, distinctCount);
    vn::seed(5);
    const std::mt19937 engineBefore = vn::getGenerator();
    // Every entry's points once the worker has finished.
    const auto build = [&](unsigned mainSeed, std::uint32_t workerSeed) {
        std::mt19937 generator(mainSeed);
        PointSetStore store;
        store.start(&core, 0, generator, workerSeed);
        std::vector<Points> sets;
        for (int k = 19; k >= 0; --k) {
            const PointSet* set = store.waitFor(k);
            sets.push_back(set != nullptr ? set->points : Points{});
        }
        return sets; // shown first at 0
    };
    const std::vector<Points> first = build(1, 2);
    EXPECT_EQ(build(1, 2), first);
    const std::vector<Points> otherWorker = build(1, 3);
    const std::vector<Points> otherMain = build(4, 2);
    for (std::size_t shown = 0; shown < first.size(); ++shown) {
        SCOPED_TRACE(shown);
        const bool mainThread = shown < PointSetStore::mainThreadSets;
        // The main thread's generator orders the first ten, the worker's seed the others.
        EXPECT_EQ(otherWorker[shown] == first[shown], mainThread);
        EXPECT_EQ(otherMain[shown] == first[shown], !mainThread);
    }
    EXPECT_TRUE(vn::getGenerator() == engineBefore) << "the engine's generator was drawn from";
}

TEST_F(PointSetStoreTest, StoppingInTheMiddleOfALongSetIsPromptAndLeavesTheRestNotReady) {
    // The worker's sets (levels 1 to 10) have 40000 points that all stay in the spread
    // pass: hundreds of millions of comparisons each, seconds of work.
    data.scale = 0.04f; // 0.9 pixels apart is enough; the grid's points are 1.2 apart
    data.interfaceScale = 1.0f;
    useArchive(0, [](int id) { return id <= 10 ? 40000 : 10; });
    enum class Way { Stop, Destroy, RaiseEnded };
    for (const Way way : {Way::Stop, Way::Destroy, Way::RaiseEnded}) {
        SCOPED_TRACE(static_cast<int>(way));
        std::mt19937 generator(9);
        auto store = std::make_unique<PointSetStore>();
        store->pointLimit = 65536;
        store->start(&core, 0, generator, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

        const Clock::time_point begin = Clock::now();
        if (way == Way::Destroy) {
            store.reset();
            EXPECT_LT(secondsSince(begin), 1.0);
            continue;
        }
        if (way == Way::Stop) {
            store->stop();
        } else {
            store->ended = true;
        }
        // Entry 9 (level 10) was under way; it and those after it never come.
        for (int k = 9; k >= 0; --k) {
            EXPECT_EQ(store->waitFor(k), nullptr) << k;
            EXPECT_FALSE(store->pointSets[static_cast<std::size_t>(k)].ready.load()) << k;
        }
        EXPECT_LT(secondsSince(begin), 1.0);
        for (int k = 19; k >= 10; --k) {
            EXPECT_NE(store->waitFor(k), nullptr) << k;
        }
        store->stop();
        store->stop(); // once is enough
    }
}

TEST_F(PointSetStoreTest, ASetLargerThanTheParticlesIsCutAndAnEmptyOrMissingOneIsReadyWithNone) {
    const std::map<int, int> counts = {
        {20, 10001}, // built first, on the main thread
        {19, 0},     // a header alone
        {18, -1},    // missing
        {5, 12000},  // on the worker
        {3, -1},
    };
    useArchive(0, [&](int id) { return counts.count(id) ? counts.at(id) : 30; });
    std::mt19937 generator(3);
    const shelltest::LogCapture log;
    PointSetStore store;
    store.start(&core, 0, generator, 4);
    std::map<int, std::size_t> sizes;
    for (int k = 19; k >= 0; --k) {
        const PointSet* set = store.waitFor(k);
        ASSERT_NE(set, nullptr) << k;
        sizes[store.setIds[static_cast<std::size_t>(k)]] = set->points.size();
    }
    store.stop();
    EXPECT_EQ(sizes[20], 10000u);
    EXPECT_EQ(sizes[19], 0u);
    EXPECT_EQ(sizes[18], 0u);
    EXPECT_EQ(sizes[5], 10000u);
    EXPECT_EQ(sizes[3], 0u);
    EXPECT_EQ(sizes[1], 30u);
    // A cut set keeps points from all over the picture, not the first rows of its file
    // (which would lose the top of level 5's grid, 19 of its 110 rows).
    const auto top = [](const Points& points) {
        return std::min_element(points.begin(), points.end(),
                                [](auto a, auto b) { return a.y < b.y; })
            ->y;
    };
    const float scale = 1.2154266f * data.interfaceScale;
    EXPECT_LT(top(store.pointSets[4].points) - top(loaded(5, scale)), 2.0f * scale);

    EXPECT_EQ(log.count("Error   | Outro | The point set 20 has 10001 points, more than the "
                        "10000 particles of the ending; 10000 of them are used."),
              1);
    EXPECT_EQ(log.count("Error   | Outro | The point set 5 has 12000 points"), 1);
    EXPECT_EQ(log.count("Error   |"), 2);
    EXPECT_EQ(log.count("Warning | Asset Manager | The point set \"Points/18\" is missing."), 1);
    EXPECT_EQ(log.count("Warning | Asset Manager | The point set \"Points/3\" is missing."), 1);
}

TEST_F(PointSetStoreTest, ThereIsNothingToWaitForOutsideTheStore) {
    useArchive(0, distinctCount);
    std::mt19937 generator(1);
    PointSetStore store;
    EXPECT_EQ(store.waitFor(0), nullptr) << "not started";

    const shelltest::LogCapture log;
    store.start(&core, 0, generator, 1);
    EXPECT_EQ(store.waitFor(-1), nullptr);
    EXPECT_EQ(store.waitFor(20), nullptr);
    EXPECT_NE(store.waitFor(0), nullptr);
    // A second start would resize the store under the worker: it is refused.
    store.start(&core, 4, generator, 1);
    EXPECT_EQ(store.pointSets.size(), 20u);
    EXPECT_EQ(store.setIds.front(), 1);
    store.stop();
    EXPECT_EQ(log.count("Error   | Outro | The ending's shapes were started twice."), 1);

    // A chapter without an ending has no shapes and starts no worker.
    PointSetStore none;
    none.start(&core, 5, generator, 1);
    EXPECT_TRUE(none.pointSets.empty());
    EXPECT_FALSE(none.worker.joinable());
    EXPECT_EQ(none.waitFor(0), nullptr);
}

} // namespace
