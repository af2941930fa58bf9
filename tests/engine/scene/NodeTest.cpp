/*
 * Tests the scene node: child lists kept sorted by z-order, opacity clamping and inheritance, the
 * local and combined transformations, the transformational-parent link, attaching and detaching
 * with owner-released children, name lookup and the per-axis setters. The fixture builds every
 * plain node on one core and holds it in a unique_ptr, so each test decides how long nodes live.
 * The update helper runs the three passes in frame order, and positions are checked by mapping a
 * local point through a node's combined transformation with a tolerance of 1e-3.
 */
#include "engine/scene/Node.h"

#include "engine/core/Core.h"
#include "engine/core/Hash.h"
#include "engine/scene/Owner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using vn::Axis;
using vn::Node;
using vn::Vector2;
using vn::Vector3;

class NodeTest : public testing::Test {
protected:
    // A plain node whose lifetime the test controls.
    Node* make(int z = 0) {
        nodes.push_back(std::make_unique<Node>(&core));
        // False asks for no reordering, which is all a node without a parent can have; the
        // reordering test shows false leaves a parent's list as it was.
        nodes.back()->setZOrder(z, false);
        return nodes.back().get();
    }

    // Runs the core's three per-frame passes on root.
    static void update(Node& root) {
        // The order matters: each combined transformation is built from the local ones, and
        // vertices from the combined ones, so running them out of order would leave a pass working
        // on stale input; the root gets nullptr as its parent transformation.
        root.updateTransformation(false, false);
        root.updateCombinedTransformation(nullptr, false);
        root.updateVertices(false);
    }

    static Vector3<float> toScene(const Node& node, Vector2<float> local) {
        // The 3D flag picks the 2D or the 3D multiply, the same choice the combining pass makes
        // for this node.
        return vn::multiply(node.getCombinedTransformation(), local, node.is3DEnabled());
    }

    std::vector<int> zOrders(const Node& parent) {
        std::vector<int> result;
        for (const Node* child : parent.getChildren()) {
            result.push_back(child->getZOrder());
        }
        return result;
    }

    vn::Core core;
    // Declared after the core: destroyed before it.
    std::vector<std::unique_ptr<Node>> nodes;
};

// The tolerance absorbs float error from sines and cosines, such as cos(90 degrees), which comes
// out only near zero.
void expectPoint(Vector3<float> actual, Vector3<float> expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(NodeTest, ChildrenStayInZOrderAndEqualZOrdersKeepAttachOrder) {
    Node* root = make();
    Node* first5 = make();
    Node* second5 = make();
    Node* one = make();
    Node* three = make();
    // Attached in the z-order 5, 1, 5, 3, the list ends up 1, 3, 5, 5, with the two 5s in the
    // order they were attached.
    root->attach(first5, 5, true);
    root->attach(one, 1, true);
    root->attach(second5, 5, true);
    root->attach(three, 3, true);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{one, three, first5, second5}));

    Node* front = make(-4);
    root->attach(front, true); // the node's own z-order
    EXPECT_EQ(root->getChildren().front(), front);
    // Attaching with true also makes the parent the transformational parent.
    EXPECT_EQ(first5->getParent(), root);
    EXPECT_EQ(first5->getTransformationalParent(), root);
}

TEST_F(NodeTest, ReorderingPlacesANodeAfterTheOthersOfItsZOrder) {
    Node* root = make();
    Node* a = make();
    Node* b = make();
    Node* c = make();
    root->attach(a, 0, true);
    root->attach(b, 0, true);
    root->attach(c, 2, true);
    core.refillRequests();

    // Passing true reorders at once: c now shares z-order 0 with a and b and goes after both.
    c->setZOrder(0, true);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{a, b, c}));

    // With false only the value changes, so the list stays as it was until reorderAll sorts it: a
    // at 1 goes behind b and c at 0.
    a->setZOrder(1, false);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{a, b, c}));
    root->reorderAll();
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, c, a}));

    Node* stranger = make();
    // A node that is not in the list is ignored; the list keeps its three entries.
    root->reorder(stranger);
    EXPECT_EQ(root->getChildren().size(), 3u);
}

TEST_F(NodeTest, OpacityIsClampedAndCombinedWithTheTransformationalParents) {
    Node* parent = make();
    Node* child = make();
    parent->attach(child, 0, true);

    struct Case {
        float parentOpacity;
        float childOpacity;
        bool inherit;
        float combined;
        int alpha;
    };
    // With inheritance the combined opacity is the parent's times the child's own, clamped to
    // 0..1, and NaN counts as 0; alpha is combined times 255 cut down to an integer, e.g. 0.25 *
    // 255 = 63.75 gives 63 and 0.2 * 255 = 51.
    const Case cases[] = {
        {1.0f, 1.5f, true, 1.0f, 255},  {0.5f, 0.5f, true, 0.25f, 63},
        {0.5f, 0.5f, false, 0.5f, 127}, {1.0f, -2.0f, true, 0.0f, 0},
        {1.0f, NAN, true, 0.0f, 0},     {0.2f, 1.0f, true, 0.2f, 51},
    };
    for (const Case& c : cases) {
        child->setInheritOpacity(c.inherit);
        child->setOpacity(c.childOpacity);
        parent->setOpacity(c.parentOpacity); // reaches the child through the parent
        EXPECT_NEAR(child->getCombinedOpacity(), c.combined, 1e-6f) << c.childOpacity;
        EXPECT_EQ(child->getColor().a, c.alpha) << c.childOpacity;
    }
    // getOpacity returns the node's own value, 1.0 from the last case, not the combined 0.2.
    EXPECT_EQ(child->getOpacity(), 1.0f);
}

TEST_F(NodeTest, ColourKeepsTheOpacityInItsAlpha) {
    Node* node = make();
    node->setOpacity(0.5f);
    // The alpha passed in is ignored; alpha comes from opacity 0.5, 0.5 * 255 = 127.5, cut to 127.
    node->setColor(vn::Color(10, 20, 30, 0));
    EXPECT_EQ(node->getColor(), vn::Color(10, 20, 30, 127));
}

TEST_F(NodeTest, HiddenOrTransparentNodesAreNotRenderedAndAskForARefill) {
    Node* node = make();
    ASSERT_TRUE(node->isRendered());

    core.setFramerateLimit(0); // no frame limiter: redraw returns at once
    core.redraw();             // clears the pending refill (no scene, no renderer)
    // 0.003 * 255 = 0.765, cut to alpha 0: the node stays visible but is not rendered, and the
    // change asks the core for a refill.
    node->setOpacity(0.003f);
    EXPECT_EQ(node->getColor().a, 0);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(node->isRendered());
    EXPECT_TRUE(core.isRefillPending());

    node->setOpacity(1.0f);
    EXPECT_TRUE(node->isRendered());
    node->setVisible(false);
    EXPECT_FALSE(node->isRendered());
    node->setVisible(true);
    EXPECT_TRUE(node->isRendered());
}

TEST_F(NodeTest, UnrenderedSubtreesAreSkippedByTheUpdatePasses) {
    Node* root = make();
    Node* child = make();
    Node* grandchild = make();
    root->attach(child, 0, true);
    child->attach(grandchild, 0, true);
    update(*root);
    ASSERT_TRUE(grandchild->isTransformationUpToDate());

    // A stale node that is not rendered is left alone, and so is all below it.
    child->setVisible(false);
    child->setPosition({1.0f, 0.0f});
    grandchild->setPosition({5.0f, 0.0f});
    update(*root);
    // The update passes stop at the hidden child, so neither it nor its child is recomputed.
    EXPECT_FALSE(child->isTransformationUpToDate());
    EXPECT_FALSE(grandchild->isTransformationUpToDate());

    child->setVisible(true);
    update(*root);
    EXPECT_TRUE(grandchild->isTransformationUpToDate());
    // The grandchild's 5 plus the child's 1 puts its origin at x = 6.
    expectPoint(toScene(*grandchild, {0.0f, 0.0f}), {6.0f, 0.0f, 0.0f});
}

// Anchor (0.5, 0.5) on a 20 x 10 node gives the offset (10, 5); local (20, 5) is 10 right of the
// anchor, scaled to 20 and turned onto +y, giving (100, 70), and (10, 10), 5 below it, becomes 10
// along -x, giving (90, 50).
TEST_F(NodeTest, LocalTransformationPlacesRotatesAndScalesAboutTheAnchor) {
    Node* node = make();
    node->setSize({20.0f, 10.0f});
    node->setAnchor({0.5f, 0.5f});
    node->setPosition({100.0f, 50.0f});
    node->setRotation(90.0f);
    node->setScale(2.0f);
    update(*node);

    EXPECT_EQ(node->getAnchorOffset(), Vector2<float>(10.0f, 5.0f));
    // The anchor point lands on the position; with y downwards a positive rotation
    // turns the x axis towards +y.
    expectPoint(toScene(*node, {10.0f, 5.0f}), {100.0f, 50.0f, 0.0f});
    expectPoint(toScene(*node, {20.0f, 5.0f}), {100.0f, 70.0f, 0.0f});
    expectPoint(toScene(*node, {10.0f, 10.0f}), {90.0f, 50.0f, 0.0f});
    const vn::Transformation& m = node->getTransformation();
    // Index 10 is the z diagonal of a 4 x 4 array in either storage order, left at 1 by a rotation
    // in the plane.
    EXPECT_EQ(m[10], 1.0f);
    EXPECT_EQ(m[2], 0.0f);
    EXPECT_EQ(m[3], 0.0f);
}

TEST_F(NodeTest, SkewShearsOnTheTwoDimensionalPath) {
    Node* node = make();
    node->setSkew(Axis::X, 45.0f);
    update(*node);
    // tan(45 degrees) = 1: x moves by y.
    expectPoint(toScene(*node, {0.0f, 10.0f}), {10.0f, 10.0f, 0.0f});
    expectPoint(toScene(*node, {10.0f, 0.0f}), {10.0f, 0.0f, 0.0f});

    // Skew about y moves y by x: (10, 0) goes to (10, 10).
    node->setSkew({0.0f, 45.0f});
    update(*node);
    expectPoint(toScene(*node, {10.0f, 0.0f}), {10.0f, 10.0f, 0.0f});
}

TEST_F(NodeTest, RotationAboutXOrYUsesTheThreeDimensionalPathUnless3DIsOff) {
    Node* node = make();
    node->setSize({10.0f, 10.0f});
    node->setRotation(Axis::Y, 90.0f);
    node->setSkew({45.0f, 0.0f}); // ignored on the 3D path
    update(*node);
    // Turned about y, the x axis points away along -z.
    expectPoint(toScene(*node, {10.0f, 0.0f}), {0.0f, 0.0f, -10.0f});
    expectPoint(toScene(*node, {0.0f, 10.0f}), {0.0f, 10.0f, 0.0f});

    // With 3D off the rotation about y is dropped and the 2D path applies the x skew: (0, 10) goes
    // to (10, 10).
    node->set3D(false);
    update(*node);
    // The 2D path with the skew, rotation about y ignored.
    expectPoint(toScene(*node, {0.0f, 10.0f}), {10.0f, 10.0f, 0.0f});

    node->set3D(true);
    // With all three angles back at zero, the node takes the 2D path and the skew again, even with
    // 3D on.
    node->setRotation3D({0.0f, 0.0f, 0.0f});
    update(*node);
    expectPoint(toScene(*node, {0.0f, 10.0f}), {10.0f, 10.0f, 0.0f});
}

// Root at (100, 100) turned 90 degrees maps the child's (10, 0) onto (0, 10), giving (100, 110).
TEST_F(NodeTest, CombinedTransformationIsTheParentsTimesTheLocal) {
    Node* root = make();
    Node* child = make();
    root->attach(child, 0, true);
    root->setPosition({100.0f, 100.0f});
    root->setRotation(90.0f);
    child->setPosition({10.0f, 0.0f});
    update(*root);
    expectPoint(toScene(*child, {0.0f, 0.0f}), {100.0f, 110.0f, 0.0f});

    // Only the moved node and what hangs below it are recomputed.
    child->setPosition({20.0f, 0.0f});
    // Moving the child marks only the child stale, not its parent.
    EXPECT_TRUE(root->isTransformationUpToDate());
    EXPECT_FALSE(child->isTransformationUpToDate());
    update(*root);
    expectPoint(toScene(*child, {0.0f, 0.0f}), {100.0f, 120.0f, 0.0f});

    // With the root at the origin, the child's (20, 0) turned 90 degrees ends at (0, 20).
    root->setPosition({0.0f, 0.0f});
    update(*root);
    expectPoint(toScene(*child, {0.0f, 0.0f}), {0.0f, 20.0f, 0.0f});
}

// Each case sets up a parent and a child, then checks that every combined transformation equals
// the parent's combined one times the node's local one, entry for entry, including zero scale,
// products that overflow a float, an infinite position, a parent turned about y and 3D off.
TEST_F(NodeTest, NodesInThePlaneCombineToWhatTheFullProductGives) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Node&)> parent;
        std::function<void(Node&)> child;
    };
    const std::vector<Case> cases = {
        {"turned, scaled and skewed",
         [](Node& n) {
             n.setPosition({960, 540});
             n.setRotation(30);
             n.setScale({2, -0.5f});
         },
         [](Node& n) {
             n.setSize({64, 32});
             n.setAnchor({0.5f, 0.5f});
             n.setRotation(-75);
             n.setSkew({10, 0});
             n.setPosition({-7.25f, 3.5f});
         }},
        {"scaled to nothing", [](Node& n) { n.setScale(0); },
         [](Node& n) {
             n.setPosition({5, 5});
         }},
        {"sums beyond a float",
         [](Node& n) {
             n.setScale(3e38f);
             n.setPosition({3e38f, 0});
         },
         [](Node& n) {
             n.setScale(3e38f);
             n.setPosition({1, 1});
         }},
        {"an endless position",
         [](Node& n) {
             n.setPosition({infinity, 0});
         },
         [](Node& n) { n.setScale(2); }},
        {"a parent turned about y", [](Node& n) { n.setRotation(Axis::Y, 40); },
         [](Node& n) {
             n.setPosition({10, 20});
         }},
        {"3D off", [](Node& n) { n.set3D(false); }, [](Node& n) { n.setRotation(45); }},
    };
    for (const Case& test : cases) {
        // Labels every failure with the case it came from.
        SCOPED_TRACE(test.name);
        // Each case builds a fresh tree; the fixture keeps all nodes alive until the test ends.
        Node* root = make();
        Node* parent = make();
        Node* child = make();
        Node* grandchild = make();
        root->attach(parent, 0, true);
        parent->attach(child, 0, true);
        child->attach(grandchild, 0, true);
        root->setPosition({3, 4});
        test.parent(*parent);
        test.child(*child);
        grandchild->setPosition({1, 2});
        update(*root);
        for (const Node* node : {parent, child, grandchild}) {
            vn::Transformation expected;
            vn::multiply(expected, node->getTransformationalParent()->getCombinedTransformation(),
                         node->getTransformation(), node->is3DEnabled());
            const vn::Transformation& combined = node->getCombinedTransformation();
            for (int i = 0; i < 16; ++i) {
                // The match is exact, not near; NaN never equals itself, so two NaNs count as the
                // same.
                const bool same = combined[i] == expected[i] ||
                                  (std::isnan(combined[i]) && std::isnan(expected[i]));
                EXPECT_TRUE(same) << "entry " << i << ": " << combined[i] << " for " << expected[i];
            }
        }
    }
}

TEST_F(NodeTest, TransformationalParentMayDifferFromTheParent) {
    Node* root = make();
    Node* holder = make();
    Node* anchor = make();
    Node* follower = make();
    root->attach(holder, 0, true);
    root->attach(anchor, 1, true);
    // Attached with false, the follower is listed under holder but takes no transformation from it
    // until one is set.
    holder->attach(follower, 0, false);
    follower->setTransformationalParent(anchor);
    anchor->setPosition({50.0f, 0.0f});
    anchor->setOpacity(0.5f);
    holder->setPosition({0.0f, 70.0f});
    update(*root);

    EXPECT_EQ(follower->getParent(), holder);
    EXPECT_EQ(follower->getTransformationalParent(), anchor);
    // The holder's (0, 70) does not reach the follower; it sits on the anchor's (50, 0) and takes
    // the anchor's opacity 0.5.
    expectPoint(toScene(*follower, {0.0f, 0.0f}), {50.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(follower->getCombinedOpacity(), 0.5f);

    anchor->set3D(false);
    // The 3D flag also comes through the transformational parent.
    EXPECT_FALSE(follower->is3DEnabled());

    // A cycle is refused.
    anchor->setTransformationalParent(follower);
    // The refused link leaves the anchor under root.
    EXPECT_EQ(anchor->getTransformationalParent(), root);
    follower->setTransformationalParent(follower);
    // A node cannot be its own transformational parent either; the earlier link stays.
    EXPECT_EQ(follower->getTransformationalParent(), anchor);
}

TEST_F(NodeTest, AttachingANodeIntoItsOwnSubtreeIsRefused) {
    Node* root = make();
    Node* child = make();
    root->attach(child, 0, true);
    // Both attachments would make root its own ancestor, so both are refused and the tree stays as
    // it was.
    child->attach(root, 0, true);
    root->attach(root, 0, true);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(child->getChildren().empty());
    EXPECT_EQ(root->getChildren().size(), 1u);
}

TEST_F(NodeTest, AttachingElsewhereLeavesThePreviousParentsList) {
    Node* first = make();
    Node* second = make();
    Node* child = make();
    first->attach(child, 0, true);
    // Reattaching moves the child, so it leaves both of the first parent's lists and takes the new
    // parent as its transformational parent.
    second->attach(child, 0, true);
    EXPECT_TRUE(first->getChildren().empty());
    EXPECT_EQ(child->getParent(), second);
    EXPECT_EQ(child->getTransformationalParent(), second);
    EXPECT_TRUE(first->getTransformationalChildren().empty());
}

TEST_F(NodeTest, DetachReleasesOwnedChildrenAndKeepsOthers) {
    vn::Owner owner(&core);
    Node* root = make();
    // Created through the owner, the node comes from the core's pool for its size, as the used
    // count of 1 shows.
    Node* owned = owner.create<Node>(&core);
    Node* free = make();
    root->attach(owned, 0, true);
    root->attach(free, 1, true);
    vn::Pool& pool = *core.getPool(sizeof(Node));
    ASSERT_EQ(pool.getUsedCount(), 1);

    // A node that no owner holds is only unlinked and stops being rendered; the fixture still owns
    // it.
    root->detach(free, true, true);
    EXPECT_FALSE(free->isRendered());
    EXPECT_EQ(free->getParent(), nullptr);
    EXPECT_EQ(free->getTransformationalParent(), nullptr);

    // The owned node is released: its block goes back to the pool and the owner drops it from its
    // list.
    root->detach(owned, true, true);
    EXPECT_EQ(pool.getUsedCount(), 0);
    EXPECT_TRUE(owner.getObjects().empty());
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_TRUE(root->getTransformationalChildren().empty());
}

TEST_F(NodeTest, ChildReleasedButStillListedLeavesItsParentsLists) {
    vn::Owner owner(&core);
    Node* root = make();
    Node* owned = owner.create<Node>(&core);
    root->attach(owned, 0, true);
    // Kept in the child list: the dying node takes itself out.
    root->detach(owned, false, false);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_TRUE(root->getTransformationalChildren().empty());
    // The pass must find no released child left in the list.
    update(*root);
}

TEST_F(NodeTest, DetachAllReleasesOwnedChildrenAndUnlinksTheRest) {
    vn::Owner owner(&core);
    Node* root = make();
    Node* a = owner.create<Node>(&core);
    Node* b = make();
    Node* c = owner.create<Node>(&core);
    root->attach(a, 0, true);
    root->attach(b, 0, true);
    root->attach(c, 0, true);
    // a and c go back to the pool; b is only unlinked and survives, owned by the fixture.
    root->detachAll();
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_TRUE(root->getTransformationalChildren().empty());
    EXPECT_EQ(core.getPool(sizeof(Node))->getUsedCount(), 0);
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FALSE(b->isRendered());
}

TEST_F(NodeTest, DestroyedParentLeavesNoDanglingLinks) {
    auto parent = std::make_unique<Node>(&core);
    Node* child = make();
    parent->attach(child, 0, true);
    // Destroying the parent first clears the child's two parent links.
    parent.reset();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getTransformationalParent(), nullptr);
    // With no parent left, detaching and setting opacity must still work, and the combined opacity
    // is the node's own.
    child->detachSelf(true);
    child->setOpacity(0.5f);
    EXPECT_FLOAT_EQ(child->getCombinedOpacity(), 0.5f);
}

TEST_F(NodeTest, NamedChildIsFoundByTheHashOfItsName) {
    Node* root = make();
    Node* first = make();
    Node* second = make();
    first->setName("Cursor");
    second->setName("Cursor");
    root->attach(first, 0, true);
    root->attach(second, 0, true);
    // Two children share a name; the lookup returns the one attached first, and an unknown name
    // gives nullptr.
    EXPECT_EQ(root->getChild("Cursor"), first);
    EXPECT_EQ(root->getChild("Lights"), nullptr);
    EXPECT_EQ(first->getNameHash(), vn::hash("Cursor"));
    EXPECT_EQ(first->getName(), "Cursor");
}

TEST_F(NodeTest, ConstructorWithAParentAttachesTransformationally) {
    Node* root = make();
    // The constructor attaches to root at z-order 7, takes root's core and makes root the
    // transformational parent; being on the stack, this node dies before root.
    Node child(root, 7);
    EXPECT_EQ(child.getParent(), root);
    EXPECT_EQ(child.getTransformationalParent(), root);
    EXPECT_EQ(child.getZOrder(), 7);
    EXPECT_EQ(child.getCore(), &core);
}

TEST_F(NodeTest, AxisSettersChangeOnlyTheirComponentButAlwaysMarkStale) {
    Node* node = make();
    update(*node);
    // Position is 2D here, so the z component changes nothing visible but the transformation is
    // still marked stale.
    node->setPosition(Axis::Z, 9.0f);
    EXPECT_EQ(node->getPosition(), Vector2<float>(0.0f, 0.0f));
    EXPECT_FALSE(node->isTransformationUpToDate());

    node->move(Axis::X, 3.0f);
    // move adds: 3 on x, then (1, 2), gives (4, 2).
    node->move({1.0f, 2.0f});
    EXPECT_EQ(node->getPosition(), Vector2<float>(4.0f, 2.0f));
    EXPECT_EQ(node->getPosition(Axis::Y), 2.0f);

    // rotate adds to the angle about z; about x it adds 10, giving (10, 0, 30).
    node->rotate(30.0f);
    node->rotate(Axis::X, 10.0f);
    EXPECT_EQ(node->getRotation3D(), Vector3<float>(10.0f, 0.0f, 30.0f));
    EXPECT_EQ(node->getRotation(Axis::Z), 30.0f);

    // scale multiplies: 2 gives (2, 2), y times 3 gives (2, 6), z times 5 leaves the 2D scale, and
    // (0.5, 1) gives (1, 6).
    node->scale(2.0f);
    node->scale(Axis::Y, 3.0f);
    node->scale(Axis::Z, 5.0f);
    node->scale({0.5f, 1.0f});
    EXPECT_EQ(node->getScale(), Vector2<float>(1.0f, 6.0f));
    node->setScale(Axis::X, 4.0f);
    EXPECT_EQ(node->getScale(Axis::X), 4.0f);
}

TEST_F(NodeTest, ForcedBoundingBoxUpdateRecomputesAnUnrenderedNode) {
    Node* root = make();
    Node* child = make();
    root->attach(child, 0, true);
    root->setPosition({30.0f, 0.0f});
    child->setPosition({5.0f, 0.0f});
    update(*root);
    child->setVisible(false);
    child->setPosition({6.0f, 0.0f});
    update(*root);
    ASSERT_FALSE(child->isTransformationUpToDate());

    (void)child->getBoundingBox(true);
    EXPECT_TRUE(child->isTransformationUpToDate());
    expectPoint(toScene(*child, {0.0f, 0.0f}), {36.0f, 0.0f, 0.0f});
    EXPECT_TRUE(child->areVerticesUpToDate());
}

TEST_F(NodeTest, ProjectionAndVisitReachEveryChild) {
    struct Probe : Node {
        explicit Probe(vn::Core* core) : Node(core) {}
        void setProjection(vn::Projection value) override { projection = value; }
        void visit(vn::Renderer*) override { ++visits; }
        vn::Projection projection = vn::Projection::Perspective;
        int visits = 0;
    };
    Node* root = make();
    Probe shown(&core);
    Probe hidden(&core);
    root->attach(&shown, 0, true);
    root->attach(&hidden, 0, true);
    hidden.setVisible(false);

    // The projection reaches the hidden child too.
    root->setProjection(vn::Projection::Window);
    EXPECT_EQ(shown.projection, vn::Projection::Window);
    EXPECT_EQ(hidden.projection, vn::Projection::Window);
    root->visit(nullptr);
    // The parent visits every child; each decides for itself.
    EXPECT_EQ(shown.visits, 1);
    EXPECT_EQ(hidden.visits, 1);
    // A hidden parent visits no child, so the count stays at 1.
    root->setVisible(false);
    root->visit(nullptr);
    EXPECT_EQ(shown.visits, 1);
    // Unlinks the stack probes before they are destroyed, while root lives on in the fixture.
    root->detachAll();
}

TEST_F(NodeTest, WithoutATweenerThereAreNoTweensToFind) {
    Node* node = make();
    // Without a tweener the lookup returns nullptr and every stop call does nothing.
    EXPECT_EQ(node->getTween(1), nullptr);
    node->stopTween(1);
    node->stopAllTweens();
    node->stopAllTweens(1);
}

} // namespace
