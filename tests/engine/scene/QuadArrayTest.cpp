/*
 * Tests the quad array: each quad carries an opacity, a depth and four corners in final
 * coordinates, and becomes four vertices whose z comes from the depth and whose colour is the node
 * colour with the quad's opacity. The render request points straight at the vertex storage, which
 * a static_assert proves cannot be resized through the writable view. The fixture starts a
 * headless core with a scene that owns the array.
 */
#include "engine/scene/QuadArray.h"

#include "engine/core/Core.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>

namespace {

using Quads = std::vector<vn::QuadArray::Quad>;

vn::QuadArray::Quad square(float x, float opacity, float depth) {
    // Corners run (x, 10), (x + 10, 10), (x + 10, 0), (x, 0), a 10 x 10 square starting at x.
    return {opacity, depth, {{{x, 10}, {x + 10, 10}, {x + 10, 0}, {x, 0}}}};
}

class QuadArrayTest : public testing::Test {
protected:
    void SetUp() override {
        core.initializeHeadless({640, 360}, {640, 360});
        scene = new vn::Scene(&core);
        core.setScene(scene);
        // The scene creates the array with itself as parent at z-order 0.
        quads = scene->create<vn::QuadArray>(static_cast<vn::Node*>(scene), 0);
    }

    vn::Core core;
    vn::Scene* scene = nullptr; // owned by the core
    vn::QuadArray* quads = nullptr;
};

TEST_F(QuadArrayTest, PositiveDepthsBecomeLayersBehindEachOther) {
    quads->setQuads(
        {square(0, 1, 1), square(10, 1, 1), square(20, 1, 1), square(30, 1, 0), square(40, 1, -3)});
    const auto& vertices = std::as_const(*quads).getVertices();
    ASSERT_EQ(vertices.size(), 20u);
    // Depths 0 and below pass through unchanged; the three quads at depth 1 each sit a further
    // 0.0005 behind, so equal depths still layer in list order.
    const float expected[] = {-1.0005f, -1.001f, -1.0015f, 0.0f, -3.0f};
    for (std::size_t k = 0; k < 5; ++k) {
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(vertices[4 * k + j].position.z, expected[k]) << k;
        }
    }
    // Vertex 5 is corner 1 of the second quad: x = 10 + 10 = 20 and y = 10.
    EXPECT_EQ(vertices[5].position, vn::Vector3<float>(20, 10, -1.001f));
    // Five quads give 20 vertices, and the request uses the same memory.
    EXPECT_EQ(quads->getRequest().count, 20u);
    EXPECT_EQ(quads->getRequest().vertices, vertices.data());
}

TEST_F(QuadArrayTest, EachQuadTakesItsOpacityAndSetColorDropsIt) {
    quads->setColor({255, 255, 255, 255});
    quads->setQuads({square(0, 0.5f, 0), square(10, 1.0f, 0)});
    // White at opacity 0.5 gives 127.5 in every channel, cut to 127.
    EXPECT_EQ(std::as_const(*quads).getVertices()[0].color, vn::Color(127, 127, 127, 127));
    EXPECT_EQ(std::as_const(*quads).getVertices()[4].color, vn::Color(255, 255, 255, 255));
    quads->setColor({40, 80, 120, 255});
    EXPECT_EQ(std::as_const(*quads).getVertices()[0].color, vn::Color(40, 80, 120, 127));
    EXPECT_EQ(std::as_const(*quads).getVertices()[7].color, vn::Color(40, 80, 120, 255));
}

TEST_F(QuadArrayTest, QuadsStayInFinalCoordinates) {
    quads->setQuads({square(5, 1, 0)});
    quads->setPosition({300, 200});
    quads->setScale(3.0f);
    core.redraw();
    // Position and scale leave the vertices where the quads put them, and the redraw still marks
    // both states up to date.
    EXPECT_EQ(std::as_const(*quads).getVertices()[0].position, vn::Vector3<float>(5, 10, 0));
    EXPECT_TRUE(quads->isTransformationUpToDate());
    EXPECT_TRUE(quads->areVerticesUpToDate());
}

TEST_F(QuadArrayTest, WithoutQuadsNothingIsPushed) {
    core.refillRequests();
    core.redraw();
    EXPECT_EQ(core.getRenderer()->getRequestCount(), 0u);
    quads->setQuads({square(0, 1, 0), square(10, 1, 0)});
    // New quads ask the core for a refill; two quads make one request of 8 vertices.
    EXPECT_TRUE(core.isRefillPending());
    core.redraw();
    EXPECT_EQ(core.getRenderer()->getRequestCount(), 1u);
    EXPECT_EQ(core.getRenderer()->getVertexCount(), 8u);
    // An empty list clears the vertices, and the next redraw pushes no request.
    quads->setQuads({});
    EXPECT_TRUE(std::as_const(*quads).getVertices().empty());
    core.redraw();
    EXPECT_EQ(core.getRenderer()->getRequestCount(), 0u);
}

// The renderer holds the request's vertex address and count: the vertices a caller may
// write to must not be able to change their number, or the request would point at freed
// memory.
template <typename View>
concept Resizable = requires(View view) {
    view.resize(0);
};
// Checked on the writable, non-const overload.
static_assert(!Resizable<decltype(std::declval<vn::QuadArray&>().getVertices())>);

TEST_F(QuadArrayTest, WrittenVerticesAreDrawnFromTheRequestsMemory) {
    quads->setQuads({square(0, 1, 0)});
    core.redraw();
    // The span covers the request's memory, so a write through it reaches the renderer without a
    // copy.
    const std::span<vn::Vertex> vertices = quads->getVertices();
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices.data(), quads->getRequest().vertices);
    vertices[0].position.x = 77.0f;
    EXPECT_EQ(quads->getRequest().vertices[0].position.x, 77.0f);
}

} // namespace
