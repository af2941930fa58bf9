/*
 * Keeps four vertices whose positions come from the node size and combined transformation, whose
 * texture coordinates come from the texture rectangle, flip and frame rotation, and whose colours
 * come from the node colour and combined opacity, and hands them to the one triangle request that
 * visit submits. Each setter changes one of these parts and then tells the renderer through
 * markBuffersDirty, rebuildBatches or refillRequests. The program follows texture 0's format
 * through setDefaultShader until setShader is called from outside that path. The bounding box is
 * worked out lazily from the last placed positions, guarded by boundingBoxStale.
 */
#include "engine/scene/Sprite.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/Frame.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/detail/QuadGeometry.h"

#include <cassert>

namespace vn {

namespace {

// A null core gives a null asset manager, so the string setters then set a null texture, frame or
// program.
AssetManager* assetsOf(Core* core) {
    return core != nullptr ? core->getAssetManager() : nullptr;
}

bool validStage(int index) {
    return index == 0 || index == 1;
}

} // namespace

// The request points at the member vertex array for its whole life, so its address and count are
// set once here.
Sprite::Sprite(Core* core) : Node(core), request(rendererOf(core)) {
    Renderer* renderer = rendererOf(core);
    request.state.program = renderer != nullptr ? renderer->getDefaultProgram() : nullptr;
    request.state.projection = Projection::Perspective;
    request.state.blendMode = &BlendMode::Premultiplied;
    request.count = static_cast<std::uint32_t>(vertices.size());
    request.vertices = vertices.data();
    setAnchor({0.5f, 0.5f});
    if (core != nullptr) {
        core->rebuildBatches();
    }
}

Sprite::Sprite(const std::string& name, Core* core) : Sprite(core) {
    if (detail::isFrameName(name)) {
        setFrame(name);
    } else {
        setTexture(name, true, 0);
    }
}

Sprite::Sprite(const std::string& name, Node* parent, int z) : Sprite(name, coreOf(parent)) {
    attachTo(parent, z);
}

Sprite::Sprite(Texture* texture, Node* parent, int z) : Sprite(coreOf(parent)) {
    setTexture(texture, true, 0);
    attachTo(parent, z);
}

Sprite::Sprite(Frame* shown, Node* parent, int z) : Sprite(coreOf(parent)) {
    setFrame(shown);
    attachTo(parent, z);
}

Sprite::Sprite(std::nullptr_t, Node* parent, int z) : Sprite(coreOf(parent)) {
    attachTo(parent, z);
}

Sprite::~Sprite() {
    // The renderer may still list this sprite's request: the next redraw refills its
    // lists before it draws anything.
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

unsigned Sprite::getSize_() const {
    return sizeof(Sprite);
}

void Sprite::setBlendMode(const BlendMode* blendMode) {
    request.state.blendMode = blendMode;
    rebuild();
}

void Sprite::setFlipped(Vector2<bool> value) {
    flipped = value;
    // Stage 0's coordinates are worked out again from the stored rectangle with the new flip.
    setTextureRect(textureRect, 0);
}

void Sprite::setFrame(Frame* shown) {
    // Setting the current frame again does nothing, so it does not reset a rectangle changed
    // since.
    if (shown == frame) {
        return;
    }
    // The frame is stored first: setTextureRect reads it to learn whether the rectangle is
    // rotated.
    frame = shown;
    if (frame == nullptr) {
        setTexture(nullptr, false, 0);
        // With no texture, setTextureRect only stores the empty rectangle; size and texture
        // coordinates keep their values.
        setTextureRect({}, 0);
        return;
    }
    setTexture(frame->getTexture(), false, 0);
    setTextureRect(frame->getRect(), 0);
}

void Sprite::setFrame(const std::string& name) {
    AssetManager* assets = assetsOf(getCore());
    setFrame(assets != nullptr ? assets->get<Frame>(name) : nullptr);
}

void Sprite::setRenderTarget(RenderTexture* target) {
    request.state.target = target;
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

void Sprite::setShader(const std::string& name) {
    AssetManager* assets = assetsOf(getCore());
    setShader(assets != nullptr ? assets->get<Shader::Program>(name) : nullptr);
}

void Sprite::setShader(Shader::Program* program) {
    request.state.program = program;
    useDefaultShader = false;
    rebuild();
}

void Sprite::setShaderState(Shader::Program::State* state) {
    if (state != nullptr) {
        setShader(state->getProgram());
    }
    request.state.programState = state;
    rebuild();
}

void Sprite::setTexture(Texture* texture, bool resetRect, int index) {
    assert(validStage(index));
    // An index other than 0 or 1 is rejected here too when assertions are compiled out.
    if (!validStage(index) || request.state.textures[static_cast<std::size_t>(index)] == texture) {
        return;
    }
    request.state.textures[static_cast<std::size_t>(index)] = texture;
    if (resetRect && texture != nullptr) {
        setTextureRect({0, 0, texture->getSize().x, texture->getSize().y}, 0);
    }
    if (useDefaultShader) {
        setDefaultShader();
        // setDefaultShader goes through setShader, which clears the flag; it is set again so the
        // program keeps following the texture format.
        useDefaultShader = true;
    }
    rebuild();
}

void Sprite::setTexture(const std::string& name, bool resetRect, int index) {
    AssetManager* assets = assetsOf(getCore());
    setTexture(assets != nullptr ? assets->get<Texture>(name) : nullptr, resetRect, index);
}

void Sprite::setTextureRect(Rect<int> rect, int index) {
    textureRect = rect;
    // The rectangle is stored even when the stage has no texture, so a later setFlipped uses it.
    // For example a 32 x 16 rectangle gives the node size (32, 16).
    const Texture* texture = getTexture(index);
    if (texture == nullptr) {
        return;
    }
    setSize({static_cast<float>(rect.width), static_cast<float>(rect.height)});
    // Rotation comes only from a frame, so a sprite showing a plain texture is never rotated.
    const bool rotated = frame != nullptr && frame->isRotated();
    const auto coordinates =
        detail::textureCoordinates(rect, Vector2<float>(texture->getSize()), flipped, rotated);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].texCoords = coordinates[i];
    }
    markBuffersDirty(request);
}

void Sprite::setColor(Color value) {
    Node::setColor(value);
    recolor();
}

void Sprite::setProjection(Projection projection) {
    request.state.projection = projection;
    rebuild();
}

void Sprite::updateCombinedOpacity(float parentOpacity) {
    Node::updateCombinedOpacity(parentOpacity);
    recolor();
}

const Rect<float>& Sprite::getBoundingBox(bool update) {
    // The reference is to the box field itself, so updating the field below changes what it
    // returns.
    const Rect<float>& box = Node::getBoundingBox(update); // the field the box goes to
    if (boundingBoxStale) {
        updateBoundingBox();
    }
    return box;
}

void Sprite::updateVertices(bool force) {
    if (!updateChildVertices(force)) {
        return;
    }
    if (boundingBoxStale && !boundingBoxEnabled) {
        // A box switched off keeps what the vertices placed before gave it.
        updateBoundingBox();
    }
    const std::array<Vector2<float>, 4> corners = {
        {{0.0f, size.y}, {size.x, size.y}, {size.x, 0.0f}, {0.0f, 0.0f}}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        vertices[i].position =
            detail::placeCorner(combinedTransformation, corners[i], is3D, subpixelRendering);
    }
    // With the box enabled it is marked stale and only worked out when next asked for; otherwise
    // it keeps its value.
    boundingBoxStale = boundingBoxEnabled;
    markBuffersDirty(request);
    verticesUpToDate = true;
}

void Sprite::updateBoundingBox() {
    // Only x and y of the positions count; z is ignored.
    boundingBox = detail::boundingBox(
        {vertices[0].position, vertices[1].position, vertices[2].position, vertices[3].position});
    boundingBoxStale = false;
}

void Sprite::visit(Renderer* renderer) {
    visitDrawable(renderer, request, true);
}

Texture* Sprite::getTexture(int index) const {
    return validStage(index) ? request.state.textures[static_cast<std::size_t>(index)] : nullptr;
}

std::array<Vertex, 4>& Sprite::getVertices() {
    // The box stands for the vertices as they were placed, not as the caller moves them.
    if (boundingBoxStale) {
        updateBoundingBox();
    }
    touchRequest(request);
    return vertices;
}

void Sprite::setDefaultShader() {
    Renderer* renderer = rendererOf(getCore());
    if (renderer == nullptr) {
        return;
    }
    const Texture* texture = getTexture(0);
    // Without a texture the format counts as RGBA8, which selects the Default program.
    const Texture::Format format =
        texture != nullptr ? texture->getFormat() : Texture::Format::RGBA8;
    switch (format) {
    case Texture::Format::A8:
        setShader(renderer->getDefaultAlphaProgram());
        break;
    case Texture::Format::RG8:
    case Texture::Format::RG16:
        setShader(renderer->getDefaultLuminanceAlphaProgram());
        break;
    default:
        setShader(renderer->getDefaultProgram());
        break;
    }
}

void Sprite::recolor() {
    // When premultiplyAlpha is off, the vertices take the node colour unchanged and the combined
    // opacity has no effect on them.
    const Color shade =
        premultiplyAlpha ? detail::premultipliedColor(color, combinedOpacity, premultiplyAdditive)
                         : color;
    for (Vertex& vertex : vertices) {
        vertex.color = shade;
    }
    markBuffersDirty(request);
}

void Sprite::rebuild() {
    if (getCore() != nullptr) {
        getCore()->rebuildBatches();
    }
}

} // namespace vn
