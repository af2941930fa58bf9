#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Request.h"
#include "engine/render/Shader.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

#include <array>
#include <cstddef>
#include <string>

namespace vn {

struct BlendMode;
class Frame;
class RenderTexture;
class Texture;

// A node that shows a rectangle of a texture: the whole texture, a part of it, or a
// sprite-sheet frame (possibly stored rotated in its sheet), optionally flipped, tinted by
// the node colour and opacity. It owns one request of four vertices:
//
//   3 (0, 0) ---- 2 (w, 0)      node-local corners, y downwards, (w, h) the node size;
//     |         /   |           drawn as the triangles (0, 1, 2) and (2, 3, 0)
//   0 (0, h) ---- 1 (w, h)
//
// The program follows the format of texture 0 ("DefaultAlpha" for A8, "DefaultLuminance-
// Alpha" for RG8 and RG16, "Default" otherwise) until one is set explicitly. Vertex colours
// are premultiplied by the combined opacity; the blend mode is Premultiplied.
//
// Textures, frames, programs, program states, blend modes and render textures are only
// referenced: their owners keep them alive while the sprite uses them. Main thread.
class Sprite : public Node {
public:
    // A detached sprite without texture: the renderer's "Default" program, Perspective
    // projection, Premultiplied blending, four white vertices, anchor (0.5, 0.5).
    explicit Sprite(Core* core);
    // Then shows the frame (a name beginning with "#") or the texture of that name, loaded
    // by the core's asset manager on first use.
    Sprite(const std::string& name, Core* core);
    // The same forms on the parent's core, attached to parent at z afterwards.
    Sprite(const std::string& name, Node* parent, int z);
    // The whole texture.
    Sprite(Texture* texture, Node* parent, int z);
    Sprite(Frame* frame, Node* parent, int z);
    // Nothing shown.
    Sprite(std::nullptr_t, Node* parent, int z);
    // The renderer drops its pointer to the request at the next refill.
    ~Sprite() override;

    [[nodiscard]] unsigned getSize_() const override;

    virtual void setBlendMode(const BlendMode* blendMode);
    // Mirrors the texture rectangle horizontally (x) and vertically (y).
    virtual void setFlipped(Vector2<bool> flipped);
    // Shows the frame: its texture as texture 0 and its rectangle. Null shows nothing.
    virtual void setFrame(Frame* frame);
    virtual void setFrame(const std::string& name);
    // Null draws to the screen.
    virtual void setRenderTarget(RenderTexture* target);
    // The program of that name from the asset manager.
    virtual void setShader(const std::string& name);
    // From now on the program no longer follows the texture format.
    virtual void setShader(Shader::Program* program);
    // Per-object uniform values; a state also sets its program. Null keeps the program and
    // draws with its own values.
    virtual void setShaderState(Shader::Program::State* state);
    // Texture of stage index (0 or 1). With resetRect the rectangle becomes the whole
    // texture. Nothing when the stage already shows it.
    virtual void setTexture(Texture* texture, bool resetRect, int index);
    virtual void setTexture(const std::string& name, bool resetRect, int index);
    // The rectangle of texture index shown, in texture pixels from its top-left corner; the
    // node takes its size.
    virtual void setTextureRect(Rect<int> rect, int index);

    // Red, green and blue; the vertices are recoloured.
    void setColor(Color color) override;
    // This sprite's own projection; children keep theirs.
    void setProjection(Projection projection) override;
    void updateCombinedOpacity(float parentOpacity) override;
    // The box of the vertices as last placed (while boundingBoxEnabled was set), worked out
    // when it is asked for.
    [[nodiscard]] const Rect<float>& getBoundingBox(bool update) override;
    void updateVertices(bool force) override;
    // Children with negative z, then this sprite, then the other children.
    void visit(Renderer* renderer) override;

    [[nodiscard]] const BlendMode* getBlendMode() const { return request.state.blendMode; }
    // May be null.
    [[nodiscard]] Frame* getFrame() const { return frame; }
    // Null: the screen.
    [[nodiscard]] RenderTexture* getRenderTarget() const { return request.state.target; }
    [[nodiscard]] requests::Triangle& getRequest() { return request; }
    [[nodiscard]] Shader::Program* getShader() const { return request.state.program; }
    [[nodiscard]] Shader::Program::State* getShaderState() const {
        return request.state.programState;
    }
    // Of stage 0 or 1; null outside them.
    [[nodiscard]] Texture* getTexture(int index) const;
    [[nodiscard]] const Rect<int>& getTextureRect() const { return textureRect; }
    [[nodiscard]] Vector2<bool> isFlipped() const { return flipped; }
    [[nodiscard]] const std::array<Vertex, 4>& getVertices() const { return vertices; }
    // The caller may change them: the renderer copies them again before the next draw.
    [[nodiscard]] std::array<Vertex, 4>& getVertices();

protected:
    // The program that the format of texture 0 selects.
    void setDefaultShader();

private:
    void recolor();
    // The box of the vertices' positions, now.
    void updateBoundingBox();
    // The vertices changed: the renderer copies them again when this sprite is drawn.
    void rebuild();

    // Laid out for the per-frame vertex pass and the renderer's copy (see Node): the
    // vertices, the flag the pass reads and the request's count and vertex pointer share
    // the two cache lines after the node's own.
    Frame* frame = nullptr; // may be null
    std::array<Vertex, 4> vertices{};
    // The vertices were placed with the box enabled and the box does not show them yet.
    bool boundingBoxStale = false;
    bool useDefaultShader = true;
    Vector2<bool> flipped;
    requests::Triangle request;
    Rect<int> textureRect;
};

} // namespace vn
