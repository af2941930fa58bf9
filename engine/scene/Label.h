#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/Request.h"
#include "engine/render/Shader.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/scene/detail/TextLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vn {

struct BlendMode;
class Font;
class RenderTexture;

// A node that draws text: UTF-8 laid out in lines (line feeds only; no wrapping) with a
// font at a character size, kerning, an optional drop shadow, colour ranges (segments),
// an optional top cutoff, and anchoring by the text box or by the baseline of the last
// line. It owns one request of four vertices per visible glyph (spaces and tabs have
// none), textured from the font's atlas of its size with the program "DefaultAlpha":
//
//   vertices: [ shadow quads (with a shadow only) | text quads ]
//   quad j:     4j + 0 bottom-left, + 1 bottom-right, + 2 top-right, + 3 top-left
//
// Invalid UTF-8 is drawn with U+FFFD in place of each bad sequence. Positions are rounded
// to whole pixels (sub-pixel rendering is off) and colours premultiplied by the combined
// opacity. The font and its atlas belong to the asset manager and must outlive the label.
// Main thread.
class Label : public Node {
public:
    // One colour range: vertices [start, end) in the text half, coloured with color.
    struct Segment {
        std::uint32_t end = 0;
        std::uint32_t start = 0;
        Color color; // with the node's alpha byte when it was set
    };

    // Empty, detached and without font: set the character size before the font.
    explicit Label(Core* core);
    // Text at size in the font of that name (loaded by the core's asset manager on first
    // use), detached.
    Label(const std::string& text, const std::string& fontName, unsigned size, Core* core);
    Label(const std::string& text, Font* font, unsigned size, Core* core);
    // The same on the parent's core, attached to parent at z.
    Label(const std::string& text, const std::string& fontName, unsigned size, Node* parent, int z);
    Label(const std::string& text, Font* font, unsigned size, Node* parent, int z);
    // The renderer drops its pointer to the request at the next refill.
    ~Label() override;

    [[nodiscard]] unsigned getSize_() const override;

    virtual void disableShadow();
    // A shadow of color (its alpha follows the node's) offset by whole pixels: offset is
    // floored. Shadow quads are drawn before the text quads.
    virtual void enableShadow(Vector2<float> offset, Color color);
    // anchor is a fraction of the text box. With baseline the vertical anchor is measured
    // to the baseline of the last line instead of the bottom of the box: (0.5, 1) then
    // puts the anchor point on the baseline, above the descent of the last line.
    virtual void setAnchor(Vector2<float> anchor, bool baseline);
    virtual void setBlendMode(const BlendMode* blendMode);
    // Lays the text out again at size, with the font's line spacing of that size.
    virtual void setCharacterSize(unsigned size);
    // The font's atlas of the character size, its line spacing, and the text laid out
    // again. Null only forgets the font.
    virtual void setFont(Font* font);
    virtual void setFont(const std::string& name);
    // Distance between line tops in pixels, until the font or size changes.
    virtual void setLineSpacing(float spacing);
    // Null draws to the screen.
    virtual void setRenderTarget(RenderTexture* target);
    virtual void setShader(const std::string& name);
    virtual void setShader(Shader::Program* program);
    // Stores and lays out text (see TextLayout.h). With reanchor a baseline anchor is
    // applied again to the new size. Without a font the text is only stored.
    virtual void setString(const std::string& text, bool reanchor);

    // Keeps the baseline setting: setAnchor(anchor, baseline as it is).
    void setAnchor(Vector2<float> anchor) override;
    // The anchor last set (the node's own anchor differs under a baseline anchor).
    [[nodiscard]] Vector2<float> getAnchor() const override;
    // Red, green and blue of the text; segments are removed.
    void setColor(Color color) override;
    // This label's own projection, taken at the next refill or rebuild; children keep theirs.
    void setProjection(Projection projection) override;
    // Recolours the text, the shadow and the segments.
    void updateCombinedOpacity(float parentOpacity) override;
    void updateVertices(bool force) override;
    // Children with negative z, then this label (when it has vertices), then the others.
    void visit(Renderer* renderer) override;

    // Apostrophes (U+0027, U+2019) take no horizontal space.
    void setIgnoreSpecialCharacterSpacing(bool ignore);
    // Cuts away the top of every glyph above cutoff x the ascent of its line, measured from
    // the label's top; clamped to [0, 1].
    void setCutoff(float cutoff);
    // Colours glyphs [first, end) (counting glyphs that have quads: not spaces, tabs or
    // line feeds) with color until the next setColor or text.
    void setSegmentColor(Color color, unsigned first, unsigned end);

    // The whole-pixel descent of the last line under a baseline anchor, else 0.
    [[nodiscard]] float getBaselineAdjustment() const;
    [[nodiscard]] const BlendMode* getBlendMode() const { return request.state.blendMode; }
    [[nodiscard]] unsigned getCharacterSize() const { return characterSize; }
    [[nodiscard]] float getCutoff() const { return cutoff; }
    // May be null.
    [[nodiscard]] Font* getFont() const { return font; }
    [[nodiscard]] float getLineSpacing() const { return lineSpacing; }
    // Null: the screen.
    [[nodiscard]] RenderTexture* getRenderTarget() const { return request.state.target; }
    [[nodiscard]] Shader::Program* getShader() const { return request.state.program; }
    [[nodiscard]] const std::string& getString() const { return string; }
    [[nodiscard]] const std::vector<Vertex>& getVertices() const { return vertices; }
    [[nodiscard]] const requests::Triangle& getRequest() const { return request; }
    [[nodiscard]] const std::vector<detail::TextLine>& getLines() const { return lines; }
    [[nodiscard]] const std::vector<Segment>& getSegments() const { return segments; }
    [[nodiscard]] bool isSpecialCharacterSpacingIgnored() const {
        return ignoreSpecialCharacterSpacing;
    }
    [[nodiscard]] bool isShadowEnabled() const { return shadowEnabled; }
    [[nodiscard]] Vector2<float> getShadowOffset() const { return shadowOffset; }
    [[nodiscard]] Color getShadowColor() const { return shadowColor; }

private:
    // The core's rebuild or refill at the next redraw.
    void rebuild();
    void refill();
    // The vertices changed: the renderer copies them again when this label is drawn.
    // Text and shadow quads in their colours (segments are not touched).
    void recolor();
    // Vertices [start, end) in the premultiplied form of color.
    void paint(std::size_t start, std::size_t end, Color color);
    [[nodiscard]] Color premultiplied(Color color) const;
    [[nodiscard]] std::size_t textVertexCount() const;

    unsigned characterSize = 0;
    Font* font = nullptr; // not owned; may be null
    Color shadowColor;    // alpha follows the node's alpha byte
    Vector2<float> requestedAnchor{0.5f, 0.5f};
    Vector2<float> shadowOffset; // whole pixels
    bool baselineAnchor = false;
    bool ignoreSpecialCharacterSpacing = false;
    bool shadowEnabled = false;
    requests::Triangle request;
    float cutoff = 0.0f;
    float lineSpacing = 0.0f;
    float baselineAdjustment = 0.0f;
    std::vector<Segment> segments;
    std::string string;
    std::vector<detail::TextLine> lines;
    std::vector<detail::QuadTexCoords> quadTexCoords; // one per glyph quad
    std::vector<Vertex> vertices;
};

} // namespace vn
