#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Vertex.h"

#include <cstdint>

namespace vn {

// Something a drawable asks the renderer to draw. Triangles are the only kind.
struct Request {
    enum class Type : int { Triangle = 0 };

    Type type = Type::Triangle;
};

namespace requests {

// The draw request every drawable node owns: its vertices, drawn as quads of four (see
// Vertex), with the state they are drawn in. The node keeps the vertices alive and tells
// the renderer when they change (Renderer::updateRequest).
struct Triangle : Request {
    // No vertices; a state with the renderer and the Perspective projection.
    explicit Triangle(Renderer* renderer) : state(renderer) {}

    // The count and the vertices first: the renderer's per-frame copy reads only them.
    std::uint32_t count = 0;    // vertices; a multiple of 4
    Vertex* vertices = nullptr; // owned by the node; may be null while count is 0
    Renderer::State state;
};

} // namespace requests
} // namespace vn
