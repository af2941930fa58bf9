#pragma once

#include "engine/core/Vector.h"
#include "engine/render/Request.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

#include <array>

namespace vn {

struct BlendMode;
class RenderTexture;

// An untextured node with four free corners in node-local coordinates, transformed by the
// node like a sprite and filled with the node colour (premultiplied by the combined
// opacity). Drawn with the program "DefaultUntextured" and Premultiplied blending, corners
// in the order of setPoints and drawn as the triangles (0, 1, 2) and (2, 3, 0).
//
// Between an opacity or colour change and the next vertex recomputation the vertices' z
// holds (combined opacity - 1). Main thread.
class Quad : public Node {
public:
    // All four corners at (0, 0), white vertices.
    explicit Quad(Core* core);
    // The same on the parent's core, attached to parent at z.
    Quad(Node* parent, int z);
    // The renderer drops its pointer to the request at the next refill.
    ~Quad() override;

    [[nodiscard]] unsigned getSize_() const override;

    virtual void setBlendMode(const BlendMode* blendMode);
    // Null draws to the screen.
    virtual void setRenderTarget(RenderTexture* target);

    // Copies four corners (node-local, y downwards) and recolours the vertices. Null is
    // ignored.
    void setPoints(const Vector2<float>* points);

    void setColor(Color color) override;
    void setProjection(Projection projection) override;
    void updateCombinedOpacity(float parentOpacity) override;
    void updateVertices(bool force) override;
    void visit(Renderer* renderer) override;

    [[nodiscard]] const BlendMode* getBlendMode() const { return request.state.blendMode; }
    [[nodiscard]] RenderTexture* getRenderTarget() const { return request.state.target; }
    [[nodiscard]] requests::Triangle& getRequest() { return request; }
    [[nodiscard]] const std::array<Vector2<float>, 4>& getPoints() const { return points; }
    [[nodiscard]] const std::array<Vertex, 4>& getVertices() const { return vertices; }
    // The caller may change them: the renderer copies them again before the next draw.
    [[nodiscard]] std::array<Vertex, 4>& getVertices();

private:
    // Colours the vertices; withDepth also puts (combined opacity - 1) into their z.
    void recolor(bool withDepth);

    requests::Triangle request;
    std::array<Vector2<float>, 4> points{};
    std::array<Vertex, 4> vertices{};
};

} // namespace vn
