/*
 * Builds and hands out the renderer's table of projection matrices, indexed by projection slot and
 * resolution kind. build must run first: it fills every slot of every kind from the logical
 * resolution and the window, and stores the letterbox scale and shift that letterbox() reuses.
 * setOffset rewrites only the offset slot of kinds Full and Window, starting from the stored
 * Perspective matrix; build resets that slot to plain Perspective, so the offset must be set again
 * after each build. get only reads the table.
 */
#include "engine/render/detail/ProjectionMatrices.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace vn::detail {

namespace {

// Half the vertical field of view: 37.5 degrees.
constexpr float HalfFieldOfView = 0.6544985f;

} // namespace

// Example: a resolution of 1280x720 gives 640x360 for Half and 640x640 for HalfSquare.
Vector2<int> resolutionArea(Resolution kind, Vector2<int> resolution) {
    switch (kind) {
    case Resolution::Half:
        return {resolution.x / 2, resolution.y / 2};
    case Resolution::HalfSquare:
        return {resolution.x / 2, resolution.x / 2};
    case Resolution::Full:
    case Resolution::Window:
        break;
    }
    return resolution;
}

void ProjectionMatrices::build(Vector2<int> resolution, Vector2<int> window, Vector2<int> border,
                               float orthoNear, float orthoFar, float perspectiveNear,
                               float perspectiveFar) {
    // An empty area or window would divide by zero; it draws nothing either way.
    window = {std::max(window.x, 1), std::max(window.y, 1)};
    // The camera sits floor((h / 2) / tangent) above z = 0, where the visible height then equals
    // h, which gives the plane its 1:1 mapping.
    const float tangent = std::tan(HalfFieldOfView);
    const glm::mat4 windowMatrix =
        glm::ortho(0.0f, static_cast<float>(window.x), static_cast<float>(window.y), 0.0f,
                   orthoNear, orthoFar);
    // Kinds 0..3 are taken by casting the loop index to Resolution; kind Window gets the plain
    // area matrices here and is letterboxed after the loop.
    for (int kind = 0; kind < 4; ++kind) {
        const Vector2<int> area = resolutionArea(static_cast<Resolution>(kind), resolution);
        // Clamped to 1 so that w / h and the ortho ranges never divide by zero.
        const float w = static_cast<float>(std::max(area.x, 1));
        const float h = static_cast<float>(std::max(area.y, 1));
        matrices[OrthographicSlot][kind] = glm::ortho(0.0f, w, h, 0.0f, orthoNear, orthoFar);
        // Looking down -z with y downwards turns x around too; the negative aspect turns it
        // back.
        const glm::mat4 perspective =
            glm::perspective(2.0f * HalfFieldOfView, -(w / h), perspectiveNear, perspectiveFar);
        const glm::mat4 view =
            glm::lookAt(glm::vec3(w / 2.0f, h / 2.0f, std::floor((h / 2.0f) / tangent)),
                        glm::vec3(w / 2.0f, h / 2.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f));
        matrices[PerspectiveSlot][kind] = perspective * view;
        matrices[PerspectiveOffsetSlot][kind] = matrices[PerspectiveSlot][kind];
        matrices[WindowSlot][kind] = windowMatrix;
    }

    // The scale maps the window's clip space onto the smaller resolution: a 1280x720 resolution in
    // a 1600x900 window scales x and y by 0.8.
    letterboxScale =
        glm::scale(glm::mat4(1.0f), glm::vec3(static_cast<float>(resolution.x) / window.x,
                                              static_cast<float>(resolution.y) / window.y, 1.0f));
    letterboxShift = glm::vec3(static_cast<float>(border.x) / window.x,
                               -static_cast<float>(border.y) / window.y, 0.0f);
    // Only kind Window is letterboxed, and only its Orthographic and Perspective slots; its Window
    // slot keeps the plain window matrix.
    const int kind = static_cast<int>(Resolution::Window);
    matrices[OrthographicSlot][kind] = letterbox(matrices[OrthographicSlot][kind]);
    matrices[PerspectiveSlot][kind] = letterbox(matrices[PerspectiveSlot][kind]);
    // The offset slot matches Perspective again until the next setOffset.
    matrices[PerspectiveOffsetSlot][kind] = matrices[PerspectiveSlot][kind];
}

void ProjectionMatrices::setOffset(Vector2<float> offset) {
    const int full = static_cast<int>(Resolution::Full);
    // The translation goes in front of the projection, so it moves in clip space, where the view
    // spans 2 units: an offset of 0.25 moves by 0.5, a quarter of the view.
    matrices[PerspectiveOffsetSlot][full] =
        glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * offset.x, 2.0f * offset.y, 0.0f)) *
        matrices[PerspectiveSlot][full];
    // Window is derived from the moved Full matrix, so both kinds move together.
    matrices[PerspectiveOffsetSlot][static_cast<int>(Resolution::Window)] =
        letterbox(matrices[PerspectiveOffsetSlot][full]);
}

const glm::mat4& ProjectionMatrices::get(Projection projection, int kind) const {
    // A kind outside 0..3 falls back to kind 0 rather than indexing past the table.
    const int k = kind >= 0 && kind < 4 ? kind : 0;
    switch (projection) {
    case Projection::Orthographic:
        return matrices[OrthographicSlot][k];
    case Projection::Perspective:
        return matrices[PerspectiveSlot][k];
    case Projection::PerspectiveOffset:
        return matrices[PerspectiveOffsetSlot][k];
    case Projection::Window:
    case Projection::WindowUnclipped:
        break;
    }
    return matrices[WindowSlot][k];
}

glm::mat4 ProjectionMatrices::letterbox(const glm::mat4& matrix) const {
    // glm::translate multiplies on the right, so the shift acts on the matrix's input coordinates
    // and the scale on its clip space output.
    return letterboxScale * glm::translate(matrix, letterboxShift);
}

} // namespace vn::detail
