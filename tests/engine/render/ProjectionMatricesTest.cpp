#include "engine/render/detail/ProjectionMatrices.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

namespace {

using vn::Projection;
using vn::Resolution;
using vn::detail::ProjectionMatrices;

// Where a point lands in window pixels (origin top-left) of a window of the given size.
glm::vec2 toWindow(const glm::mat4& matrix, glm::vec3 point, glm::vec2 window) {
    const glm::vec4 clip = matrix * glm::vec4(point, 1.0f);
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    return {(ndc.x + 1.0f) * 0.5f * window.x, (1.0f - ndc.y) * 0.5f * window.y};
}

ProjectionMatrices build(vn::Vector2<int> resolution, vn::Vector2<int> window) {
    ProjectionMatrices matrices;
    matrices.build(resolution, window,
                   {(window.x - resolution.x) / 2, (window.y - resolution.y) / 2}, -1.0f, 1.0f,
                   10.0f, 10000.0f);
    return matrices;
}

TEST(ProjectionMatricesTest, AreasOfTheResolutionKinds) {
    const vn::Vector2<int> resolution(1600, 900);
    EXPECT_EQ(vn::detail::resolutionArea(Resolution::Full, resolution), resolution);
    EXPECT_EQ(vn::detail::resolutionArea(Resolution::Half, resolution),
              (vn::Vector2<int>(800, 450)));
    EXPECT_EQ(vn::detail::resolutionArea(Resolution::HalfSquare, resolution),
              (vn::Vector2<int>(800, 800)));
    EXPECT_EQ(vn::detail::resolutionArea(Resolution::Window, resolution), resolution);
    EXPECT_EQ(vn::detail::resolutionArea(Resolution::Half, {1601, 901}),
              (vn::Vector2<int>(800, 450)));
}

TEST(ProjectionMatricesTest, EachKindMapsItsAreaOntoTheWholeTarget) {
    const ProjectionMatrices matrices = build({1600, 900}, {1600, 900});
    struct Case {
        int kind;
        glm::vec2 area;
    };
    for (const Case c : {Case{0, {1600, 900}}, Case{1, {800, 450}}, Case{2, {800, 800}}}) {
        for (const Projection projection : {Projection::Orthographic, Projection::Perspective}) {
            const glm::mat4& matrix = matrices.get(projection, c.kind);
            const glm::vec2 topLeft = toWindow(matrix, {0, 0, 0}, c.area);
            const glm::vec2 bottomRight = toWindow(matrix, {c.area.x, c.area.y, 0}, c.area);
            // The camera stands a whole number of pixels away: within a pixel in 500.
            const float tolerance = projection == Projection::Perspective ? c.area.x / 500 : 0.01f;
            EXPECT_NEAR(topLeft.x, 0.0f, tolerance) << c.kind;
            EXPECT_NEAR(topLeft.y, 0.0f, tolerance) << c.kind;
            EXPECT_NEAR(bottomRight.x, c.area.x, tolerance) << c.kind;
            EXPECT_NEAR(bottomRight.y, c.area.y, tolerance) << c.kind;
        }
    }
}

TEST(ProjectionMatricesTest, PerspectiveBringsPositiveZTowardsTheViewer) {
    const ProjectionMatrices matrices = build({1600, 900}, {1600, 900});
    const glm::mat4& matrix = matrices.get(Projection::Perspective, 0);
    // A point off the centre moves outwards as it comes closer.
    const float flat = toWindow(matrix, {1200, 450, 0}, {1600, 900}).x;
    const float near = toWindow(matrix, {1200, 450, 100}, {1600, 900}).x;
    EXPECT_GT(near, flat);
    EXPECT_NEAR(toWindow(matrix, {800, 450, 100}, {1600, 900}).x, 800.0f, 0.01f);
}

TEST(ProjectionMatricesTest, TheWindowKindPlacesTheResolutionInTheLetterbox) {
    const ProjectionMatrices matrices = build({1600, 900}, {1920, 1080});
    for (const Projection projection :
         {Projection::Orthographic, Projection::Perspective, Projection::PerspectiveOffset}) {
        const glm::mat4& matrix = matrices.get(projection, 3);
        const glm::vec2 topLeft = toWindow(matrix, {0, 0, 0}, {1920, 1080});
        const glm::vec2 bottomRight = toWindow(matrix, {1600, 900, 0}, {1920, 1080});
        EXPECT_NEAR(topLeft.x, 160.0f, 4.0f);
        EXPECT_NEAR(topLeft.y, 90.0f, 4.0f);
        EXPECT_NEAR(bottomRight.x, 1760.0f, 4.0f);
        EXPECT_NEAR(bottomRight.y, 990.0f, 4.0f);
    }
    // The Window projection covers the whole window in every kind.
    for (int kind = 0; kind < 4; ++kind) {
        for (const Projection projection :
             {Projection::Window, Projection::WindowUnclipped, static_cast<Projection>(17)}) {
            const glm::mat4& matrix = matrices.get(projection, kind);
            EXPECT_EQ(matrix, matrices.get(Projection::Window, 0));
            EXPECT_NEAR(toWindow(matrix, {1920, 1080, 0}, {1920, 1080}).x, 1920.0f, 0.01f);
        }
    }
}

TEST(ProjectionMatricesTest, TheOffsetMovesPerspectiveOffsetInClipSpace) {
    ProjectionMatrices matrices = build({1600, 900}, {1920, 1080});
    matrices.setOffset({0.25f, -0.125f});
    const glm::vec4 point(400, 300, 0, 1);
    for (const int kind : {0, 3}) {
        const glm::vec4 moved = matrices.get(Projection::PerspectiveOffset, kind) * point;
        const glm::vec4 still = matrices.get(Projection::Perspective, kind) * point;
        // The letterbox shrinks the move with everything else.
        const glm::vec2 scale =
            kind == 3 ? glm::vec2(1600.0f / 1920.0f, 900.0f / 1080.0f) : glm::vec2(1.0f, 1.0f);
        EXPECT_NEAR(moved.x / moved.w - still.x / still.w, 0.5f * scale.x, 1e-4f) << kind;
        EXPECT_NEAR(moved.y / moved.w - still.y / still.w, -0.25f * scale.y, 1e-4f) << kind;
    }
    // Kinds 1 and 2 keep the plain perspective.
    EXPECT_EQ(matrices.get(Projection::PerspectiveOffset, 1),
              matrices.get(Projection::Perspective, 1));
}

} // namespace
