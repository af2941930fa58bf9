#include "engine/animation/Tweener.h"

#include "engine/animation/Group.h"
#include "engine/animation/TweenBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vn::SkipFrames;
using vn::TweenBase;
using vn::Tweener;

// A tween that records its ticks and runs a hook from inside them.
class Probe : public TweenBase {
public:
    Probe(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    void tick(float) override {
        log.push_back(name);
        if (onTick) {
            onTick();
        }
    }

    std::function<void()> onTick;

private:
    std::string name;
    std::vector<std::string>& log;
};

// Calls that wait a long time, so they stay listed: handles found by target and tag.
TweenBase* waiting(void* user) {
    return new TweenBase::Instant([](void*) {}, user, SkipFrames(1000));
}

class TweenerTest : public testing::Test {
protected:
    void TearDown() override { vn::deleteRemovedTweens(); }

    Tweener tweener{nullptr};
    std::vector<std::string> log;
};

TEST_F(TweenerTest, TicksInListOrderAndStartsTweensAddedDuringATickAtTheNextOne) {
    auto* a = new Probe("a", log);
    auto* b = new Probe("b", log);
    auto* late = new Probe("late", log);
    a->play(&tweener, 0);
    b->play(&tweener, 0);
    bool played = false;
    a->onTick = [&] {
        if (!played) {
            played = true;
            late->play(&tweener, 0);
        }
    };

    EXPECT_TRUE(tweener.tick(0.1f));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    tweener.tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "late"}));

    // Playing again neither lists the tween twice nor loses it.
    a->play(&tweener, 3);
    EXPECT_EQ(tweener.getTweens().size(), 3u);
    EXPECT_EQ(a->getTag(), 3);
    a->stop();
    b->stop();
    late->stop();
}

TEST_F(TweenerTest, RemovalDuringATickWaitsForItsEnd) {
    auto* a = new Probe("a", log);
    auto* b = new Probe("b", log);
    auto* c = new Probe("c", log);
    for (TweenBase* tween :
         {static_cast<TweenBase*>(a), static_cast<TweenBase*>(b), static_cast<TweenBase*>(c)}) {
        tween->play(&tweener, 0);
    }
    // a stops itself and c; c is skipped in this tick although it was listed.
    a->onTick = [&] {
        EXPECT_FALSE(a->stop());
        EXPECT_FALSE(c->stop());
        EXPECT_EQ(tweener.getTweens().size(), 3u);
        EXPECT_TRUE(a->isRemoved());
    };
    tweener.tick(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(tweener.getTweens().size(), 1u);
    EXPECT_EQ(tweener.getTweens()[0], b);
    EXPECT_FALSE(a->isRemoved());
    EXPECT_TRUE(a->isStopped());

    // Outside a tick, removal is immediate; a second removal finds nothing.
    EXPECT_TRUE(b->stop());
    EXPECT_TRUE(tweener.getTweens().empty());
    EXPECT_FALSE(tweener.remove(b));
}

TEST_F(TweenerTest, FindsAndStopsByTargetAndTag) {
    int first = 0;
    int second = 0;
    TweenBase* firstTag1 = waiting(&first);
    TweenBase* firstTag2 = waiting(&first);
    TweenBase* firstTag1Again = waiting(&first);
    TweenBase* secondTag1 = waiting(&second);
    firstTag1->play(&tweener, 1);
    firstTag2->play(&tweener, 2);
    firstTag1Again->play(&tweener, 1);
    secondTag1->play(&tweener, 1);

    EXPECT_EQ(tweener.get(&first, 1), firstTag1);
    EXPECT_EQ(tweener.get(&first, 2), firstTag2);
    EXPECT_EQ(tweener.get(&second, 1), secondTag1);
    EXPECT_EQ(tweener.get(&second, 2), nullptr);

    tweener.stop(&first, 1);
    EXPECT_TRUE(firstTag1->isStopped());
    EXPECT_FALSE(firstTag1Again->isStopped());
    EXPECT_EQ(tweener.get(&first, 1), firstTag1Again);

    tweener.stopAll(&first, 2);
    EXPECT_TRUE(firstTag2->isStopped());
    EXPECT_FALSE(firstTag1Again->isStopped());

    tweener.stopAll(&first);
    EXPECT_TRUE(firstTag1Again->isStopped());
    EXPECT_FALSE(secondTag1->isStopped());
    ASSERT_EQ(tweener.getTweens().size(), 1u);

    tweener.stop(&second, 7); // no such tag: nothing happens
    EXPECT_FALSE(secondTag1->isStopped());
    secondTag1->stop();
}

TEST_F(TweenerTest, ATweenStoppedEarlierInTheTickNoLongerCountsAsRunning) {
    // Stop by tag, then play a replacement under the same tag, twice in one tick: the
    // second stop must reach the replacement, not the stopped tween still listed.
    int node = 0;
    TweenBase* old = waiting(&node);
    old->play(&tweener, 200);
    TweenBase* replacement = waiting(&node);
    auto* driver = new Probe("driver", log);
    driver->play(&tweener, 0);
    driver->onTick = [&] {
        tweener.stop(&node, 200);
        replacement->play(&tweener, 200);
        EXPECT_EQ(tweener.get(&node, 200), replacement);
        tweener.stop(&node, 200);
    };
    tweener.tick(0.1f);
    EXPECT_TRUE(old->isStopped());
    EXPECT_TRUE(replacement->isStopped());
    EXPECT_EQ(tweener.getTweens().size(), 1u);
    driver->stop();
}

TEST_F(TweenerTest, StopAllDuringATickStopsEveryMatchOnce) {
    int node = 0;
    std::vector<TweenBase*> calls;
    for (int i = 0; i < 4; ++i) {
        calls.push_back(waiting(&node));
        calls.back()->play(&tweener, i);
    }
    auto* driver = new Probe("driver", log);
    driver->play(&tweener, 0);
    driver->onTick = [&] { tweener.stopAll(&node); };
    tweener.tick(0.1f);
    EXPECT_EQ(tweener.getTweens().size(), 1u);
    EXPECT_EQ(vn::removedTweens.size(), 4u);
    driver->stop();
}

TEST_F(TweenerTest, AnEmptyFunctionThrowsAndTheTweenerStaysUsable) {
    auto* broken = new TweenBase::Instant(nullptr, nullptr, SkipFrames());
    broken->play(&tweener, 0);
    EXPECT_THROW(tweener.tick(0.1f), std::bad_function_call);
    broken->stop();
    // Not ticking any more: the stop took it out at once.
    EXPECT_TRUE(tweener.getTweens().empty());
}

TEST(TweenerLifetimeTest, DestroyingTheTweenerHandsItsTweensToTheSweep) {
    std::vector<std::string> log;
    auto* probe = new Probe("a", log);
    auto* group = new vn::Group(true, new Probe("member", log));
    {
        Tweener tweener(nullptr);
        probe->play(&tweener, 0);
        group->play(&tweener, 0);
    }
    EXPECT_TRUE(probe->isStopped());
    EXPECT_TRUE(group->isStopped());
    EXPECT_TRUE(group->getChildren()[0]->isStopped());
    EXPECT_EQ(vn::removedTweens.size(), 3u);
    // Stopping again must not call into the destroyed tweener.
    EXPECT_FALSE(probe->stop());
    vn::deleteRemovedTweens();
}

} // namespace
