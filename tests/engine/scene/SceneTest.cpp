/*
 * Checks how a scene holds its nodes: attachment makes a node and its subtree report the scene,
 * and deleting the scene returns pooled nodes to their pool, destroys them in creation order while
 * the scene is still whole, and drops the event listeners and scheduled tasks registered under it
 * or its nodes. Leaf records each destruction in goodbyes so the order and the count can be
 * checked.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by Leaf destructors as name@scene.
std::vector<std::string> goodbyes;

// Says goodbye with the name of its scene, which must still be whole then.
struct Leaf : vn::Node {
    Leaf(vn::Node* parent, std::string name) : vn::Node(parent, 0) { setName(std::move(name)); }
    ~Leaf() override {
        // Writes "?" in place of the scene's name when the node no longer has a scene.
        goodbyes.push_back(getName() + "@" + (getScene() != nullptr ? getScene()->getName() : "?"));
    }
    // The size picks the pool the node comes from, which the pool test looks up with sizeof(Leaf).
    unsigned getSize_() const override { return sizeof(Leaf); }
};

class SceneTest : public testing::Test {
protected:
    SceneTest() {
        core.initializeHeadless({1920, 1080});
        // goodbyes is global, so each test starts with it empty.
        goodbyes.clear();
    }
    vn::Core core;
};

TEST_F(SceneTest, AttachedNodeBelongsToTheScene) {
    vn::Scene scene(&core);
    EXPECT_EQ(scene.getScene(), &scene);
    vn::Node node(&core);
    scene.attach(&node, 3, true);
    EXPECT_EQ(node.getZOrder(), 3);
    EXPECT_EQ(node.getParent(), &scene);
    EXPECT_EQ(node.getTransformationalParent(), &scene);
    EXPECT_EQ(node.getScene(), &scene);

    // A node created under an attached node finds the same scene through its parent.
    vn::Node below(&node, 0);
    EXPECT_EQ(below.getScene(), &scene);
    node.detachAll();
    scene.detachAll();
}

TEST_F(SceneTest, DeletingASceneGivesEveryPooledNodeBackToItsPool) {
    auto* scene = new vn::Scene(&core);
    for (int i = 0; i < 20; ++i) {
        auto* node = scene->create<Leaf>(static_cast<vn::Node*>(scene), "n");
        // Nodes attached to each other are released in list order all the same.
        scene->create<Leaf>(static_cast<vn::Node*>(node), "m");
    }
    vn::Pool& pool = *core.getPool(sizeof(Leaf));
    // 20 passes create two leaves each, so 40 are in use.
    EXPECT_EQ(pool.getUsedCount(), 40);
    delete scene;
    EXPECT_EQ(pool.getUsedCount(), 0);
    // The freed blocks stay in the pool: 40 blocks, none of them in use.
    EXPECT_EQ(pool.getBlockCount(), 40u);
    EXPECT_EQ(goodbyes.size(), 40u);
}

TEST_F(SceneTest, OwnedNodesGoBeforeTheSceneItself) {
    auto* scene = new vn::Scene(&core);
    scene->setName("Menu");
    auto* panel = scene->create<Leaf>(static_cast<vn::Node*>(scene), "panel");
    scene->create<Leaf>(static_cast<vn::Node*>(panel), "row");
    scene->create<Leaf>(static_cast<vn::Node*>(scene), "cursor");
    delete scene;
    // Row, a child of panel, goes right after it and before cursor, and all three still read the
    // scene's name.
    EXPECT_EQ(goodbyes, (std::vector<std::string>{"panel@Menu", "row@Menu", "cursor@Menu"}));
}

TEST_F(SceneTest, DeletingASceneRemovesItsListenersAndTasks) {
    auto* scene = new vn::Scene(&core);
    vn::EventDispatcher& events = *core.getEventDispatcher();
    // The game subscribes with the scene as owner; the owner part is a key too.
    events.update.attach(static_cast<vn::Node*>(scene), [](float) { return true; });
    events.get("Pause")->attach(static_cast<vn::Owner*>(scene), [] { return true; });
    core.getScheduler()->schedule([] {}, 1.0f, -1, "Tick", static_cast<vn::Node*>(scene), 0.0f);
    core.getScheduler()->schedule([] {}, 1.0f, -1, "Tock", static_cast<vn::Owner*>(scene), 0.0f);
    auto* leaf = scene->create<Leaf>(static_cast<vn::Node*>(scene), "leaf");
    // The leaf's own listener has to go too when the scene deletes the leaf.
    events.keyPressed.attach(leaf, [](int) { return true; });
    delete scene;
    EXPECT_EQ(events.update.getListenerCount(), 0u);
    EXPECT_EQ(events.get("Pause")->getListenerCount(), 0u);
    EXPECT_EQ(events.keyPressed.getListenerCount(), 0u);
    EXPECT_EQ(core.getScheduler()->getTaskCount(), 0u);
}

} // namespace
