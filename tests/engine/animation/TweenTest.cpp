/*
 * Tests value tweens that report each eased value to a callback, and property tweens that drive a
 * node of a headless core. The PrintTo overloads let the test framework print vectors and colours
 * when a check fails. TweenTest records every value its callback tween reports and advances a
 * tweener it owns by fixed steps, so each check is a traced sequence of values. PropertyTweenTest
 * ticks the core's tweener instead. Its expectByAndTo helper plays a by tween and then a to tween
 * of one second from the same start, checking the property at half time and at the end for each.
 */
#include "engine/animation/Tween.h"

#include "engine/animation/Tweener.h"
#include "engine/animation/Tweens.h"
#include "engine/core/Core.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace vn {
template <typename T>
void PrintTo(const Vector2<T>& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ")";
}
template <typename T>
void PrintTo(const Vector3<T>& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
void PrintTo(const Color& c, std::ostream* out) {
    *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace vn

namespace {

using vn::SkipFrames;
using vn::Tweener;
using CallbackTween = vn::Tween<vn::Callback>;

class TweenTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(vn::removedTweens.empty()); }
    void TearDown() override { vn::deleteRemovedTweens(); }

    CallbackTween* make(float from, float to, float duration, vn::ease::Function ease,
                        int repeat = 0, float delay = 0.0f, SkipFrames skip = SkipFrames()) {
        // The callback appends each value, so the order of values is the order of ticks.
        return new CallbackTween([this](float v) { values.push_back(v); }, from, to, duration, ease,
                                 repeat, delay, skip);
    }

    void ticks(int count, float step) {
        for (int i = 0; i < count; ++i) {
            tweener.tick(step);
        }
    }

    Tweener tweener{nullptr};
    std::vector<float> values;
};

TEST_F(TweenTest, EasesFromStartToEndAndStopsItself) {
    CallbackTween* tween = make(2.0f, 6.0f, 1.0f, vn::ease::linear);
    tween->play(&tweener, 0);
    EXPECT_TRUE(values.empty()); // nothing runs before the first tick
    ticks(4, 0.25f);
    // Linear from 2 to 6 over 1 s in 0.25 s steps: 2 + 4 × 0.25 = 3, then 4, 5 and 6 at the end.
    EXPECT_EQ(values, (std::vector<float>{3.0f, 4.0f, 5.0f, 6.0f}));
    EXPECT_TRUE(tween->isStopped());
    EXPECT_TRUE(tweener.getTweens().empty());
    ticks(1, 0.25f);
    EXPECT_EQ(values.size(), 4u);
}

TEST_F(TweenTest, TheEndValueIsExactWhateverTheCurveAndTheOvershoot) {
    // backIn dips below the start before rising, so at half time the value is slightly under 0.
    make(0.0f, 10.0f, 1.0f, vn::ease::backIn)->play(&tweener, 0);
    ticks(1, 0.5f);
    EXPECT_NEAR(values.back(), -0.876975f, 1e-5f);
    ticks(1, 0.7f); // past the end: clamped to the duration
    // The tick goes to 1.2 s, past the end. The time is clamped to 1 s, so the callback gets
    // exactly 10, and only once, because the tween then stops.
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(TweenTest, DelayAndSkippedFrames) {
    make(0.0f, 1.0f, 1.0f, vn::ease::linear, 0, 0.5f, SkipFrames(2))->play(&tweener, 0);
    ticks(2, 5.0f); // skipped, whatever the step
    EXPECT_TRUE(values.empty());
    ticks(1, 0.25f); // in the delay
    EXPECT_TRUE(values.empty());
    // The delay had 0.25 s left; the remaining 0.25 s of this step moves the tween a quarter of
    // its 1 s duration, giving 0.25.
    ticks(1, 0.5f); // 0.25 s past the delay
    EXPECT_EQ(values, std::vector<float>{0.25f});
}

TEST_F(TweenTest, RepetitionsRunTheDelayAgain) {
    CallbackTween* tween = make(0.0f, 1.0f, 0.5f, vn::ease::linear, 1, 0.25f);
    tween->play(&tweener, 0);
    ticks(6, 0.25f);
    // Each run begins with the 0.25 s delay. The tick that ends the delay reports the start value
    // 0, and the next two ticks report 0.5 and 1. The repetition runs the delay again, giving the
    // same three values, then the tween stops.
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(tween->isStopped());

    values.clear();
    // A repeat of -1 never ends by itself. With 2 ticks per 0.5 s cycle, tick 40 closes a cycle at
    // 1, and the tween has to be stopped by hand.
    CallbackTween* endless = make(0.0f, 1.0f, 0.5f, vn::ease::linear, -1);
    endless->play(&tweener, 0);
    ticks(40, 0.25f);
    EXPECT_EQ(values.size(), 40u);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_FALSE(endless->isStopped());
    endless->stop();
}

TEST_F(TweenTest, SpeedZeroFreezesAndSpeedOneResumes) {
    // How a paused scene holds its animations: speed 0, later back to 1.
    CallbackTween* tween = make(0.0f, 1.0f, 1.0f, vn::ease::linear);
    tween->play(&tweener, 4);
    ticks(1, 0.25f);
    tween->speed = 0.0f;
    ticks(10, 0.25f);
    // At speed 0 each step adds no time, so the value stays at the 0.25 from the first tick.
    EXPECT_EQ(values.back(), 0.25f);
    EXPECT_FALSE(tween->isStopped());
    tween->speed = 1.0f;
    ticks(1, 0.25f);
    EXPECT_EQ(values.back(), 0.5f);
    tween->speed = 2.0f;
    ticks(1, 0.25f);
    // At speed 2, a 0.25 s step advances 0.5 s, so 0.5 + 0.5 reaches the end and the tween stops.
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_TRUE(tween->isStopped());
}

TEST_F(TweenTest, StoppingItselfFromItsCallbackEndsIt) {
    CallbackTween* tween = nullptr;
    tween = new CallbackTween(
        [&](float v) {
            values.push_back(v);
            if (v >= 0.5f) {
                tween->stop();
                EXPECT_EQ(tweener.getTweens().size(), 1u); // still listed during the tick
            }
        },
        0.0f, 1.0f, 1.0f, vn::ease::linear, -1, 0.0f, SkipFrames());
    tween->play(&tweener, 0);
    ticks(4, 0.25f);
    // The endless tween reports 0.25 and 0.5, then its callback stops it, so the two later ticks
    // add nothing.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_TRUE(tweener.getTweens().empty());
    EXPECT_EQ(vn::removedTweens.size(), 1u);
}

TEST_F(TweenTest, PlayingByTagNeedsATarget) {
    CallbackTween* tween = make(0.0f, 1.0f, 1.0f, vn::ease::linear);
    // This overload gets no tweener, and a callback tween has no target to play on, so the tween
    // is stopped and listed for the sweep.
    tween->play(3);
    EXPECT_TRUE(tween->isStopped());
    EXPECT_EQ(vn::removedTweens.size(), 1u);
}

TEST_F(TweenTest, AnEmptyCallbackThrows) {
    auto* tween =
        new CallbackTween(nullptr, 0.0f, 1.0f, 1.0f, vn::ease::linear, 0, 0.0f, SkipFrames());
    tween->play(&tweener, 0);
    // The empty std::function is invoked inside the tick, so the exception escapes tweener.tick.
    EXPECT_THROW(tweener.tick(0.25f), std::bad_function_call);
    // Stopping it takes it out of the tweener, so the TearDown sweep deletes it.
    tween->stop();
}

// Property tweens on a node of a headless core.
class PropertyTweenTest : public testing::Test {
protected:
    // The node is made with this core, so its tweens run in the core's tweener, which ticks()
    // drives.
    PropertyTweenTest() { core.initializeHeadless({1920, 1080}); }
    void TearDown() override { vn::deleteRemovedTweens(); }

    void ticks(int count, float step) {
        for (int i = 0; i < count; ++i) {
            core.getTweener()->tick(step);
        }
    }

    // A by tween and a to tween of one second each, linear, from start: the value
    // at half time and at the end of each.
    template <typename Tweens, typename T, typename Get, typename Set>
    void expectByAndTo(Get get, Set set, T start, T amount, T halfBy, T endBy, T target, T halfTo) {
        set(start);
        // Halfway through a linear by tween the value is start + amount / 2; at the end it is
        // start + amount.
        node.play(Tweens::by(&node, amount, 1.0f, vn::ease::linear), 0);
        ticks(1, 0.5f);
        EXPECT_EQ(get(), halfBy);
        ticks(1, 0.5f);
        EXPECT_EQ(get(), endBy);
        EXPECT_TRUE(core.getTweener()->getTweens().empty());

        set(start);
        node.play(Tweens::to(&node, target, 1.0f, vn::ease::linear), 0);
        ticks(1, 0.5f);
        EXPECT_EQ(get(), halfTo);
        ticks(1, 0.5f);
        EXPECT_EQ(get(), target);
        EXPECT_TRUE(core.getTweener()->getTweens().empty());
    }

    vn::Core core;
    vn::Node node{&core};
};

using vn::Color;
using V2 = vn::Vector2<float>;
using V3 = vn::Vector3<float>;
namespace tweens = vn::tweens;

TEST_F(PropertyTweenTest, ByAddsAndToReachesOnEveryProperty) {
    {
        SCOPED_TRACE("Fade");
        // Fade: 0.25 + 0.5 / 2 = 0.5 at half time and 0.75 at the end; the to tween is halfway
        // from 0.25 to 1 at 0.625.
        expectByAndTo<tweens::Fade>([&] { return node.getOpacity(); },
                                    [&](float v) { node.setOpacity(v); }, 0.25f, 0.5f, 0.5f, 0.75f,
                                    1.0f, 0.625f);
    }
    {
        SCOPED_TRACE("Move");
        expectByAndTo<tweens::Move>([&] { return node.getPosition(); },
                                    [&](V2 v) { node.setPosition(v); }, V2(10, 20), V2(4, -8),
                                    V2(12, 16), V2(14, 12), V2(-10, 0), V2(0, 10));
    }
    {
        SCOPED_TRACE("Rotate");
        // Rotate: 30 + 45 = 75 at half time and 120 at the end; halfway from 30 to -30 gives 0.
        expectByAndTo<tweens::Rotate>([&] { return node.getRotation(); },
                                      [&](float v) { node.setRotation(v); }, 30.0f, 90.0f, 75.0f,
                                      120.0f, -30.0f, 0.0f);
    }
    {
        SCOPED_TRACE("Rotate3D");
        expectByAndTo<tweens::Rotate3D>([&] { return node.getRotation3D(); },
                                        [&](V3 v) { node.setRotation3D(v); }, V3(10, 20, 30),
                                        V3(4, -4, 8), V3(12, 18, 34), V3(14, 16, 38), V3(0, 0, 0),
                                        V3(5, 10, 15));
    }
    {
        SCOPED_TRACE("Scale");
        expectByAndTo<tweens::Scale>([&] { return node.getScale(); },
                                     [&](V2 v) { node.setScale(v); }, V2(1, 2), V2(1, 1),
                                     V2(1.5f, 2.5f), V2(2, 3), V2(0.5f, 0.5f), V2(0.75f, 1.25f));
    }
    {
        SCOPED_TRACE("Skew");
        expectByAndTo<tweens::Skew>([&] { return node.getSkew(); }, [&](V2 v) { node.setSkew(v); },
                                    V2(0, 0), V2(10, -6), V2(5, -3), V2(10, -6), V2(-20, 40),
                                    V2(-10, 20));
    }
    {
        // By red: 100 + 25 = 125, then 150. Blue: 200 + 50 = 250, then capped at 255. To blue: 200
        // climbs towards 255.
        SCOPED_TRACE("Tint");
        // By adds per channel and stops at 255; to may go down. Half of 55 is truncated.
        expectByAndTo<tweens::Tint>(
            [&] { return node.getColor(); }, [&](Color v) { node.setColor(v); },
            Color(100, 150, 200, 255), Color(50, 50, 100, 255), Color(125, 175, 250, 255),
            Color(150, 200, 255, 255), Color(0, 0, 255, 255), Color(50, 75, 227, 255));
    }
}

TEST_F(PropertyTweenTest, TintKeepsTheNodesAlphaAndTruncatesHalfChannels) {
    node.setOpacity(0.5f);
    node.play(tweens::Tint::to(&node, Color(255, 0, 0, 0), 1.0f, vn::ease::linear), 0);
    ticks(1, 0.5f);
    // 255 - 255 x 0.5 = 127.5, truncated.
    EXPECT_EQ(node.getColor(), Color(255, 127, 127, 127));
    ticks(1, 0.5f);
    // The target's alpha of 0 is not applied; the alpha stays at the opacity value.
    EXPECT_EQ(node.getColor(), Color(255, 0, 0, 127));
}

TEST_F(PropertyTweenTest, ADelayedTweenStartsFromTheValueTheNodeHasWhenTheDelayEnds) {
    node.play(tweens::Move::to(&node, V2(10, 0), 0.25f, vn::ease::linear), 1);
    node.play(tweens::Move::to(&node, V2(20, 0), 1.0f, vn::ease::linear, 0, 0.5f), 2);
    ticks(1, 0.25f); // the first tween ends at (10, 0)
    EXPECT_EQ(node.getPosition(), V2(10, 0));
    ticks(1, 0.25f); // the delay is over: the second tween starts from (10, 0)
    EXPECT_EQ(node.getPosition(), V2(10, 0));
    ticks(1, 0.5f);
    // The second tween runs from (10, 0) to (20, 0); half of its second puts it at 15.
    EXPECT_EQ(node.getPosition(), V2(15, 0));
    ticks(1, 0.5f);
    EXPECT_EQ(node.getPosition(), V2(20, 0));
}

TEST_F(PropertyTweenTest, ARepeatedByTweenMovesAgainFromWhereItEnded) {
    node.play(tweens::Fade::by(&node, -0.5f, 1.0f, vn::ease::linear, 1, 0.0f), 0);
    ticks(4, 0.25f);
    // The node's opacity starts at 1 here; one run of -0.5 leaves 0.5, and the repetition goes on
    // from there down to 0.
    EXPECT_EQ(node.getOpacity(), 0.5f);
    ticks(4, 0.25f);
    EXPECT_EQ(node.getOpacity(), 0.0f);
    EXPECT_TRUE(core.getTweener()->getTweens().empty());

    // A repeated to tween starts from its target: it stays there.
    node.setScale(V2(1, 1));
    node.play(tweens::Scale::to(&node, V2(3, 3), 1.0f, vn::ease::linear, 1), 0);
    ticks(2, 0.5f);
    EXPECT_EQ(node.getScale(), V2(3, 3));
    ticks(1, 0.5f);
    EXPECT_EQ(node.getScale(), V2(3, 3));
}

TEST_F(PropertyTweenTest, EasedProgressAndOvershoot) {
    node.setPosition(V2(0, 0));
    node.play(tweens::Move::to(&node, V2(100, -100), 1.0f, vn::ease::backIn), 0);
    ticks(1, 0.5f);
    EXPECT_NEAR(node.getPosition().x, -8.76975f, 1e-4f);
    EXPECT_NEAR(node.getPosition().y, 8.76975f, 1e-4f);
    // 0.5 + 0.75 goes past the end; the position is set exactly to the target.
    ticks(1, 0.75f);
    EXPECT_EQ(node.getPosition(), V2(100, -100));
}

// The setter of a node subclass is the one a tween calls.
struct Marker : vn::Node {
    using vn::Node::Node;
    // The tween reaches this override, not the base setter; it counts each call and keeps y at 0.
    void setPosition(V2 value) override {
        ++moves;
        vn::Node::setPosition(V2(value.x, 0)); // keeps to its rail
    }
    int moves = 0;
};

TEST_F(PropertyTweenTest, TweensGoThroughTheNodesVirtualOperations) {
    Marker marker(&core);
    marker.play(tweens::Move::by(&marker, V2(8, 8), 1.0f, vn::ease::linear), 0);
    ticks(2, 0.5f);
    EXPECT_EQ(marker.moves, 2);
    // Two ticks give two calls, and the by amount of (8, 8) is kept only on x, as the override
    // dictates.
    EXPECT_EQ(marker.getPosition(), V2(8, 0));
}

} // namespace
