#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Request.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

#include <array>
#include <span>
#include <vector>

namespace vn {

struct BlendMode;
class RenderTexture;

// A node holding any number of coloured quads given in final coordinates (the node's own
// transformation is not applied), each with its own opacity and depth, drawn as one request
// with the program "DefaultUntextured" and Premultiplied blending. Main thread.
class QuadArray : public Node {
public:
    // One quad of setQuads.
    struct Quad {
        float opacity = 1.0f; // 0..1
        float depth = 0.0f;   // z of its vertices; see setQuads
        // Corners in the coordinate space of the projection, drawn as the triangles
        // (0, 1, 2) and (2, 3, 0).
        std::array<Vector2<float>, 4> points{};
    };

    // No quads.
    explicit QuadArray(Core* core);
    // The same on the parent's core, attached to parent at z.
    QuadArray(Node* parent, int z);
    // The renderer drops its pointer to the request at the next refill.
    ~QuadArray() override;

    [[nodiscard]] unsigned getSize_() const override;

    virtual void setBlendMode(const BlendMode* blendMode);
    // Null draws to the screen.
    virtual void setRenderTarget(RenderTexture* target);

    // Replaces the quads. Quad k's vertices take the node colour times its opacity (alpha
    // opacity x 255, truncated) and its depth, except that a depth above 0 becomes
    // -1 - (k + 1) x 0.0005, so that later quads lie further back.
    void setQuads(const std::vector<Quad>& quads);

    // Red, green and blue of every vertex become the colour's, without any opacity factor;
    // each vertex keeps its alpha.
    void setColor(Color color) override;
    void setProjection(Projection projection) override;
    // The quads are in final coordinates: the node's transformation is marked current
    // without being computed.
    void updateTransformation(bool parentStale, bool force) override;
    void updateVertices(bool force) override;
    // Children with negative z, then the quads (when there are any), then the others.
    void visit(Renderer* renderer) override;

    [[nodiscard]] const BlendMode* getBlendMode() const { return request.state.blendMode; }
    [[nodiscard]] RenderTexture* getRenderTarget() const { return request.state.target; }
    [[nodiscard]] requests::Triangle& getRequest() { return request; }
    [[nodiscard]] const std::vector<Vertex>& getVertices() const { return vertices; }
    // The caller may change them, but not their number (setQuads does that): the
    // renderer holds their address and count, and copies them again before the next draw.
    [[nodiscard]] std::span<Vertex> getVertices();

private:
    requests::Triangle request;
    std::vector<Vertex> vertices; // four per quad
};

} // namespace vn
