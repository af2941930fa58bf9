#include "engine/animation/Group.h"

#include "engine/animation/Tween.h"
#include "engine/animation/Tweener.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using vn::Group;
using vn::SkipFrames;
using vn::TweenBase;
using vn::Tweener;
using CallbackTween = vn::Tween<vn::Callback>;

class GroupTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(vn::removedTweens.empty()); }
    void TearDown() override { vn::deleteRemovedTweens(); }

    // A linear 0 -> 1 callback tween that records its latest value under name.
    CallbackTween* ramp(const std::string& name, float duration, float delay = 0.0f,
                        int repeat = 0) {
        return new CallbackTween([this, name](float v) { values[name].push_back(v); }, 0.0f, 1.0f,
                                 duration, vn::ease::linear, repeat, delay, SkipFrames());
    }

    TweenBase::Instant* call(const std::string& name) {
        return new TweenBase::Instant([this, name](void*) { calls.push_back(name); }, nullptr,
                                      SkipFrames());
    }

    // Ticks until the group has stopped; the number of ticks it took.
    int ticksUntilStopped(TweenBase* group, float step, int limit = 1000) {
        for (int ticks = 1; ticks <= limit; ++ticks) {
            tweener.tick(step);
            if (group->isStopped()) {
                return ticks;
            }
        }
        return -1;
    }

    float last(const std::string& name) { return values[name].back(); }

    Tweener tweener{nullptr};
    std::map<std::string, std::vector<float>> values;
    std::vector<std::string> calls;
};

TEST_F(GroupTest, ConstructorSortsItsArgumentsByType) {
    CallbackTween* a = ramp("a", 1.0f);
    CallbackTween* b = ramp("b", 1.0f);
    auto* group =
        new Group(true, a, 0.5, static_cast<CallbackTween*>(nullptr), 2, b, SkipFrames(1));
    ASSERT_EQ(group->getChildren(), (std::vector<TweenBase*>{a, b}));
    group->play(&tweener, 0);

    tweener.tick(0.25f); // skipped frame
    tweener.tick(0.25f); // delay: -0.25
    EXPECT_TRUE(values.empty());
    tweener.tick(0.25f);
    EXPECT_EQ(last("a"), 0.25f);
    // Repeat 2: three passes of nine ticks, the delay before each. The tick that
    // ends the 0.5 s delay already moves the member by its whole step, so a pass is
    // one delay tick and four ticks per member; the skipped frame came once.
    EXPECT_EQ(ticksUntilStopped(group, 0.25f), 1 + 3 * 9 - 3);
    EXPECT_EQ(values["b"].size(), 3u * 4u);
}

TEST_F(GroupTest, SequenceDropsOvershootAndStopsWithItsMembersAfterItsRepeat) {
    std::vector<CallbackTween*> members{ramp("a", 1.0f), ramp("b", 1.0f), ramp("c", 1.0f)};
    auto* group = new Group(true, members[0], members[1], members[2], 1);
    group->play(&tweener, 0);
    // 0.25 s steps: four per member, two passes of three members.
    EXPECT_EQ(ticksUntilStopped(group, 0.25f), 24);
    for (CallbackTween* member : members) {
        EXPECT_TRUE(member->isStopped());
    }
    EXPECT_EQ(vn::removedTweens.size(), 4u);
    EXPECT_TRUE(tweener.getTweens().empty());
    EXPECT_EQ(values["a"],
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 0.25f, 0.5f, 0.75f, 1.0f}));

    // 0.3 s steps overshoot each member's end by 0.2 s, which the next member
    // does not receive: one pass takes twelve ticks (3.6 s), not ten.
    values.clear();
    auto* overshooting = new Group(true, ramp("a", 1.0f), ramp("b", 1.0f), ramp("c", 1.0f));
    overshooting->play(&tweener, 0);
    EXPECT_EQ(ticksUntilStopped(overshooting, 0.3f), 12);
    EXPECT_NEAR(values["b"].front(), 0.3f, 1e-6f);
}

TEST_F(GroupTest, ParallelGroupFinishesWithItsLongestMember) {
    auto* group = new Group(false, ramp("short", 1.0f), ramp("long", 2.0f));
    group->play(&tweener, 0);
    EXPECT_EQ(ticksUntilStopped(group, 0.25f), 8);
    EXPECT_EQ(values["short"].size(), 4u); // finished members are not ticked again
    EXPECT_EQ(last("short"), 1.0f);
    EXPECT_EQ(last("long"), 1.0f);
}

TEST_F(GroupTest, DelayedCall) {
    // A delayed step of a scene: a group with a delay holding one call, in either form.
    auto* sequence = new Group(true, call("sequence"), 0.5f);
    auto* parallel = new Group(false, call("parallel"), 0.75f);
    sequence->play(&tweener, 0);
    parallel->play(&tweener, 0);
    tweener.tick(0.25f);
    EXPECT_TRUE(calls.empty());
    tweener.tick(0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"sequence"});
    tweener.tick(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"sequence", "parallel"}));
    tweener.tick(0.25f);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(sequence->isStopped());
    EXPECT_TRUE(parallel->isStopped());
}

TEST_F(GroupTest, MemberDelayCountsFromTheTickAfterThePreviousMemberEnded) {
    auto* group = new Group(true, ramp("a", 0.5f), ramp("b", 0.5f, 0.5f), call("end"));
    group->play(&tweener, 0);
    tweener.tick(0.5f); // a ends
    tweener.tick(0.25f);
    EXPECT_EQ(values.count("b"), 0u); // b's delay
    tweener.tick(0.25f);
    EXPECT_EQ(last("b"), 0.0f); // the delay is over: b starts
    tweener.tick(0.25f);
    EXPECT_EQ(last("b"), 0.5f);
    tweener.tick(0.25f); // b ends; the call is reached at the next tick
    EXPECT_TRUE(calls.empty());
    tweener.tick(0.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
}

TEST_F(GroupTest, NestedGroupsHandOverToTheirParent) {
    auto* inner = new Group(false, ramp("a", 0.5f), ramp("b", 1.0f));
    auto* outer = new Group(true, inner, call("after"), new Group(true), ramp("c", 0.5f), 1);
    outer->play(&tweener, 0);
    EXPECT_EQ(ticksUntilStopped(outer, 0.5f), 2 * (2 + 1 + 1 + 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"after", "after"}));
    EXPECT_EQ(values["c"].size(), 2u);
    EXPECT_TRUE(inner->isStopped());
    EXPECT_EQ(vn::removedTweens.size(), 7u);
}

TEST_F(GroupTest, SpeedAndSkippedFramesOfGroupAndMember) {
    CallbackTween* member = ramp("a", 4.0f);
    member->speed = 2.0f;
    auto* group = new Group(true, member, SkipFrames(2));
    group->speed = 0.5f;
    group->play(&tweener, 0);
    tweener.tick(1.0f);
    tweener.tick(1.0f);
    EXPECT_TRUE(values.empty());
    tweener.tick(1.0f);
    EXPECT_EQ(last("a"), 0.25f); // 1 s x 0.5 x 2 of 4 s

    // Speed 0 freezes the group where it is; 1 lets it go on.
    group->speed = 0.0f;
    for (int i = 0; i < 5; ++i) {
        tweener.tick(1.0f);
    }
    EXPECT_EQ(last("a"), 0.25f);
    group->speed = 1.0f;
    tweener.tick(1.0f);
    EXPECT_EQ(last("a"), 0.75f);
}

TEST_F(GroupTest, EndlessGroupKeepsRepeating) {
    auto* group = new Group(true, ramp("a", 0.5f), call("lap"), -1);
    group->play(&tweener, 0);
    for (int i = 0; i < 30; ++i) {
        tweener.tick(0.25f);
    }
    EXPECT_EQ(calls.size(), 10u);
    EXPECT_FALSE(group->isStopped());
    EXPECT_TRUE(group->stop());
    EXPECT_EQ(vn::removedTweens.size(), 3u);
}

TEST_F(GroupTest, ACallInAParallelGroupCountsAsFinishedAtEveryTick) {
    auto* group = new Group(false, ramp("long", 10.0f), call("call"));
    group->play(&tweener, 0);
    tweener.tick(0.25f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(group->isStopped());
    tweener.tick(0.25f); // second run of the call: two members counted, the group ends
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(group->isStopped());
    EXPECT_EQ(last("long"), 0.05f);
}

TEST_F(GroupTest, AMemberMayStopItsGroupFromInsideItsTick) {
    Group* group = nullptr;
    auto* stopper = new TweenBase::Instant([&](void*) { group->stop(); }, nullptr, SkipFrames());
    CallbackTween* after = ramp("after", 1.0f);
    group = new Group(true, ramp("before", 0.25f), stopper, after);
    group->play(&tweener, 0);
    tweener.tick(0.25f);
    tweener.tick(0.25f); // the stopper runs
    EXPECT_TRUE(group->isStopped());
    EXPECT_TRUE(stopper->isStopped());
    EXPECT_TRUE(after->isStopped());
    EXPECT_TRUE(tweener.getTweens().empty());
    tweener.tick(0.25f);
    EXPECT_EQ(values.count("after"), 0u);
    EXPECT_EQ(vn::removedTweens.size(), 4u);

    // In a parallel group the members after the stopper do not run in that tick.
    values.clear();
    auto* parallel = new Group(
        false, ramp("first", 1.0f),
        new TweenBase::Instant([&](void*) { tweener.stopAll(nullptr); }, nullptr, SkipFrames()),
        ramp("last", 1.0f));
    parallel->play(&tweener, 0);
    tweener.tick(0.25f);
    EXPECT_TRUE(parallel->isStopped());
    EXPECT_EQ(values.count("first"), 1u);
    EXPECT_EQ(values.count("last"), 0u);
}

TEST_F(GroupTest, ACallbackTweenMayStopItsGroupAtItsEnd) {
    Group* group = nullptr;
    auto* last = new CallbackTween(
        [&](float v) {
            if (v == 1.0f) {
                group->stop();
            }
        },
        0.0f, 1.0f, 0.5f, vn::ease::linear, 0, 0.0f, SkipFrames());
    group = new Group(true, last, call("never"), -1);
    group->play(&tweener, 0);
    tweener.tick(0.5f);
    EXPECT_TRUE(group->isStopped());
    tweener.tick(0.5f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GroupTest, EmptyGroupFinishesOnceItsDelayIsOver) {
    auto* group = new Group(true, 0.5f);
    group->play(&tweener, 0);
    tweener.tick(0.25f);
    EXPECT_FALSE(group->isStopped());
    tweener.tick(0.25f);
    EXPECT_TRUE(group->isStopped());
}

} // namespace
