#include "engine/animation/Tweens.h"

#include "engine/animation/Group.h"
#include "engine/animation/Tweener.h"
#include "engine/core/Core.h"
#include "engine/core/Pool.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vn::Group;
using vn::Node;
using vn::SkipFrames;
using vn::TweenBase;
using V2 = vn::Vector2<float>;
namespace tweens = vn::tweens;
namespace ease = vn::ease;

// A headless core with a scene that owns pooled nodes, as game scenes do.
class TweensTest : public testing::Test {
protected:
    TweensTest() {
        core.initializeHeadless({1920, 1080});
        vn::deleteRemovedTweens(); // what an earlier test of this process left
    }
    ~TweensTest() override { delete scene; }
    void TearDown() override { vn::deleteRemovedTweens(); }

    void ticks(int count, float step) {
        for (int i = 0; i < count; ++i) {
            tweener()->tick(step);
        }
    }

    vn::Tweener* tweener() { return core.getTweener(); }
    Node* pooledNode() { return scene->create<Node>(scene, 0); }
    int nodesInUse() { return core.getPool(sizeof(Node))->getUsedCount(); }

    vn::Core core;
    vn::Scene* scene = new vn::Scene(&core);
};

TEST_F(TweensTest, TweensAreFoundAndStoppedThroughTheirNodeAndTag) {
    Node* node = pooledNode();
    Node* other = pooledNode();
    TweenBase* first = tweens::Fade::to(node, 0.0f, 10.0f, ease::linear);
    TweenBase* second = tweens::Move::by(node, V2(1, 1), 10.0f, ease::linear);
    auto* group = new Group(false, tweens::Scale::to(node, V2(2, 2), 10.0f, ease::linear));
    auto* byTag = tweens::Rotate::by(node, 90.0f, 10.0f, ease::linear);
    TweenBase* foreign = tweens::Fade::to(other, 0.0f, 10.0f, ease::linear);
    node->play(first, 1);
    node->play(second, 1);
    group->play(node, 2);
    byTag->play(3); // played on its own target
    other->play(foreign, 1);

    EXPECT_EQ(node->getTween(1), first);
    EXPECT_EQ(node->getTween(2), group);
    EXPECT_EQ(group->getTarget(), node);
    EXPECT_EQ(node->getTween(3), byTag);
    EXPECT_EQ(node->getTween(4), nullptr);
    EXPECT_EQ(other->getTween(1), foreign);

    node->stopTween(1);
    EXPECT_TRUE(first->isStopped());
    EXPECT_EQ(node->getTween(1), second);
    node->stopAllTweens(2);
    EXPECT_TRUE(group->isStopped());
    EXPECT_TRUE(group->getChildren()[0]->isStopped());
    node->stopAllTweens();
    EXPECT_TRUE(second->isStopped());
    EXPECT_TRUE(byTag->isStopped());
    EXPECT_FALSE(foreign->isStopped());
    EXPECT_EQ(tweener()->getTweens(), std::vector<TweenBase*>{foreign});
}

TEST_F(TweensTest, SpeedZeroFreezesTheTweensOfOneTag) {
    // A paused puzzle scene holds its tag 4 animations this way and lets the others go on.
    Node* node = pooledNode();
    node->play(tweens::Fade::to(node, 0.0f, 1.0f, ease::linear), 4);
    node->play(tweens::Move::to(node, V2(100, 0), 1.0f, ease::linear), 0);
    ticks(1, 0.25f);
    node->getTween(4)->speed = 0.0f;
    ticks(2, 0.25f);
    EXPECT_EQ(node->getOpacity(), 0.75f);
    EXPECT_EQ(node->getPosition(), V2(75, 0));
    node->getTween(4)->speed = 1.0f;
    ticks(1, 0.25f);
    EXPECT_EQ(node->getOpacity(), 0.5f);
}

TEST_F(TweensTest, DestroyingANodeStopsEveryTweenThatTargetsIt) {
    Node* node = pooledNode();
    Node* other = pooledNode();
    int calls = 0;
    node->play(tweens::Move::to(node, V2(50, 50), 1.0f, ease::linear), 0);
    node->play(new Group(true, tweens::Fade::to(node, 0.0f, 1.0f, ease::linear),
                         tweens::call([&](void*) { ++calls; }, nullptr)),
               7);
    // A call played straight in the tweener with the node as its user pointer.
    tweens::call([&](void*) { ++calls; }, node, SkipFrames(2))->play(tweener(), 0);
    other->play(tweens::Fade::to(other, 0.0f, 1.0f, ease::linear), 0);
    ticks(1, 0.25f);
    ASSERT_EQ(tweener()->getTweens().size(), 4u);

    node->detachSelf(true); // released into its pool: the node is gone
    EXPECT_EQ(tweener()->getTweens().size(), 1u);
    EXPECT_EQ(vn::removedTweens.size(), 5u);
    ticks(8, 0.25f); // nothing touches the dead node
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(other->getOpacity(), 0.0f);
}

// A group played on one node may hold members aimed at another. When that other node
// dies, its pool block goes to the next node made: the members must not reach it.
TEST_F(TweensTest, GroupMembersAimedAtADeadNodeLeaveItsSuccessorAlone) {
    for (const bool sequential : {true, false}) {
        SCOPED_TRACE(sequential ? "sequence" : "parallel");
        Node* player = pooledNode();
        Node* doomed = pooledNode();
        int calls = 0;
        auto* inner = new Group(false, tweens::Fade::to(doomed, 0.0f, 1.0f, ease::linear),
                                tweens::Scale::to(doomed, V2(3, 3), 1.0f, ease::linear));
        auto* move = tweens::Move::to(player, V2(8, 8), 0.5f, ease::linear);
        // Calls belong in sequences (in a parallel group they run at every tick).
        player->play(sequential ? new Group(true, move, inner,
                                            tweens::call([&](void*) { ++calls; }, doomed),
                                            tweens::removeSelf(doomed),
                                            tweens::call([&](void*) { ++calls; }, nullptr))
                                : new Group(false, move, inner),
                     0);
        ticks(1, 0.25f);
        doomed->detachSelf(true);
        Node* successor = pooledNode();
        ASSERT_EQ(successor, doomed) << "the pool hands out the freed block first";
        successor->setOpacity(0.5f);
        ticks(12, 0.25f);
        EXPECT_EQ(successor->getOpacity(), 0.5f);
        EXPECT_EQ(successor->getScale(), V2(1, 1));
        EXPECT_EQ(successor->getParent(), scene); // the removeSelf for the dead node did nothing
        EXPECT_EQ(calls, sequential ? 1 : 0);     // only the call without a node ran
        EXPECT_EQ(player->getPosition(), V2(8, 8));
        EXPECT_TRUE(tweener()->getTweens().empty()); // the group finished as timed
        successor->detachSelf(true);
        player->detachSelf(true);
    }
}

TEST_F(TweensTest, AFadeThenRemoveSelfReleasesTheNode) {
    Node* node = pooledNode();
    const int inUse = nodesInUse();
    node->play(
        new Group(true, tweens::Fade::to(node, 0.0f, 0.5f, ease::sine), tweens::removeSelf(node)),
        0);
    ticks(2, 0.25f);
    EXPECT_EQ(node->getOpacity(), 0.0f);
    EXPECT_EQ(nodesInUse(), inUse);
    ticks(1, 0.25f);
    EXPECT_EQ(nodesInUse(), inUse - 1);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_TRUE(tweener()->getTweens().empty());
    EXPECT_EQ(vn::removedTweens.size(), 3u);
    ticks(2, 0.25f);
}

TEST_F(TweensTest, TweensAfterTheNodesDeathInTheSameTickDoNotTouchIt) {
    // In a parallel group the fade comes after the removal in the same tick.
    Node* first = pooledNode();
    first->play(new Group(false, tweens::removeSelf(first),
                          tweens::Fade::to(first, 0.0f, 1.0f, ease::linear)),
                0);
    // In a sequence the call destroys the node the next member would read.
    Node* second = pooledNode();
    second->play(new Group(true,
                           tweens::call([second](void*) { second->detachSelf(true); }, nullptr),
                           tweens::Fade::to(second, 0.0f, 1.0f, ease::linear)),
                 0);
    const int inUse = nodesInUse();
    ticks(1, 0.25f);
    EXPECT_EQ(nodesInUse(), inUse - 2);
    EXPECT_TRUE(tweener()->getTweens().empty());
    ticks(2, 0.25f);
}

TEST_F(TweensTest, RemoveSelfWaitsItsFramesAndLeavesANodeWithoutParentAlone) {
    Node* node = pooledNode();
    const int inUse = nodesInUse();
    node->play(tweens::removeSelf(node, SkipFrames(1)), 0);
    ticks(1, 1.0f);
    EXPECT_EQ(nodesInUse(), inUse);
    ticks(1, 0.0f);
    EXPECT_EQ(nodesInUse(), inUse - 1);

    Node loose(&core);
    loose.play(tweens::removeSelf(&loose), 0);
    ticks(1, 0.25f);
    EXPECT_TRUE(tweener()->getTweens().empty());
}

TEST_F(TweensTest, CallAndCallbackTweenFactories) {
    int user = 0;
    void* received = nullptr;
    tweens::call([&](void* pointer) { received = pointer; }, &user)->play(tweener(), 0);
    std::vector<float> values;
    tweens::tween([&](float v) { values.push_back(v); }, 1.0f, 3.0f, 1.0f, ease::linear, 0, 0.5f,
                  SkipFrames(1))
        ->play(tweener(), 0);
    ticks(5, 0.5f);
    EXPECT_EQ(received, &user);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(tweener()->getTweens().empty());
}

// Any object, not only a node, stops the tweens that target it when it dies.
struct Token : vn::Object {
    explicit Token(vn::Core* core) : vn::Object(core, true) {}
};

TEST_F(TweensTest, AnObjectsDestructionStopsCallsThatCarryIt) {
    auto* token = new Token(&core);
    int calls = 0;
    tweens::call([&](void*) { ++calls; }, token, SkipFrames(1))->play(tweener(), 0);
    delete token;
    ticks(3, 0.25f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(vn::removedTweens.size(), 1u);
}

} // namespace
