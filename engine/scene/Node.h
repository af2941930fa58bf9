#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Transformation.h"
#include "engine/core/Vector.h"
#include "engine/render/Projection.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vn {

class Renderer;
namespace requests {
struct Triangle;
}
class Scene;
class TweenBase;

// The scene-graph node. A node has two parents: its parent, in whose child list it
// sits in z-order and through which it is drawn and released; and its
// transformational parent, whose combined transformation, 3D flag and combined
// opacity it inherits. Usually both are the same node.
//
// Coordinates: position is the place of the anchor point in the transformational
// parent's space, in pixels, y downwards; the anchor is a fraction of the size
// about which the node is placed, rotated and scaled:
//
//   (0, 0) ------ (1, 0)
//     |   (0.5, 0.5)  |
//   (0, 1) ------ (1, 1)
//
// Angles are degrees. Drawable nodes (sprites, labels, quads) derive from it and
// override its virtual operations. The core updates the tree every frame in three
// passes (local transformation, combined transformation, vertices) that skip
// subtrees which are not rendered or not stale, and visits it to push render
// requests. Main thread, or a thread holding the core's scene lock.
class Node : public Object {
public:
    // A detached node with the defaults: visible, opaque white, rendered.
    explicit Node(Core* core);
    // The same on the parent's core, then attached to parent at z (transformationally).
    Node(Node* parent, int z);
    // Frees the name and both child lists; children are not detached. Links that
    // point at this node are cleared: it leaves its parent's child list and its
    // transformational parent's list, and its children and transformational children
    // forget it as their parent.
    ~Node() override;

    [[nodiscard]] unsigned getSize_() const override;

    // Makes node a child at z (equal z-orders keep attach order), with this node as
    // its transformational parent when transformational. The node's scene becomes
    // this node's scene, and its colour and opacity are applied again. A node still
    // listed by another parent leaves that list (it is not released there). Null, this
    // node or one of its ancestors is refused.
    virtual void attach(Node* node, int z, bool transformational);
    // attach(node, node's z-order, transformational).
    virtual void attach(Node* node, bool transformational);
    // Takes node out of the child list (fromChildren; the others keep their order)
    // and out of its transformational parent's list (fromTransformational), makes it
    // unrendered and, when its owner lists it, releases it into its pool: a pooled
    // node dies here.
    virtual void detach(Node* node, bool fromChildren, bool fromTransformational);

    [[nodiscard]] virtual Vector2<float> getAnchor() const;
    // With update, this node's transformations and vertices are first recomputed,
    // forced. Drawable nodes fill the box from their vertices; a plain node's stays zero.
    [[nodiscard]] virtual const Rect<float>& getBoundingBox(bool update);
    // The first direct child with that name, else null.
    [[nodiscard]] virtual Node* getChild(const std::string& name) const;
    [[nodiscard]] virtual const std::vector<Node*>& getChildren() const;
    // Red, green and blue as set; alpha is the combined opacity x 255, truncated.
    [[nodiscard]] virtual Color getColor() const;
    [[nodiscard]] virtual float getCombinedOpacity() const;
    [[nodiscard]] virtual const std::string& getName() const;
    [[nodiscard]] virtual float getOpacity() const;
    [[nodiscard]] virtual Node* getParent() const;
    // x for Axis::X, y for any other axis.
    [[nodiscard]] virtual float getPosition(Axis axis) const;
    [[nodiscard]] virtual Vector2<float> getPosition() const;
    // x, y or z (z for any other value).
    [[nodiscard]] virtual float getRotation(Axis axis) const;
    // The 2D rotation: rotation about z.
    [[nodiscard]] virtual float getRotation() const;
    [[nodiscard]] virtual Vector3<float> getRotation3D() const;
    // x for Axis::X, y for any other axis.
    [[nodiscard]] virtual float getScale(Axis axis) const;
    [[nodiscard]] virtual Vector2<float> getScale() const;
    // May be null.
    [[nodiscard]] virtual Scene* getScene() const;
    [[nodiscard]] virtual Vector2<float> getSize() const;
    [[nodiscard]] virtual Vector2<float> getSkew() const;
    // May be null.
    [[nodiscard]] virtual Node* getTransformationalParent() const;
    // The first tween of the core's tweener that targets this node with that tag, else null.
    [[nodiscard]] virtual TweenBase* getTween(int tag) const;
    [[nodiscard]] virtual int getZOrder() const;
    [[nodiscard]] virtual bool isVisible() const;

    virtual void setAnchor(Vector2<float> anchor);
    // Red, green and blue only; the alpha byte keeps the combined opacity.
    virtual void setColor(Color color);
    virtual void setName(std::string name);
    // Clamped to [0, 1] (NaN counts as 0); combined with the transformational parent's.
    virtual void setOpacity(float opacity);
    virtual void setPremultiplyAlpha(bool premultiply);
    virtual void setPremultiplyAdditive(bool additive);
    // Passes the projection to every child; drawable nodes also keep it.
    virtual void setProjection(Projection projection);
    virtual void setPosition(Vector2<float> position);
    // x for Axis::X, y for Axis::Y; another axis changes nothing (the node is still
    // marked stale).
    virtual void setPosition(Axis axis, float value);
    virtual void setRotation(Axis axis, float degrees);
    // The 2D rotation (about z).
    virtual void setRotation(float degrees);
    virtual void setRotation3D(Vector3<float> degrees);
    virtual void setScale(Vector2<float> scale);
    // x for Axis::X, y for Axis::Y; another axis changes nothing.
    virtual void setScale(Axis axis, float value);
    virtual void setScale(float scale);
    virtual void setSkew(Vector2<float> degrees);
    // x for Axis::X, y for Axis::Y; another axis changes nothing.
    virtual void setSkew(Axis axis, float degrees);
    virtual void setSize(Vector2<float> size);
    // A hidden node is not rendered, nor is its subtree.
    virtual void setVisible(bool visible);
    // With reorder the parent moves the node to its new place among its siblings.
    virtual void setZOrder(int z, bool reorder);

    // Combined opacity = opacity x parentOpacity (when inherited); the alpha byte and
    // the rendered flag follow, and the transformational children are updated.
    virtual void updateCombinedOpacity(float parentOpacity);
    // Recomputes the combined transformation when it is stale and the node is
    // rendered (or force): parent x local (parent null: local).
    virtual void updateCombinedTransformation(const Transformation* parent, bool force);
    // Recomputes the local transformation when it is stale and the node is rendered
    // (or force), and passes on to the transformational children.
    virtual void updateTransformation(bool parentStale, bool force);
    virtual void updateVertices(bool force);
    // Pushes the render requests of the rendered subtree, in z-order.
    virtual void visit(Renderer* renderer);
    // A per-frame hook for subclasses; visits every child. The core does not call it.
    virtual void visit();

    // detach(child, false, true) for every child, then both child lists are emptied.
    void detachAll();
    // The parent's detach(this, true, fromTransformational), when there is a parent.
    void detachSelf(bool fromTransformational);
    // Forgets node as a transformational child (the last one takes its place).
    void detachTransformationalChild(Node* node);
    // Inherits node's transformation, 3D flag and opacity from now on. Null, this
    // node and nodes below it in the transformational tree are refused.
    void setTransformationalParent(Node* node);
    // For this node and, recursively, its transformational children.
    void set3D(bool enabled);
    void setInheritOpacity(bool inherit);
    void setSubpixelRendering(bool enabled);
    void setScene(Scene* scene) { this->scene = scene; }

    void move(Axis axis, float delta);
    void move(Vector2<float> delta);
    void rotate(float delta);
    void rotate(Axis axis, float delta);
    void scale(Axis axis, float factor);
    void scale(float factor);
    void scale(Vector2<float> factors);

    // Moves child to its place among the other children by z-order (after those of
    // equal z). Nothing when it is not a child.
    void reorder(Node* child);
    // Stable sort of the children by z-order.
    void reorderAll();

    // Plays the tween on this node in the core's tweener under tag.
    void play(TweenBase* tween, int tag);
    // Stops the first tween with this target and tag.
    void stopTween(int tag);
    void stopAllTweens();
    void stopAllTweens(int tag);

    [[nodiscard]] bool isRendered() const { return rendered; }
    [[nodiscard]] bool is3DEnabled() const { return is3D; }
    [[nodiscard]] std::uint32_t getNameHash() const { return nameHash; }
    [[nodiscard]] Vector2<float> getAnchorOffset() const { return anchorOffset; }
    [[nodiscard]] const std::vector<Node*>& getTransformationalChildren() const {
        return transformationalChildren;
    }
    [[nodiscard]] const Transformation& getTransformation() const { return transformation; }
    [[nodiscard]] const Transformation& getCombinedTransformation() const {
        return combinedTransformation;
    }
    [[nodiscard]] bool isTransformationUpToDate() const { return transformationUpToDate; }
    [[nodiscard]] bool isCombinedUpToDate() const { return combinedUpToDate; }
    [[nodiscard]] bool areVerticesUpToDate() const { return verticesUpToDate; }

protected:
    // The request plumbing the drawables (sprites, quads, quad arrays, labels) share.

    // The renderer of core; null without a core or a renderer.
    [[nodiscard]] static Renderer* rendererOf(Core* core);
    // The core of parent; null without a parent.
    [[nodiscard]] static Core* coreOf(Node* parent);
    // Attaches this node to parent at z, when there is a parent (the constructors that
    // take one).
    void attachTo(Node* parent, int z);
    // Tells the renderer that request's vertices changed, while the node is drawn: it
    // has a parent, is rendered, and keepBuffers is clear.
    void markBuffersDirty(requests::Triangle& request);
    // Before request's vertices are handed out for writing: the renderer copies them
    // again before the next draw.
    void touchRequest(requests::Triangle& request);
    // A drawable's visit: nothing when not rendered; else the children with negative z,
    // then request (unless keepBuffers is set or it has no vertices), then the other
    // children. While keepBuffers is set the children are visited only when
    // childrenWhileKept (sprites and labels; quads and quad arrays draw nothing then).
    void visitDrawable(Renderer* renderer, requests::Triangle& request, bool childrenWhileKept);

    // The common start of a drawable's updateVertices: nothing when the node is not
    // rendered and not forced; otherwise the children update theirs (unforced), and the
    // result says whether this node's own vertices are stale and must be rebuilt.
    [[nodiscard]] bool updateChildVertices(bool force);

    // Refills the core's render requests when the value changes.
    virtual void setRendered(bool rendered);

    // Both child lists are emptied and their nodes forget this node as their parent
    // and transformational parent; nothing is detached or released.
    void unlinkChildren();

    // Marks the local and the combined transformation stale.
    void markStale() {
        transformationUpToDate = false;
        combinedUpToDate = false;
    }

    // The members are laid out for the per-frame passes, which at large scene sizes are
    // bound by how many cache lines they touch per node (pool blocks start on a line):
    // the dirty flags, the links and the local matrix's inputs lie in the first three
    // lines, the local and the combined matrix take the next two, and what only other code
    // reads comes last. Keep it so when adding members.

    // Line 1, after the object's own members: what every pass reads first.
    bool rendered = true;
    bool transformationUpToDate = false;
    bool combinedUpToDate = false;
    bool verticesUpToDate = false;
    bool is3D = true;
    // The matrix turns and moves only in the plane: entries 2, 3, 6 to 11, 14 and 15 are
    // those of the identity and the others are finite. Whoever writes the matrix keeps its
    // flag; a node combines two planar matrices with the 2D product (the same values as the
    // full one at a fraction of the work). False: nothing is known.
    bool transformationPlanar = false;
    bool combinedPlanar = false;
    std::vector<Node*> transformationalChildren; // unordered
    Node* transformationalParent = nullptr;      // may be null

    // Line 2: the child tree and what the vertex pass reads besides the matrix.
    std::vector<Node*> children; // ascending z-order
    Node* parent = nullptr;      // may be null
    Scene* scene = nullptr;      // may be null
    Vector2<float> size;
    bool subpixelRendering = true;
    bool visible = true;
    bool premultiplyAlpha = true;
    bool inheritOpacity = true;
    bool premultiplyAdditive = false;

public:
    // Read by drawable nodes: while set, their visit pushes no request of their own
    // (children are still visited) and their vertex updates do not mark the
    // renderer's vertex data dirty. The engine never sets it.
    bool keepBuffers = false;
    // Drawable nodes compute boundingBox from their vertices only while set.
    bool boundingBoxEnabled = true;

protected:
    int zOrder = 0;
    Color color;

    // Line 3: what the local matrix is made of.
    Vector2<float> position;
    Vector2<float> scaling{1.0f, 1.0f};
    Vector2<float> anchorOffset; // anchor x size, in pixels
    Vector2<float> skew;
    Vector3<float> rotation;
    float combinedOpacity = 1.0f;
    float opacity = 1.0f;
    bool hasRotation3D = false;
    bool hasSkew = false;
    Vector2<float> anchor;

    // Lines 4 and 5.
    Transformation transformation;
    Transformation combinedTransformation;

    // Read outside the passes.
    Rect<float> boundingBox;
    std::string name;
    std::uint32_t nameHash = 0;

private:
    void rebuildTransformation();
    // True when node is this node or one of its parents, up the child lists.
    [[nodiscard]] bool isSelfOrAncestor(const Node* node) const;
    // True when node is this node or lies below it in the transformational tree.
    [[nodiscard]] bool isSelfOrTransformationalDescendant(const Node* node) const;
};

} // namespace vn
