#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Projection.h"
#include "engine/render/Resolution.h"

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace vn::detail {

// The area of a resolution kind in logical pixels: Full and Window (resX, resY), Half
// (resX / 2, resY / 2), HalfSquare (resX / 2, resX / 2).
[[nodiscard]] Vector2<int> resolutionArea(Resolution kind, Vector2<int> resolution);

// The renderer's sixteen projection matrices: four projections for each of the four
// resolution kinds. All map logical pixels with y downwards and the origin at the top-left
// corner of their area:
//
//   Orthographic k   the area of kind k
//   Perspective k    the plane z = 0 maps 1:1 onto the area of kind k, +z towards the viewer
//   PerspectiveOffset k  Perspective k moved by the projection offset (kinds 0 and 3)
//   Window k         the whole window in logical window pixels (the same for every k)
//
// Kind 3 (Window) places the logical resolution centred in the window, one logical pixel a
// window pixel: the letterbox.
class ProjectionMatrices {
public:
    // resolution: the logical resolution; window: the window in logical window pixels;
    // letterbox: the border (window - resolution) / 2.
    void build(Vector2<int> resolution, Vector2<int> window, Vector2<int> letterbox,
               float orthoNear, float orthoFar, float perspectiveNear, float perspectiveFar);
    // PerspectiveOffset 0 and 3 = Perspective moved by twice the offset in clip space.
    void setOffset(Vector2<float> offset);

    // The matrix of the projection for kind k (0..3); any projection outside the list, and
    // WindowUnclipped, gives Window.
    [[nodiscard]] const glm::mat4& get(Projection projection, int kind) const;

private:
    enum Slot { OrthographicSlot, PerspectiveSlot, PerspectiveOffsetSlot, WindowSlot };

    // S x (matrix x translate(v)): fits a matrix of the logical area into the letterbox.
    [[nodiscard]] glm::mat4 letterbox(const glm::mat4& matrix) const;

    std::array<std::array<glm::mat4, 4>, 4> matrices{}; // [slot][kind]
    glm::mat4 letterboxScale{1.0f};                     // S
    glm::vec3 letterboxShift{0.0f};                     // v
};

} // namespace vn::detail
