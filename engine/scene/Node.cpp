/*
 * Implements the scene-graph node, which sits in two trees at once: the drawing tree (parent and
 * children, kept sorted by z-order) and the transformational tree (transformationalParent and
 * transformationalChildren), which carries the matrices, the opacity and the 3D flag. Setters
 * store a value and call markStale; updateTransformation then rebuilds stale local matrices
 * top-down, updateCombinedTransformation multiplies them into combined ones, and updateVertices
 * and visit run after that. Opacity flows down the transformational tree into the colour's alpha
 * and the rendered flag. Any change to attachment, order or the rendered flag asks the core to
 * refill its draw requests. The destructor removes every link in both directions.
 */
#include "engine/scene/Node.h"

#include "engine/core/Core.h"
#include "engine/core/Hash.h"
#include "engine/core/detail/TweenerHooks.h"
#include "engine/render/Renderer.h"
#include "engine/render/Request.h"
#include "engine/scene/Owner.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace vn {

namespace {

// Degrees to radians, pi / 180: rotation and skew are stored in degrees.
constexpr float toRadians = 0.017453292f;

// Called after the draw order or the rendered set changes; a node without a core has nothing to
// refill.
void refill(Core* core) {
    if (core != nullptr) {
        core->refillRequests();
    }
}

// Removes node from list keeping the order of the others; false when absent.
bool eraseKeepingOrder(std::vector<Node*>& list, const Node* node) {
    // Linear search; only the first occurrence is removed.
    const auto found = std::find(list.begin(), list.end(), node);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

// Checks only the entries the planar form uses: the x and y columns (0, 1, 4, 5) and the
// translation (12, 13).
bool finitePlane(const Transformation& m) {
    return std::isfinite(m[0]) && std::isfinite(m[1]) && std::isfinite(m[4]) &&
           std::isfinite(m[5]) && std::isfinite(m[12]) && std::isfinite(m[13]);
}

// parent x local for two planar matrices (see Node::transformationPlanar): what the full
// product gives them, by value (a zero may keep a sign the full sum would drop), since every
// term left out is a zero times a finite number. True when the product is planar too (no
// entry grew beyond a float).
bool multiplyPlanar(Transformation& out, const Transformation& parent,
                    const Transformation& local) {
    const float* P = parent.m;
    const float* L = local.m;
    float* o = out.m;
    // Example: parent is a pure translation by (10, 0) and local a translation by (3, 4); o[12] =
    // 1·3 + 0·4 + 10 = 13 and o[13] = 0·3 + 1·4 + 0 = 4.
    o[0] = P[0] * L[0] + P[4] * L[1];
    o[1] = P[1] * L[0] + P[5] * L[1];
    o[4] = P[0] * L[4] + P[4] * L[5];
    o[5] = P[1] * L[4] + P[5] * L[5];
    o[12] = P[0] * L[12] + P[4] * L[13] + P[12];
    o[13] = P[1] * L[12] + P[5] * L[13] + P[13];
    // The z row and column stay identity and the w entries stay zero, so the result has the same
    // planar shape as both inputs.
    o[2] = o[3] = o[6] = o[7] = o[8] = o[9] = o[11] = o[14] = o[15] = 0.0f;
    o[10] = 1.0f;
    return finitePlane(out);
}

} // namespace

Node::Node(Core* core) : Object(core, true) {}

// The core is taken from the parent; with a null parent the node has no core and stays detached.
Node::Node(Node* parent, int z) : Object(parent != nullptr ? parent->getCore() : nullptr, true) {
    if (parent != nullptr) {
        parent->attach(this, z, true);
    }
}

Node::~Node() {
    // No pointer to this node survives it: a parent that outlives a pooled child it
    // still lists (detached with fromChildren false, or released by its owner) would
    // otherwise visit freed memory.
    if (parent != nullptr) {
        // Only this node's entry in the parent's list is removed; the parent's other children keep
        // their order.
        eraseKeepingOrder(parent->children, this);
    }
    if (transformationalParent != nullptr) {
        transformationalParent->detachTransformationalChild(this);
    }
    // Children are not destroyed; only their back-pointers to this node are cleared.
    unlinkChildren();
}

unsigned Node::getSize_() const {
    return sizeof(Node);
}

bool Node::isSelfOrAncestor(const Node* node) const {
    // Walks up the drawing tree starting at this node, so the cost grows with the depth.
    for (const Node* current = this; current != nullptr; current = current->parent) {
        if (current == node) {
            return true;
        }
    }
    return false;
}

bool Node::isSelfOrTransformationalDescendant(const Node* node) const {
    // Walks from node up the transformational tree: true when node is this node or one of its
    // transformational descendants.
    for (const Node* current = node; current != nullptr;
         current = current->transformationalParent) {
        if (current == this) {
            return true;
        }
    }
    return false;
}

void Node::attach(Node* node, int z, bool transformational) {
    // A node inside its own subtree would make every pass over the tree endless.
    if (node == nullptr || isSelfOrAncestor(node)) {
        return;
    }
    // A node listed by two parents would be drawn twice and left dangling in one list
    // when it dies.
    if (node->parent != nullptr) {
        eraseKeepingOrder(node->parent->children, node);
    }
    if (transformational) {
        // If setTransformationalParent refuses (it would form a cycle), the drawing link below is
        // still made.
        node->setTransformationalParent(this);
    }
    node->parent = this;
    node->scene = scene;
    node->zOrder = z;
    // Both calls go through the virtual setters, so a subclass reapplies its colour, and the
    // combined opacity is recomputed from the new transformational parent.
    node->setColor(node->getColor());
    node->setOpacity(node->getOpacity());

    // Example: children with z [0, 2, 2, 5] and z = 2: the loop steps back past the 5 and stops at
    // the second 2, so the node is inserted at index 3, after both existing 2s.
    if (children.empty() || z >= children.back()->getZOrder()) {
        children.push_back(node);
    } else {
        // After the last child whose z-order is not greater, so equal z-orders keep
        // their attach order.
        auto position = children.end();
        while (position != children.begin() && (*(position - 1))->getZOrder() > z) {
            --position;
        }
        children.insert(position, node);
    }
    refill(getCore());
}

void Node::attach(Node* node, bool transformational) {
    if (node != nullptr) {
        // Keeps the z-order the node already has.
        attach(node, node->getZOrder(), transformational);
    }
}

void Node::detach(Node* node, bool fromChildren, bool fromTransformational) {
    if (node == nullptr) {
        return;
    }
    // The parent pointer is cleared only when it actually points here; with fromChildren false the
    // list keeps the entry.
    if (fromChildren && eraseKeepingOrder(children, node) && node->parent == this) {
        node->parent = nullptr;
    }
    // The link is cleared whichever node it points to, not only when it points to this one.
    if (fromTransformational && node->transformationalParent != nullptr) {
        node->transformationalParent->detachTransformationalChild(node);
        // Cleared so that the node never reaches back into a parent that may die
        // before it (its opacity and a later re-attachment read this link).
        node->transformationalParent = nullptr;
    }
    // Stops the node being drawn; setRendered asks for a refill only if the flag changes.
    node->setRendered(false);
    // When the node's owner still lists it, the owner drops and releases it.
    if (Owner* owner = node->getOwner(); owner != nullptr && owner->remove(node)) {
        owner->release(node);
    }
    refill(getCore());
}

Vector2<float> Node::getAnchor() const {
    return anchor;
}

const Rect<float>& Node::getBoundingBox(bool update) {
    if (update) {
        Node* reference = transformationalParent;
        // With the scene or no transformational parent as reference, the node's own matrix becomes
        // its combined matrix.
        if (reference != nullptr && reference == static_cast<Node*>(scene)) {
            reference = nullptr;
        }
        // force is true, so the matrices and vertices are computed even for a node that is not
        // rendered.
        updateTransformation(reference != nullptr ? reference->combinedUpToDate : false, true);
        updateCombinedTransformation(
            reference != nullptr ? &reference->combinedTransformation : nullptr, true);
        updateVertices(true);
    }
    return boundingBox;
}

Node* Node::getChild(const std::string& childName) const {
    // Matches on the name's hash alone; the first matching child in z-order wins.
    const std::uint32_t key = hash(childName);
    for (Node* child : children) {
        if (child->nameHash == key) {
            return child;
        }
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    return children;
}
Color Node::getColor() const {
    return color;
}
float Node::getCombinedOpacity() const {
    return combinedOpacity;
}
const std::string& Node::getName() const {
    return name;
}
float Node::getOpacity() const {
    return opacity;
}
Node* Node::getParent() const {
    return parent;
}
float Node::getPosition(Axis axis) const {
    return axis == Axis::X ? position.x : position.y;
}
Vector2<float> Node::getPosition() const {
    return position;
}

float Node::getRotation(Axis axis) const {
    switch (axis) {
    case Axis::X:
        return rotation.x;
    case Axis::Y:
        return rotation.y;
    // Axis::Z and any other value give the z rotation.
    default:
        return rotation.z;
    }
}

float Node::getRotation() const {
    return rotation.z;
}
Vector3<float> Node::getRotation3D() const {
    return rotation;
}
float Node::getScale(Axis axis) const {
    return axis == Axis::X ? scaling.x : scaling.y;
}
Vector2<float> Node::getScale() const {
    return scaling;
}
Scene* Node::getScene() const {
    return scene;
}
Vector2<float> Node::getSize() const {
    return size;
}
Vector2<float> Node::getSkew() const {
    return skew;
}
Node* Node::getTransformationalParent() const {
    return transformationalParent;
}

TweenBase* Node::getTween(int tag) const {
    // With no core a null tweener is passed to the lookup.
    return detail::findTween(getCore() != nullptr ? getCore()->getTweener() : nullptr, this, tag);
}

int Node::getZOrder() const {
    return zOrder;
}
bool Node::isVisible() const {
    return visible;
}

void Node::setAnchor(Vector2<float> value) {
    // anchorOffset is in pixels; example: anchor (0.5, 0.5) and size (100, 40) give (50, 20).
    anchor = value;
    anchorOffset = anchor * size;
    markStale();
}

void Node::setColor(Color value) {
    // Alpha is left untouched: it is written only from the combined opacity.
    color.r = value.r;
    color.g = value.g;
    color.b = value.b;
}

void Node::setName(std::string value) {
    // Hashed before the move, which leaves value unspecified.
    nameHash = hash(value);
    name = std::move(value);
}

void Node::setOpacity(float value) {
    // NaN becomes 0 and other values are clamped to [0, 1]; a node without a transformational
    // parent combines with 1.
    opacity = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    updateCombinedOpacity(
        transformationalParent != nullptr ? transformationalParent->getCombinedOpacity() : 1.0f);
}

void Node::setPremultiplyAlpha(bool premultiply) {
    premultiplyAlpha = premultiply;
    // Re-runs the opacity chain so overrides recolour with the new premultiply setting.
    setOpacity(opacity);
    verticesUpToDate = false;
}

void Node::setPremultiplyAdditive(bool additive) {
    premultiplyAdditive = additive;
    setOpacity(opacity);
    verticesUpToDate = false;
}

void Node::setProjection(Projection projection) {
    // The base node has no projection of its own and only passes it down to its children.
    for (Node* child : children) {
        child->setProjection(projection);
    }
}

void Node::setPosition(Vector2<float> value) {
    position = value;
    markStale();
}

void Node::setPosition(Axis axis, float value) {
    if (axis == Axis::X) {
        position.x = value;
    } else if (axis == Axis::Y) {
        position.y = value;
    }
    markStale();
}

void Node::setRotation(Axis axis, float degrees) {
    switch (axis) {
    case Axis::X:
        rotation.x = degrees;
        break;
    case Axis::Y:
        rotation.y = degrees;
        break;
    case Axis::Z:
        rotation.z = degrees;
        break;
    }
    // hasRotation3D selects the 3D path in rebuildTransformation, which also needs is3D.
    hasRotation3D = rotation.x != 0.0f || rotation.y != 0.0f;
    markStale();
}

void Node::setRotation(float degrees) {
    rotation.z = degrees;
    markStale();
}

void Node::setRotation3D(Vector3<float> degrees) {
    rotation = degrees;
    hasRotation3D = rotation.x != 0.0f || rotation.y != 0.0f;
    markStale();
}

void Node::setScale(Vector2<float> value) {
    scaling = value;
    markStale();
}

void Node::setScale(Axis axis, float value) {
    if (axis == Axis::X) {
        scaling.x = value;
    } else if (axis == Axis::Y) {
        scaling.y = value;
    }
    markStale();
}

void Node::setScale(float value) {
    setScale(Vector2<float>(value, value));
}

void Node::setSkew(Vector2<float> degrees) {
    skew = degrees;
    hasSkew = skew.x != 0.0f || skew.y != 0.0f;
    markStale();
}

void Node::setSkew(Axis axis, float degrees) {
    if (axis == Axis::X) {
        skew.x = degrees;
    } else if (axis == Axis::Y) {
        skew.y = degrees;
    }
    hasSkew = skew.x != 0.0f || skew.y != 0.0f;
    markStale();
}

void Node::setSize(Vector2<float> value) {
    size = value;
    anchorOffset = anchor * size;
    markStale();
    verticesUpToDate = false;
}

void Node::setVisible(bool value) {
    visible = value;
    // A node is rendered only when it is visible and its alpha byte is nonzero.
    setRendered(visible && color.a != 0);
}

void Node::setZOrder(int z, bool reorderNow) {
    zOrder = z;
    // With reorderNow false the list keeps its old order until reorder or reorderAll runs.
    if (reorderNow && parent != nullptr) {
        parent->reorder(this);
    }
}

void Node::updateCombinedOpacity(float parentOpacity) {
    // Example: opacity 0.5 under a parent at 0.5 gives 0.25, and 0.25 · 255 = 63.75 truncates to
    // an alpha of 63, which is still rendered.
    combinedOpacity = opacity * (inheritOpacity ? parentOpacity : 1.0f);
    color.a = static_cast<std::uint8_t>(static_cast<int>(combinedOpacity * 255.0f));
    setRendered(color.a != 0 && visible);
    // Opacity follows the transformational children, not the drawing children.
    for (Node* child : transformationalChildren) {
        child->updateCombinedOpacity(combinedOpacity);
    }
}

void Node::updateCombinedTransformation(const Transformation* parentTransformation, bool force) {
    if (!combinedUpToDate) {
        // Returning here skips the whole subtree, which stays stale until it is rendered or
        // forced.
        if (!rendered && !force) {
            return;
        }
        if (parentTransformation == nullptr) {
            combinedTransformation = transformation;
            combinedPlanar = transformationPlanar;
        } else if (is3D && transformationPlanar && transformationalParent != nullptr &&
                   parentTransformation == &transformationalParent->combinedTransformation &&
                   transformationalParent->combinedPlanar) {
            // The fast path needs both matrices planar and the parent matrix to be the
            // transformational parent's own combined matrix.
            combinedPlanar =
                multiplyPlanar(combinedTransformation, *parentTransformation, transformation);
        } else {
            multiply(combinedTransformation, *parentTransformation, transformation, is3D);
            combinedPlanar = false;
        }
        combinedUpToDate = true;
        verticesUpToDate = false;
    }
    // Children are visited even when this node was already up to date, since their own matrices
    // may be stale.
    for (Node* child : transformationalChildren) {
        child->updateCombinedTransformation(&combinedTransformation, force);
    }
}

void Node::updateTransformation(bool parentStale, bool force) {
    // A stale parent makes this node's combined matrix stale even when its local matrix is
    // current.
    if (parentStale) {
        combinedUpToDate = false;
    }
    if (transformationUpToDate) {
        for (Node* child : transformationalChildren) {
            child->updateTransformation(!combinedUpToDate, force);
        }
        return;
    }
    // An unrendered node keeps its flag false, so it is rebuilt once it is rendered; its subtree
    // is skipped too.
    if (!rendered && !force) {
        return;
    }
    rebuildTransformation();
    combinedUpToDate = false;
    transformationUpToDate = true;
    for (Node* child : transformationalChildren) {
        // Each child's combined matrix depends on this rebuilt one, so all of them are marked
        // stale.
        child->updateTransformation(true, force);
    }
}

// Column-major: 0 and 1 hold the x axis, 4 and 5 the y axis, and 12 and 13 the translation, chosen
// so that the anchor point lands on position.
void Node::rebuildTransformation() {
    Transformation& m = transformation;
    const float angle = rotation.z * toRadians;
    // Most nodes are not turned: cos and sin of a zero angle are 1 and that zero, exactly.
    const float c = angle == 0.0f ? 1.0f : std::cos(angle);
    const float s = angle == 0.0f ? angle : std::sin(angle);
    const float kx = scaling.x;
    const float ky = scaling.y;
    const float ax = anchorOffset.x;
    const float ay = anchorOffset.y;

    // Skew is ignored on this path and the combined matrix always takes the full multiply.
    if (is3D && hasRotation3D) {
        // Skew does not apply on this path.
        const float angleX = rotation.x * toRadians;
        const float angleY = rotation.y * toRadians;
        const float cx = std::cos(angleX);
        const float sx = std::sin(angleX);
        const float cy = std::cos(angleY);
        const float sy = std::sin(angleY);
        m[0] = cy * c * kx;
        m[1] = (sy * sx * c + cx * s) * kx;
        m[2] = (sx * s - sy * cx * c) * kx;
        m[4] = -cy * s * ky;
        m[5] = (cx * c - sy * sx * s) * ky;
        m[6] = (sy * cx * s + sx * c) * ky;
        m[8] = sy;
        m[9] = -cy * sx;
        m[10] = cy * cx;
        // Example for the 2D case: no rotation, scale 2, anchorOffset (50, 20) and position (100,
        // 100) give m[12] = 100 − 2·50 = 0 and m[13] = 100 − 2·20 = 60.
        m[12] = position.x - m[0] * ax - m[4] * ay;
        m[13] = position.y - m[1] * ax - m[5] * ay;
        m[14] = -m[2] * ax - m[6] * ay;
        transformationPlanar = false;
        return;
    }

    if (hasSkew) {
        // The tangent grows without bound near ±90°; finitePlane below sends an infinite or NaN
        // result to the full multiply.
        const float tx = std::tan(skew.x * toRadians);
        const float ty = std::tan(skew.y * toRadians);
        m[0] = (c - ty * s) * kx;
        m[4] = (tx * c - s) * ky;
        m[1] = (ty * c + s) * kx;
        m[5] = (tx * s + c) * ky;
    } else {
        m[0] = c * kx;
        m[4] = -ky * s;
        m[1] = s * kx;
        m[5] = ky * c;
    }
    m[2] = 0.0f;
    m[6] = 0.0f;
    m[8] = 0.0f;
    m[9] = 0.0f;
    m[14] = 0.0f;
    m[10] = 1.0f;
    m[12] = position.x - m[0] * ax - m[4] * ay;
    m[13] = position.y - m[1] * ax - m[5] * ay;
    // Entries 3, 7, 11 and 15 are never written: they stay zero.
    transformationPlanar = finitePlane(m);
}

void Node::updateVertices(bool force) {
    // The base node has no vertices of its own and always ends marked up to date; children are
    // updated only when it is rendered or forced.
    if (rendered || force) {
        for (Node* child : children) {
            child->updateVertices(force);
        }
    }
    verticesUpToDate = true;
}

// Children are never forced here; the result tells a subclass whether its own vertices need
// rebuilding.
bool Node::updateChildVertices(bool force) {
    if (!rendered && !force) {
        return false;
    }
    for (Node* child : children) {
        child->updateVertices(false);
    }
    return !verticesUpToDate;
}

void Node::visit(Renderer* renderer) {
    // The base node draws nothing itself; it only visits its children in list order.
    if (!rendered) {
        return;
    }
    for (Node* child : children) {
        child->visit(renderer);
    }
}

Renderer* Node::rendererOf(Core* core) {
    return core != nullptr ? core->getRenderer() : nullptr;
}

Core* Node::coreOf(Node* parent) {
    return parent != nullptr ? parent->getCore() : nullptr;
}

void Node::attachTo(Node* parent, int z) {
    if (parent != nullptr) {
        parent->attach(this, z, true);
    }
}

void Node::markBuffersDirty(requests::Triangle& request) {
    // No-op for a node that is detached, not rendered, or keeping its buffers.
    if (parent == nullptr || !rendered || keepBuffers) {
        return;
    }
    touchRequest(request);
}

void Node::touchRequest(requests::Triangle& request) {
    if (Renderer* renderer = rendererOf(getCore())) {
        renderer->updateRequest(request);
    }
}

void Node::visitDrawable(Renderer* renderer, requests::Triangle& request, bool childrenWhileKept) {
    // Relies on children being sorted by z: negative z-orders are drawn below this node's request
    // and the rest above it.
    if (!rendered || (keepBuffers && !childrenWhileKept)) {
        return;
    }
    std::size_t next = 0;
    for (; next < children.size() && children[next]->getZOrder() < 0; ++next) {
        children[next]->visit(renderer);
    }
    // While buffers are kept the own request is never pushed; children are visited only with
    // childrenWhileKept.
    if (!keepBuffers && renderer != nullptr && request.count != 0) {
        renderer->pushRequest(request);
    }
    for (; next < children.size(); ++next) {
        children[next]->visit(renderer);
    }
}

void Node::visit() {
    for (Node* child : children) {
        child->visit();
    }
}

void Node::setRendered(bool value) {
    // The refill is requested only when the flag actually changes.
    if (rendered != value) {
        rendered = value;
        refill(getCore());
    }
}

void Node::detachAll() {
    // A released child takes itself out of the list, so the index stays put then.
    std::size_t i = 0;
    while (i < children.size()) {
        Node* child = children[i];
        // fromChildren is false so the list is not shrunk under the loop; the transformational
        // link is still removed.
        detach(child, false, true);
        if (i < children.size() && children[i] == child) {
            ++i;
        }
    }
    unlinkChildren();
}

void Node::unlinkChildren() {
    for (Node* child : children) {
        // Only back-pointers that point here are cleared; the children themselves are not
        // destroyed.
        if (child->parent == this) {
            child->parent = nullptr;
        }
    }
    for (Node* child : transformationalChildren) {
        if (child->transformationalParent == this) {
            child->transformationalParent = nullptr;
        }
    }
    children.clear();
    transformationalChildren.clear();
}

void Node::detachSelf(bool fromTransformational) {
    if (parent != nullptr) {
        parent->detach(this, true, fromTransformational);
    }
}

void Node::detachTransformationalChild(Node* node) {
    const auto found =
        std::find(transformationalChildren.begin(), transformationalChildren.end(), node);
    if (found != transformationalChildren.end()) {
        *found = transformationalChildren.back();
        transformationalChildren.pop_back();
    }
}

void Node::setTransformationalParent(Node* node) {
    if (node == transformationalParent) {
        return;
    }
    // A cycle in the transformational tree would make every pass over it endless.
    if (node == nullptr || isSelfOrTransformationalDescendant(node)) {
        return;
    }
    if (transformationalParent != nullptr) {
        transformationalParent->detachTransformationalChild(this);
    }
    transformationalParent = node;
    node->transformationalChildren.push_back(this);
    // The node takes the new parent's 3D flag and combined opacity, and its matrix is marked
    // stale.
    set3D(node->is3D);
    setOpacity(opacity);
    markStale();
}

void Node::set3D(bool enabled) {
    is3D = enabled;
    // The flag spreads through the whole transformational subtree.
    for (Node* child : transformationalChildren) {
        child->set3D(enabled);
    }
    markStale();
}

void Node::setInheritOpacity(bool inherit) {
    inheritOpacity = inherit;
    setOpacity(opacity);
}

void Node::setSubpixelRendering(bool enabled) {
    // Only the vertices are marked stale; the matrices are unchanged.
    subpixelRendering = enabled;
    verticesUpToDate = false;
}

void Node::move(Axis axis, float delta) {
    // Each relative change goes through its setter, so markStale always runs.
    setPosition(axis, (axis == Axis::X ? position.x : position.y) + delta);
}

void Node::move(Vector2<float> delta) {
    setPosition(position + delta);
}

void Node::rotate(float delta) {
    setRotation(rotation.z + delta);
}

void Node::rotate(Axis axis, float delta) {
    setRotation(axis, getRotation(axis) + delta);
}

void Node::scale(Axis axis, float factor) {
    setScale(axis, (axis == Axis::X ? scaling.x : scaling.y) * factor);
}

void Node::scale(float factor) {
    setScale(scaling * factor);
}

void Node::scale(Vector2<float> factors) {
    setScale(scaling * factors);
}

void Node::reorder(Node* child) {
    // Example: children with z [0, 1, 1, 3] and a child whose z is now 1: it is removed and
    // inserted before the 3, after both existing 1s.
    const auto found = std::find(children.begin(), children.end(), child);
    if (found == children.end()) {
        return;
    }
    children.erase(found);
    const int z = child->getZOrder();
    const auto position = std::find_if(children.begin(), children.end(),
                                       [z](const Node* other) { return other->getZOrder() > z; });
    children.insert(position, child);
    refill(getCore());
}

void Node::reorderAll() {
    // The stable sort keeps the attach order among equal z-orders.
    std::stable_sort(children.begin(), children.end(),
                     [](const Node* a, const Node* b) { return a->getZOrder() < b->getZOrder(); });
    refill(getCore());
}

void Node::play(TweenBase* tween, int tag) {
    // With no core a null tweener is passed on.
    detail::playTween(getCore() != nullptr ? getCore()->getTweener() : nullptr, tween, this, tag);
}

void Node::stopTween(int tag) {
    detail::stopTween(getCore() != nullptr ? getCore()->getTweener() : nullptr, this, tag);
}

void Node::stopAllTweens() {
    detail::stopTweens(getCore() != nullptr ? getCore()->getTweener() : nullptr,
                       static_cast<Object*>(this));
}

void Node::stopAllTweens(int tag) {
    detail::stopTweens(getCore() != nullptr ? getCore()->getTweener() : nullptr, this, tag);
}

} // namespace vn
