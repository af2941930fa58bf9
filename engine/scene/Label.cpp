/*
 * Lays out, colours and places a text label as the quads of one render request. setString lays the
 * text out through the font into texture coordinates for each quad and fills the vertex array,
 * shadow copies first and text after while the shadow is on, then colours it. updateVertices later
 * moves each quad into place, applies the cutoff and pixel rounding and rebuilds the bounding box.
 * Segments record colours for ranges of characters: setColor clears them, and
 * updateCombinedOpacity paints them again after recolor. Setters that change the request's state
 * ask the core to rebuild batches; those that change the vertex count or target ask it to refill
 * requests.
 */
#include "engine/scene/Label.h"

#include "engine/assets/AssetManager.h"
#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/core/Core.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/detail/QuadGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace vn {

namespace {

// The label's box, from the corners of the quads that the rule picks: the left edge from
// the first character of each line, the right edge from the last, the top from the first
// line and the bottom from the last line. An edge that no quad gives (every line starts or
// ends with a space) is taken from all quads; a label without quads has an empty box.
class BoxBuilder {
public:
    // lastLine is the index of the last line, so a quad there also sets the bottom edge.
    void add(const detail::GlyphQuad& quad, const std::array<Vector3<float>, 4>& corners,
             std::size_t lastLine) {
        for (const Vector3<float>& corner : corners) {
            any.take(corner);
            if (quad.firstOnLine) {
                left = std::min(left, corner.x);
            }
            if (quad.lastOnLine) {
                right = std::max(right, corner.x);
            }
            if (quad.line == 0) {
                top = std::min(top, corner.y);
            }
            if (quad.line == lastLine) {
                bottom = std::max(bottom, corner.y);
            }
        }
    }

    // (left - 1, top - 1, right - left + 1, bottom - top + 1).
    [[nodiscard]] Rect<float> box() const {
        // No quad was added: the box is empty.
        if (!any.found()) {
            return {};
        }
        const float x0 = left != Unset ? left : any.minimum.x;
        const float y0 = top != Unset ? top : any.minimum.y;
        const float x1 = right != -Unset ? right : any.maximum.x;
        const float y1 = bottom != -Unset ? bottom : any.maximum.y;
        // Example: left 10, top 5, right 50, bottom 25 gives (9, 4, 41, 21).
        return {x0 - 1.0f, y0 - 1.0f, x1 - x0 + 1.0f, y1 - y0 + 1.0f};
    }

private:
    // The largest float marks an edge not yet seen; its negation marks a maximum not yet seen.
    static constexpr float Unset = std::numeric_limits<float>::max();

    struct Extent {
        Vector2<float> minimum{Unset, Unset};
        Vector2<float> maximum{-Unset, -Unset};
        void take(const Vector3<float>& point) {
            minimum = {std::min(minimum.x, point.x), std::min(minimum.y, point.y)};
            maximum = {std::max(maximum.x, point.x), std::max(maximum.y, point.y)};
        }
        // Checking minimum.x is enough, as take sets both corners together.
        [[nodiscard]] bool found() const { return minimum.x != Unset; }
    };

    Extent any;
    float left = Unset;
    float top = Unset;
    float right = -Unset;
    float bottom = -Unset;
};

} // namespace

// Without a renderer the default program stays null.
Label::Label(Core* core) : Node(core), request(rendererOf(core)) {
    Renderer* renderer = rendererOf(core);
    request.state.program = renderer != nullptr ? renderer->getDefaultAlphaProgram() : nullptr;
    request.state.projection = Projection::Perspective;
    request.state.blendMode = &BlendMode::Premultiplied;
    subpixelRendering = false;
    premultiplyAlpha = true;
    // Node's own setAnchor is called, as there is no text yet to measure a baseline from.
    Node::setAnchor(requestedAnchor);
    if (core != nullptr) {
        // A new request takes part in drawing only once the batches are rebuilt.
        core->rebuildBatches();
    }
}

Label::Label(const std::string& text, const std::string& fontName, unsigned size, Core* core)
    : Label(core) {
    // The size and text are set before setFont, which lays the text out with them.
    characterSize = size;
    string = text;
    setFont(fontName);
}

Label::Label(const std::string& text, Font* shownFont, unsigned size, Core* core) : Label(core) {
    characterSize = size;
    string = text;
    setFont(shownFont);
}

Label::Label(const std::string& text, const std::string& fontName, unsigned size, Node* parent,
             int z)
    : Label(text, fontName, size, coreOf(parent)) {
    // Attached only once the label is fully built with the parent's core.
    attachTo(parent, z);
}

Label::Label(const std::string& text, Font* shownFont, unsigned size, Node* parent, int z)
    : Label(text, shownFont, size, coreOf(parent)) {
    attachTo(parent, z);
}

Label::~Label() {
    // The renderer may still list this label's request: the next redraw refills its lists
    // before it draws anything.
    refill();
}

unsigned Label::getSize_() const {
    return sizeof(Label);
}

void Label::disableShadow() {
    shadowEnabled = false;
    setString(string, true);
}

void Label::enableShadow(Vector2<float> offset, Color shadow) {
    shadowEnabled = true;
    // The shadow keeps its own red, green and blue but takes the label's alpha.
    shadowColor = Color(shadow.r, shadow.g, shadow.b, color.a);
    // The offset is floored to whole pixels: (1.7, -0.3) becomes (1, -1).
    shadowOffset = {std::floor(offset.x), std::floor(offset.y)};
    // Turning the shadow on or off doubles or halves the vertex count, so the text is laid out
    // again.
    setString(string, true);
}

void Label::setAnchor(Vector2<float> anchor, bool baseline) {
    requestedAnchor = anchor;
    baselineAnchor = baseline;
    float y = anchor.y;
    // An empty box has no baseline to measure to.
    if (baseline && size.y != 0.0f) {
        // The anchor moves by the baseline adjustment as a share of the height: anchor y 1,
        // adjustment 6, height 30 gives 1 - 6 / 30 = 0.8.
        y = anchor.y - baselineAdjustment * anchor.y / size.y;
    }
    Node::setAnchor({anchor.x, y});
}

void Label::setAnchor(Vector2<float> anchor) {
    // Keeps whichever baseline choice was made last.
    setAnchor(anchor, baselineAnchor);
}

Vector2<float> Label::getAnchor() const {
    // The requested anchor, not the baseline-adjusted one given to Node.
    return requestedAnchor;
}

void Label::setBlendMode(const BlendMode* blendMode) {
    request.state.blendMode = blendMode;
    rebuild();
}

void Label::setCharacterSize(unsigned newSize) {
    characterSize = newSize;
    // The same font fetched again gives the atlas and line spacing for the new size.
    setFont(font);
}

void Label::setFont(Font* newFont) {
    font = newFont;
    if (font == nullptr) {
        return;
    }
    Texture* atlas = font->getTexture(characterSize);
    if (request.state.textures[0] != atlas) {
        // Batches keep a copy of the state they were built from.
        request.state.textures[0] = atlas;
        rebuild();
    }
    // The font's spacing replaces any set earlier through setLineSpacing.
    lineSpacing = font->getLineSpacing(characterSize);
    setString(string, true);
}

void Label::setFont(const std::string& name) {
    Core* core = getCore();
    AssetManager* assets = core != nullptr ? core->getAssetManager() : nullptr;
    // With no core or asset manager the font becomes null, and setString then stores the text
    // without laying it out.
    setFont(assets != nullptr ? assets->get<Font>(name, rendererOf(core)) : nullptr);
}

void Label::setLineSpacing(float spacing) {
    lineSpacing = spacing;
    setString(string, true);
}

void Label::setRenderTarget(RenderTexture* target) {
    request.state.target = target;
    refill();
}

void Label::setShader(const std::string& name) {
    Core* core = getCore();
    AssetManager* assets = core != nullptr ? core->getAssetManager() : nullptr;
    setShader(assets != nullptr ? assets->get<Shader::Program>(name) : nullptr);
}

void Label::setShader(Shader::Program* program) {
    request.state.program = program;
    rebuild();
}

void Label::setString(const std::string& text, bool reanchor) {
    string = text;
    // Old segments are dropped, as their vertex ranges no longer fit the new text.
    segments.clear();
    markStale();
    verticesUpToDate = false;
    if (font == nullptr) {
        return;
    }

    // Kept so that a change in vertex count can be detected below.
    const std::size_t previousCount = vertices.size();
    detail::TextLayout layout = detail::layOutText(
        *font, detail::decodeUtf8(text),
        detail::TextStyle{characterSize, lineSpacing, ignoreSpecialCharacterSpacing});
    lines = std::move(layout.lines);
    quadTexCoords = std::move(layout.quads);
    baselineAdjustment = layout.baselineAdjustment;

    // The shadow half first, then the text half, with the same texture coordinates.
    const std::size_t quadCount = quadTexCoords.size();
    // Example: 3 quads with a shadow give 24 vertices, shadow 0..11 and text 12..23.
    vertices.assign(quadCount * (shadowEnabled ? 8 : 4), Vertex());
    const Color first = shadowEnabled ? shadowColor : color;
    const std::size_t textBase = shadowEnabled ? quadCount * 4 : 0;
    for (std::size_t j = 0; j < quadCount; ++j) {
        for (std::size_t i = 0; i < 4; ++i) {
            // Positions stay zero until updateVertices places the quads.
            vertices[j * 4 + i] = Vertex(first, Vector3<float>(), quadTexCoords[j][i]);
            if (shadowEnabled) {
                vertices[textBase + j * 4 + i] =
                    Vertex(color, Vector3<float>(), quadTexCoords[j][i]);
            }
        }
    }

    request.count = static_cast<std::uint32_t>(vertices.size());
    // An empty label hands the renderer a null pointer with a count of 0.
    request.vertices = vertices.empty() ? nullptr : vertices.data();
    // The renderer's lists are refilled when the vertex count changes, and always while a shadow
    // is on.
    if (vertices.size() != previousCount || shadowEnabled) {
        refill();
    }

    if (premultiplyAlpha) {
        // With premultiplied alpha the colours set above are replaced through setColor.
        setColor(color);
    }
    // The size is set before the baseline anchor, which divides by the new height.
    setSize(layout.size);
    if (reanchor && baselineAnchor) {
        setAnchor(requestedAnchor, true);
    }
}

void Label::setColor(Color newColor) {
    Node::setColor(newColor);
    segments.clear();
    recolor();
}

void Label::setProjection(Projection projection) {
    request.state.projection = projection;
}

void Label::updateCombinedOpacity(float parentOpacity) {
    Node::updateCombinedOpacity(parentOpacity);
    // The shadow's alpha follows the label's combined alpha.
    shadowColor.a = color.a;
    recolor();
    // Segments keep their colours, always premultiplied.
    for (const Segment& segment : segments) {
        // Segment ends are clamped to the vertices there are now.
        const std::size_t end = std::min<std::size_t>(segment.end, vertices.size());
        for (std::size_t i = segment.start; i < end; ++i) {
            vertices[i].color = premultiplied(segment.color);
        }
    }
    markBuffersDirty(request);
}

void Label::updateVertices(bool force) {
    if (!updateChildVertices(force)) {
        return;
    }
    const Texture* atlas = request.state.textures[0];
    // Without an atlas the height passed on is 0.
    const int atlasHeight = atlas != nullptr ? atlas->getSize().y : 0;
    const std::vector<detail::GlyphQuad> quads =
        detail::placeGlyphQuads(lines, lineSpacing, cutoff, atlasHeight);
    // Only quads with both a placement and texture coordinates are written.
    const std::size_t quadCount = std::min(quads.size(), quadTexCoords.size());
    const std::size_t textBase = shadowEnabled ? quadCount * 4 : 0;
    // When the array is shorter than the quads need, no positions are written and the box stays
    // empty.
    const bool hasRoom = vertices.size() >= textBase + quadCount * 4;
    const std::size_t lastLine = lines.empty() ? 0 : lines.size() - 1;
    BoxBuilder box;
    for (std::size_t j = 0; hasRoom && j < quadCount; ++j) {
        const detail::GlyphQuad& quad = quads[j];
        // Corners go bottom-left, bottom-right, top-right, top-left, so corners 2 and 3 are the
        // top ones the cut changes.
        const std::array<Vector2<float>, 4> local = {{{quad.left, quad.bottom},
                                                      {quad.right, quad.bottom},
                                                      {quad.right, quad.top},
                                                      {quad.left, quad.top}}};
        std::array<Vector3<float>, 4> placed;
        for (std::size_t i = 0; i < 4; ++i) {
            placed[i] = multiply(combinedTransformation, local[i], is3D);
        }
        // The top corners sample from the cut when there is one, else from the glyph's
        // top again (the cutoff may have been lowered since the last update).
        const short topV = quad.cutTexCoord.value_or(quadTexCoords[j][3].y);
        for (std::size_t i = 0; i < 4; ++i) {
            Vertex& text = vertices[textBase + j * 4 + i];
            text.position = placed[i];
            if (i >= 2) {
                text.texCoords.y = topV;
            }
            if (shadowEnabled) {
                Vertex& shadow = vertices[j * 4 + i];
                shadow.position = placed[i] + Vector3<float>(shadowOffset.x, shadowOffset.y, 0.0f);
                if (i >= 2) {
                    shadow.texCoords.y = topV;
                }
            }
        }
        // The box follows the first half: the shadow when there is one.
        if (shadowEnabled) {
            for (std::size_t i = 0; i < 4; ++i) {
                placed[i] = vertices[j * 4 + i].position;
            }
        }
        box.add(quad, placed, lastLine);
    }

    const bool orthographic = request.state.projection == Projection::Orthographic;
    // Positions are rounded to whole pixels unless subpixel rendering is on; orthographic labels
    // are always rounded and also flattened to z = 0.
    if (!subpixelRendering || orthographic) {
        for (Vertex& vertex : vertices) {
            vertex.position.x = std::round(vertex.position.x);
            vertex.position.y = std::round(vertex.position.y);
            if (orthographic) {
                vertex.position.z = 0.0f;
            }
        }
    }
    if (boundingBoxEnabled) {
        // The box is built either way but only stored while the bounding box is enabled.
        boundingBox = box.box();
    }
    markBuffersDirty(request);
    verticesUpToDate = true;
}

void Label::visit(Renderer* renderer) {
    visitDrawable(renderer, request, true);
}

void Label::setIgnoreSpecialCharacterSpacing(bool ignore) {
    ignoreSpecialCharacterSpacing = ignore;
    setString(string, true);
}

void Label::setCutoff(float value) {
    // NaN counts as 0.
    cutoff = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    // Only marks the vertices stale; the cut itself is applied by updateVertices.
    verticesUpToDate = false;
}

void Label::setSegmentColor(Color segmentColor, unsigned first, unsigned end) {
    // first and end count characters of the text half: with a shadow and 5 quads (20 text
    // vertices), first 1 and end 3 cover vertices 24..31.
    const std::size_t text = textVertexCount();
    const std::size_t base = shadowEnabled ? text : 0;
    const std::size_t start = base + std::min<std::size_t>(text, std::size_t{4} * first);
    const std::size_t stop = base + std::min<std::size_t>(text, std::size_t{4} * end);
    const Color recorded(segmentColor.r, segmentColor.g, segmentColor.b, color.a);
    segments.push_back(
        {static_cast<std::uint32_t>(stop), static_cast<std::uint32_t>(start), recorded});
    // Without premultiplied alpha the recorded colour, with the label's alpha, is written as it
    // is.
    const Color shade = premultiplyAlpha ? premultiplied(segmentColor) : recorded;
    for (std::size_t i = start; i < stop; ++i) {
        vertices[i].color = shade;
    }
    markBuffersDirty(request);
}

float Label::getBaselineAdjustment() const {
    // Reports the adjustment only while the anchor is measured to the baseline; otherwise 0.
    return baselineAnchor ? baselineAdjustment : 0.0f;
}

void Label::rebuild() {
    if (getCore() != nullptr) {
        getCore()->rebuildBatches();
    }
}

void Label::refill() {
    if (getCore() != nullptr) {
        getCore()->refillRequests();
    }
}

void Label::recolor() {
    const std::size_t text = textVertexCount();
    const std::size_t base = shadowEnabled ? text : 0;
    if (premultiplyAlpha) {
        // The text half gets the label's colour premultiplied.
        paint(base, base + text, color);
        if (shadowEnabled) {
            const Color shade =
                detail::premultipliedColor(shadowColor, combinedOpacity, premultiplyAdditive);
            for (std::size_t i = 0; i < base; ++i) {
                vertices[i].color = shade;
            }
        }
    } else {
        for (std::size_t i = base; i < base + text; ++i) {
            vertices[i].color = color;
        }
        for (std::size_t i = 0; i < base; ++i) {
            vertices[i].color = shadowColor;
        }
    }
    markBuffersDirty(request);
}

void Label::paint(std::size_t start, std::size_t end, Color shade) {
    const Color premultipliedShade = premultiplied(shade);
    // Also bounded by the vertex count, so a range past the end is cut short.
    for (std::size_t i = start; i < end && i < vertices.size(); ++i) {
        vertices[i].color = premultipliedShade;
    }
}

Color Label::premultiplied(Color shade) const {
    // The shade's own alpha is replaced by the label's.
    return detail::premultipliedColor(Color(shade.r, shade.g, shade.b, color.a), combinedOpacity,
                                      premultiplyAdditive);
}

std::size_t Label::textVertexCount() const {
    // While a shadow is on, the second half of the vertices is the text.
    return shadowEnabled ? vertices.size() / 2 : vertices.size();
}

} // namespace vn
