/*
 * Exercises a quad node on a headless core: its default drawing state, how its four free corners
 * pass through the node's transformation, how opacity reaches the vertex colours and the depth in
 * z, and which setters mark the core's batches for rebuilding. Every test creates its quad in the
 * scene that SetUp makes current.
 */
#include "engine/scene/Quad.h"

#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

class QuadTest : public testing::Test {
protected:
    void SetUp() override {
        core.initializeHeadless({640, 360}, {640, 360});
        scene = new vn::Scene(&core);
        // The quads below are created through this scene, so it has to be the core's current one.
        core.setScene(scene);
    }

    vn::Core core;
    vn::Scene* scene = nullptr; // owned by the core
};

TEST_F(QuadTest, StartsWhiteUntexturedAndPremultiplied) {
    auto* quad = scene->create<vn::Quad>(static_cast<vn::Node*>(scene), 0);
    EXPECT_EQ(quad->getRequest().state.program, core.getRenderer()->getDefaultUntexturedProgram());
    EXPECT_EQ(quad->getBlendMode(), &vn::BlendMode::Premultiplied);
    EXPECT_EQ(quad->getRequest().state.projection, vn::Projection::Perspective);
    EXPECT_EQ(quad->getRequest().count, 4u);
    for (const vn::Vertex& vertex : std::as_const(*quad).getVertices()) {
        EXPECT_EQ(vertex.color, vn::Color(255, 255, 255, 255));
        EXPECT_EQ(vertex.texCoords, vn::Vector2<short>(0, 0));
    }
}

TEST_F(QuadTest, FreeCornersGoThroughTheNodesTransformation) {
    auto* quad = scene->create<vn::Quad>(static_cast<vn::Node*>(scene), 0);
    const vn::Vector2<float> points[4] = {{0, 10}, {20, 12}, {18, 0}, {2, 1}};
    quad->setPoints(points);
    quad->setPosition({100, 50});
    (void)quad->getBoundingBox(true);
    const auto& vertices = std::as_const(*quad).getVertices();
    EXPECT_EQ(vertices[0].position, vn::Vector3<float>(100, 60, 0));
    EXPECT_EQ(vertices[1].position, vn::Vector3<float>(120, 62, 0));
    EXPECT_EQ(vertices[2].position, vn::Vector3<float>(118, 50, 0));
    EXPECT_EQ(vertices[3].position, vn::Vector3<float>(102, 51, 0));
}

TEST_F(QuadTest, OpacityPremultipliesAndLeavesItsDepthInZUntilTheNextRecomputation) {
    auto* quad = scene->create<vn::Quad>(static_cast<vn::Node*>(scene), 0);
    quad->setOpacity(0.5f);
    // 255 x 0.5 = 127.5 truncates to 127 in every channel, alpha included.
    EXPECT_EQ(std::as_const(*quad).getVertices()[0].color, vn::Color(127, 127, 127, 127));
    quad->setPremultiplyAdditive(true);
    // Switching to additive does not by itself rewrite the colour already held in the vertices.
    EXPECT_EQ(std::as_const(*quad).getVertices()[0].color, vn::Color(127, 127, 127, 127));

    (void)quad->getBoundingBox(true);
    quad->setOpacity(0.25f);
    for (const vn::Vertex& vertex : std::as_const(*quad).getVertices()) {
        // Opacity 0.25 leaves 0.25 - 1 = -0.75 in each z until the corners are next placed.
        EXPECT_FLOAT_EQ(vertex.position.z, -0.75f);
    }
    quad->setPosition({1, 1});
    (void)quad->getBoundingBox(true);
    // Placing the corners again brings z back to 0.
    EXPECT_FLOAT_EQ(std::as_const(*quad).getVertices()[0].position.z, 0.0f);

    quad->setPremultiplyAlpha(false);
    quad->setColor({10, 20, 30, 255});
    // Without premultiplying, the channels pass as given and only alpha takes the opacity: 255 x
    // 0.25 = 63.75 -> 63.
    EXPECT_EQ(std::as_const(*quad).getVertices()[0].color, vn::Color(10, 20, 30, 63));
}

TEST_F(QuadTest, ProjectionAndBlendModeRebuildTheBatches) {
    auto* quad = scene->create<vn::Quad>(static_cast<vn::Node*>(scene), 0);
    core.redraw();
    // After a redraw nothing waits to be rebuilt, so the pending flags checked below come from the
    // setters.
    ASSERT_FALSE(core.isRebuildPending());
    quad->setProjection(vn::Projection::Orthographic);
    EXPECT_EQ(quad->getRequest().state.projection, vn::Projection::Orthographic);
    EXPECT_TRUE(core.isRebuildPending());
    core.redraw();
    EXPECT_EQ(core.getRenderer()->getBatches().at(0).state.projection,
              vn::Projection::Orthographic);
    quad->setBlendMode(&vn::BlendMode::Additive);
    EXPECT_TRUE(core.isRebuildPending());
}

} // namespace
