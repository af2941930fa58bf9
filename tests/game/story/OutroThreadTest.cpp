// The chapter ending's shapes worker against the ways an ending can be cut short just after
// the worker has started: the scene replaced, a completed skip, the core going with the
// window. Each must stop and join the worker promptly and without a race (run under
// ThreadSanitizer too). PointSetStoreTest holds the worker to shapes slow enough to be cut in
// the middle of one.
#include "game/story/Credits.h"
#include "game/story/Outro.h"
#include "game/story/Skip.h"
#include "tests/game/puzzle/GameFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

class OutroThreadTest : public gametest::GameFixture {
protected:
    // An ending of the last chapter (27 shapes, 17 of them the worker's) over level 100,
    // just past the moment its objects are made and the worker started.
    Outro* endingJustStarted() {
        retry(100, 1);
        current->playOutro(4);
        step(0.4f);
        return static_cast<Outro*>(current->outro);
    }
    // How long an action took.
    static Clock::duration timed(const std::function<void()>& action) {
        const auto before = Clock::now();
        action();
        return Clock::now() - before;
    }
};

TEST_F(OutroThreadTest, ReplacingTheSceneJoinsTheWorkerPromptly) {
    Outro* ending = endingJustStarted();
    ASSERT_NE(ending, nullptr);
    ASSERT_EQ(ending->shapes.setIds.size(), 27u);
    EXPECT_LT(timed([this] { core->setScene(nullptr); }), std::chrono::seconds(1));
}

TEST_F(OutroThreadTest, ASkipStopsTheWorkerAndLeadsToTheCredits) {
    gameData.stats.chapters[4] = Stats::chapterEndingSeen; // skippable
    Outro* ending = endingJustStarted();
    ASSERT_NE(ending, nullptr);
    step(2.75f); // the prompt is ready
    gameData.inputHeld = true;
    step(Skip::holdTime + 0.2f);
    gameData.inputHeld = false;
    EXPECT_TRUE(ending->skip->done);
    EXPECT_TRUE(ending->shapes.ended);
    // Every shape is either built or will never be: nothing waits on the worker.
    const auto took = timed([ending] {
        for (int k = static_cast<int>(ending->shapes.pointSets.size()) - 1; k >= 0; --k) {
            static_cast<void>(ending->shapes.waitFor(k));
        }
    });
    EXPECT_LT(took, std::chrono::seconds(1));
    // The last chapter's ending, skipped, goes on to the credits (a 1 s fade after a
    // 1.125 s hold), not to the menu.
    for (int i = 0; i < 40 && dynamic_cast<scenes::Credits*>(core->getScene()) == nullptr; ++i) {
        step(0.1f);
    }
    EXPECT_NE(dynamic_cast<scenes::Credits*>(core->getScene()), nullptr);
    EXPECT_LT(timed([this] { core->setScene(nullptr); }), std::chrono::seconds(1));
}

TEST_F(OutroThreadTest, TheCoreGoingJoinsTheWorkerPromptly) {
    // A closed window ends the core with its scene.
    ASSERT_NE(endingJustStarted(), nullptr);
    EXPECT_LT(timed([this] {
                  gameData.releaseRenderTargets();
                  core.reset();
              }),
              std::chrono::seconds(1));
}

} // namespace
