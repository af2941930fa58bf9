/*
 * Keeps a vector of four vertices per quad, built by setQuads from the node colour and each quad's
 * opacity and depth, and hands its address and count to the one triangle request that visit
 * submits. A change to the vertex array's size or address, or to the render target, calls the
 * core's refillRequests; a blend mode or projection change calls rebuildBatches instead. The
 * transformation and vertex passes only mark this node current and recurse, since the quads are
 * already in final coordinates.
 */
#include "engine/scene/QuadArray.h"

#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"

#include <cstddef>

namespace vn {

namespace {

// The channel times factor, truncated and clamped to 0..255; a negative or NaN product gives 0.
// For example 200 x 1.5 = 300 gives 255, and 255 x 0.5 = 127.5 gives 127.
std::uint8_t scaled(std::uint8_t channel, float factor) {
    const float value = static_cast<float>(channel) * factor;
    return value > 0.0f ? static_cast<std::uint8_t>(value < 255.0f ? value : 255.0f) : 0;
}

} // namespace

QuadArray::QuadArray(Core* core) : Node(core), request(rendererOf(core)) {
    Renderer* renderer = rendererOf(core);
    request.state.program = renderer != nullptr ? renderer->getDefaultUntexturedProgram() : nullptr;
    request.state.projection = Projection::Perspective;
    request.state.blendMode = &BlendMode::Premultiplied;
}

QuadArray::QuadArray(Node* parent, int z) : QuadArray(coreOf(parent)) {
    attachTo(parent, z);
}

QuadArray::~QuadArray() {
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

unsigned QuadArray::getSize_() const {
    return sizeof(QuadArray);
}

void QuadArray::setBlendMode(const BlendMode* blendMode) {
    request.state.blendMode = blendMode;
    if (getCore() != nullptr) {
        getCore()->rebuildBatches();
    }
}

void QuadArray::setRenderTarget(RenderTexture* target) {
    request.state.target = target;
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

void QuadArray::setQuads(const std::vector<Quad>& quads) {
    vertices.clear();
    vertices.resize(quads.size() * 4);
    for (std::size_t k = 0; k < quads.size(); ++k) {
        const Quad& quad = quads[k];
        // With depth 1, quad 0 gets -1.0005 and quad 1 gets -1.001; a depth of 0 or below is used
        // as given.
        const float depth =
            quad.depth > 0.0f ? -1.0f - static_cast<float>(k + 1) * 0.0005f : quad.depth;
        const Color shade(scaled(color.r, quad.opacity), scaled(color.g, quad.opacity),
                          scaled(color.b, quad.opacity), scaled(255, quad.opacity));
        for (std::size_t j = 0; j < 4; ++j) {
            vertices[4 * k + j] =
                Vertex(shade, Vector3<float>(quad.points[j].x, quad.points[j].y, depth), {});
        }
    }
    // An empty vector leaves the request with a null pointer and a count of 0.
    request.vertices = vertices.empty() ? nullptr : vertices.data();
    request.count = static_cast<std::uint32_t>(vertices.size());
    // The request's vertices moved: the renderer's lists are filled again.
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

void QuadArray::setColor(Color value) {
    Node::setColor(value);
    for (Vertex& vertex : vertices) {
        vertex.color.r = value.r;
        vertex.color.g = value.g;
        vertex.color.b = value.b;
    }
    markBuffersDirty(request);
}

void QuadArray::setProjection(Projection projection) {
    request.state.projection = projection;
    if (getCore() != nullptr) {
        getCore()->rebuildBatches();
    }
}

void QuadArray::updateTransformation(bool /*parentStale*/, bool force) {
    // Unless forced, a node that is not rendered skips both itself and its children.
    if (!rendered && !force) {
        return;
    }
    // This node's own transformation never changes, so it makes no child stale.
    for (Node* child : transformationalChildren) {
        child->updateTransformation(false, force);
    }
    transformationUpToDate = true;
    combinedUpToDate = true;
}

void QuadArray::updateVertices(bool force) {
    if (!rendered && !force) {
        return;
    }
    for (Node* child : children) {
        child->updateVertices(false);
    }
    verticesUpToDate = true;
}

void QuadArray::visit(Renderer* renderer) {
    visitDrawable(renderer, request, false);
}

std::span<Vertex> QuadArray::getVertices() {
    touchRequest(request);
    return vertices;
}

} // namespace vn
