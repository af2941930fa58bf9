/*
 * Tests how a tween's stop ends its life: a stopped tween leaves its tweener, waits in the global
 * vn::removedTweens list and is deleted only by vn::deleteRemovedTweens. Because that list is
 * shared by all tests, each fixture checks it is empty at the start and sweeps it at the end. The
 * Tracked probe counts its own destruction through a reference, so a deletion can be seen after
 * the object is gone. Instant calls are checked for running once with their user pointer, for
 * ignoring speed, and for waiting out skipped frames before they run.
 */
#include "engine/animation/TweenBase.h"

#include "engine/animation/Tweener.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vn::SkipFrames;
using vn::TweenBase;
using vn::Tweener;

// Counts its own deletion; can stop itself from inside its tick.
class Tracked : public TweenBase {
public:
    // The counter lives in the fixture, so it can still be read after the sweep has deleted this
    // tween.
    explicit Tracked(int& deleted) : deleted(deleted) {}
    ~Tracked() override { ++deleted; }

    void tick(float) override {
        ++ticks;
        if (stopInTick) {
            stop();
            ++ticksAfterStop; // the tween must still be alive here
        }
    }

    bool stopInTick = false;
    int ticks = 0;
    int ticksAfterStop = 0;

private:
    int& deleted;
};

// Linear search of the global sweep list; true means the tween has been stopped and is waiting to
// be deleted.
bool listed(const TweenBase* tween) {
    return std::find(vn::removedTweens.begin(), vn::removedTweens.end(), tween) !=
           vn::removedTweens.end();
}

class TweenBaseTest : public testing::Test {
protected:
    // The sweep list is global, so a leftover entry here would come from an earlier test and skew
    // the size checks below.
    void SetUp() override { ASSERT_TRUE(vn::removedTweens.empty()); }
    void TearDown() override { vn::deleteRemovedTweens(); }

    Tweener tweener{nullptr};
    int deleted = 0;
};

TEST_F(TweenBaseTest, StoppedTweensLiveUntilTheSweepFreesThem) {
    auto* tween = new Tracked(deleted);
    tween->play(&tweener, 0);
    EXPECT_TRUE(tween->stop());
    EXPECT_FALSE(tween->stop()); // once: the second stop finds it gone from the tweener
    EXPECT_EQ(vn::removedTweens.size(), 1u);
    EXPECT_TRUE(listed(tween));
    EXPECT_EQ(deleted, 0);

    tweener.tick(0.1f); // out of the tweener: not ticked
    EXPECT_EQ(tween->ticks, 0);

    vn::deleteRemovedTweens();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(vn::removedTweens.empty());
}

TEST_F(TweenBaseTest, ATweenMayStopItselfFromInsideItsTick) {
    auto* tween = new Tracked(deleted);
    tween->play(&tweener, 0);
    tween->stopInTick = true;
    tweener.tick(0.1f);
    EXPECT_EQ(tween->ticksAfterStop, 1);
    EXPECT_TRUE(tweener.getTweens().empty());
    EXPECT_EQ(deleted, 0);
    // The tween stopped itself in the first tick, so this tick does not reach it and ticks stays
    // at 1.
    tweener.tick(0.1f);
    EXPECT_EQ(tween->ticks, 1);
    vn::deleteRemovedTweens();
    EXPECT_EQ(deleted, 1);
}

TEST_F(TweenBaseTest, PlayingWithoutATweenerStopsTheTween) {
    auto* tween = new Tracked(deleted);
    // With no tweener to join, the tween is stopped at once and listed, so the TearDown sweep
    // deletes it.
    tween->play(nullptr, 4);
    EXPECT_TRUE(tween->isStopped());
    EXPECT_TRUE(listed(tween));
}

TEST_F(TweenBaseTest, ACallRunsOnceWithItsUserPointerAndStopsItself) {
    int user = 0;
    int calls = 0;
    void* received = nullptr;
    auto* call = new TweenBase::Instant(
        [&](void* pointer) {
            ++calls;
            received = pointer;
        },
        &user, SkipFrames());
    call->play(&tweener, 0);
    EXPECT_EQ(call->getTarget(), static_cast<void*>(&user));
    call->speed = 0.0f; // speed does not hold a call back
    // Two ticks with a zero step: the first runs the call, which then stops itself, so the second
    // finds nothing to run.
    tweener.tick(0.0f);
    tweener.tick(0.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, &user);
    EXPECT_TRUE(call->isStopped());
    EXPECT_TRUE(tweener.getTweens().empty());
}

TEST_F(TweenBaseTest, SkippedFramesIgnoreTheStep) {
    int calls = 0;
    // SkipFrames(2) makes the first two ticks pass without running the call, whatever their step;
    // the third tick runs it even with a zero step.
    auto* call = new TweenBase::Instant([&](void*) { ++calls; }, nullptr, SkipFrames(2));
    call->play(&tweener, 0);
    tweener.tick(10.0f);
    tweener.tick(10.0f);
    EXPECT_EQ(calls, 0);
    tweener.tick(0.0f);
    EXPECT_EQ(calls, 1);
}

} // namespace
