/*
 * Draws a quad as one triangle request over its own four vertices, using the renderer's default
 * untextured program. setPoints stores the corner points, updateVertices places them through the
 * combined transformation, and recolor writes colour and depth from the combined opacity. State
 * changes ask the core to rebuild batches or refill requests so the renderer sees them.
 */
#include "engine/scene/Quad.h"

#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/detail/QuadGeometry.h"

#include <cstddef>

namespace vn {

Quad::Quad(Core* core) : Node(core), request(rendererOf(core)) {
    Renderer* renderer = rendererOf(core);
    request.state.program = renderer != nullptr ? renderer->getDefaultUntexturedProgram() : nullptr;
    request.state.projection = Projection::Perspective;
    request.state.blendMode = &BlendMode::Premultiplied;
    // The request reads the quad's own array in place, with a count of four corners.
    request.count = static_cast<std::uint32_t>(vertices.size());
    request.vertices = vertices.data();
    if (core != nullptr) {
        core->rebuildBatches();
    }
}

Quad::Quad(Node* parent, int z) : Quad(coreOf(parent)) {
    attachTo(parent, z);
}

Quad::~Quad() {
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

unsigned Quad::getSize_() const {
    return sizeof(Quad);
}

void Quad::setBlendMode(const BlendMode* blendMode) {
    request.state.blendMode = blendMode;
    if (getCore() != nullptr) {
        getCore()->rebuildBatches();
    }
}

void Quad::setRenderTarget(RenderTexture* target) {
    request.state.target = target;
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

void Quad::setPoints(const Vector2<float>* newPoints) {
    if (newPoints == nullptr) {
        return;
    }
    // newPoints must hold at least four points; all four are copied.
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = newPoints[i];
    }
    // Depth is left alone here; the new positions are placed at the next vertex pass because the
    // flag is cleared.
    recolor(false);
    verticesUpToDate = false;
    if (getCore() != nullptr) {
        getCore()->rebuildBatches();
    }
}

void Quad::setColor(Color value) {
    Node::setColor(value);
    recolor(true);
}

void Quad::setProjection(Projection projection) {
    request.state.projection = projection;
    // Batches copy the state of their requests: without a rebuild the change would wait
    // for one that something else asks for.
    if (getCore() != nullptr) {
        getCore()->rebuildBatches();
    }
}

void Quad::updateCombinedOpacity(float parentOpacity) {
    Node::updateCombinedOpacity(parentOpacity);
    recolor(true);
}

void Quad::updateVertices(bool force) {
    // False when the node is neither rendered nor forced, or its own vertices are current; the
    // children are updated inside either way.
    if (!updateChildVertices(force)) {
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        vertices[i].position =
            detail::placeCorner(combinedTransformation, points[i], is3D, subpixelRendering);
    }
    markBuffersDirty(request);
    verticesUpToDate = true;
}

void Quad::visit(Renderer* renderer) {
    // With false, a quad draws nothing while keepBuffers is set, not even its children.
    visitDrawable(renderer, request, false);
}

std::array<Vertex, 4>& Quad::getVertices() {
    // Touched first, so the renderer copies the caller's writes again before the next draw.
    touchRequest(request);
    return vertices;
}

void Quad::recolor(bool withDepth) {
    // Premultiply-additive has no effect on quads.
    const Color shade =
        premultiplyAlpha ? detail::premultipliedColor(color, combinedOpacity, false) : color;
    for (Vertex& vertex : vertices) {
        vertex.color = shade;
        if (withDepth) {
            // Depth is combinedOpacity − 1: opaque 1 gives 0, and 0.5 gives −0.5.
            vertex.position.z = combinedOpacity - 1.0f;
        }
    }
    markBuffersDirty(request);
}

} // namespace vn
