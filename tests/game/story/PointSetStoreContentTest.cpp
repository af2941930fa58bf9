#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/story/Outro.h"
#include "game/story/PointSetStore.h"
#include "tests/assets/BuiltArchive.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

// The store of the ending's shapes with the archive the build packed: every chapter's
// shapes are built, within the particles, spread, and in time.

namespace {

using Clock = std::chrono::steady_clock;

class PointSetStoreContentTest : public testing::Test {
protected:
    static void SetUpTestSuite() { content::test::useBuiltArchive(); }

    PointSetStoreContentTest() {
        data.resolution = {1920, 1080};
        data.scale = 1.0f;
        data.interfaceScale = 1.0f;
        core.setUserData(&data);
    }

    GameData data;
    vn::Core core;
};

TEST_F(PointSetStoreContentTest, EveryChaptersShapesAreBuiltFromThePackedArchive) {
    const float spacing = outroShapeSpacing * data.scale;
    for (int chapter = 0; chapter < outroChapterCount; ++chapter) {
        SCOPED_TRACE(chapter);
        const shelltest::LogCapture log;
        std::mt19937 generator(1472339875u / static_cast<unsigned>(chapter + 1));
        PointSetStore store;
        const Clock::time_point begin = Clock::now();
        store.start(&core, chapter, generator, generator());
        const Clock::time_point started = Clock::now();
        ASSERT_NE(store.waitFor(0), nullptr);
        const Clock::time_point done = Clock::now();
        store.stop();

        for (std::size_t k = 0; k < store.pointSets.size(); ++k) {
            SCOPED_TRACE(store.setIds[k]);
            const PointSet& set = store.pointSets[k];
            ASSERT_TRUE(set.ready.load());
            ASSERT_GE(set.points.size(), 2u);
            EXPECT_LE(set.points.size(), Outro::particleCount);
            // The pictures are far larger than the spacing: the first two are spread.
            const vn::Vector2<float> d = set.points[1] - set.points[0];
            EXPECT_GE(d.x * d.x + d.y * d.y, spacing * spacing);
        }
        // Neither a missing set nor one cut to the particles.
        EXPECT_EQ(log.count("Warning |"), 0);
        EXPECT_EQ(log.count("Error   |"), 0);

        const auto ms = [](auto from, auto to) {
            return std::chrono::duration<double, std::milli>(to - from).count();
        };
        std::cout << "chapter " << chapter << ": " << store.pointSets.size() << " shapes, "
                  << PointSetStore::mainThreadSets << " on the main thread in "
                  << ms(begin, started) << " ms, the rest on the worker in " << ms(started, done)
                  << " ms\n";
    }
}

} // namespace
