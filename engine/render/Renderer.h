#pragma once

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Projection.h"
#include "engine/render/Shader.h"
#include "engine/render/Vertex.h"
#include "engine/render/detail/FramebufferFit.h"
#include "engine/render/detail/ProjectionMatrices.h"
#include "engine/render/detail/RendererCallback.h"
#include "platform/gpu/Types.h"
#include "platform/gpu/VertexLayout.h"

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace vn {

struct BlendMode;
class Core;
class RenderTexture;
class Texture;

namespace requests {
struct Triangle;
}

// Turns the drawable nodes of the current scene into draws of the GPU layer.
//
// Every drawable owns one triangle request (Request.h). At each refill the scene's visit
// pushes the requests into per-destination lists (the screen, and each render texture); the
// renderer groups consecutive requests of equal state into batches, copies all vertices into
// one transient vertex buffer, and draws each batch with one indexed draw from a shared
// static buffer of quad indices. With post-processing on, the screen's requests go to an
// off-screen target that one last full-window quad draws to the screen through the gamma and
// noise program.
//
// Per frame the core calls, in this order: clearRequests, the scene's visit (pushRequest)
// and rebuildBatches on a refill, or rebuildBatches alone on a rebuild; clear; render; frame.
//
// One frame holds at most MaxQuads quads (all requests and the post-processing quad
// together); requests beyond that are left out of the frame, which is logged once.
//
// Without a window the renderer runs on the GPU layer's null backend, which records what
// would be drawn (platform::gpu::getRecordedFrame). Main thread only.
class Renderer {
public:
    // The render state of a request and of a batch: everything that must be equal for two
    // requests to be drawn with one draw.
    struct State {
        // No renderer, the Window projection: the state of nothing drawn yet.
        State() = default;
        // The renderer, the Perspective projection, no blending, program, target or texture.
        explicit State(Renderer* renderer)
            : renderer(renderer), projection(Projection::Perspective) {}

        // Whether this request can join a batch that opened with other: the same program,
        // target, blend mode and projection, and textures and program state equal to
        // other's or null here (null matches anything).
        bool operator==(const State& other) const;
        bool operator!=(const State& other) const { return !(*this == other); }

        // Sets up the next draw: the renderer's current view when the target changed since
        // previous (null: the first draw of the frame), scissors, textures, uniforms, the
        // projection and the blend state.
        void bind(const State* previous) const;

        const BlendMode* blendMode = nullptr; // null: no blending
        Renderer* renderer = nullptr;
        Shader::Program* program = nullptr;             // may be null: nothing is drawn
        Shader::Program::State* programState = nullptr; // null: the program's own values
        RenderTexture* target = nullptr;                // null: the screen
        std::array<Texture*, 2> textures{};             // stages 0 and 1; null: none
        Projection projection = Projection::Window;
    };

    // A run of requests drawn with one draw: indices [firstIndex, firstIndex + indexCount)
    // of the quad index buffer, in the state of its first request.
    struct Batch {
        explicit Batch(Renderer* renderer) : state(renderer) {}

        std::uint32_t indexCount = 0;
        std::uint32_t firstIndex = 0;
        State state;
    };

    // Quads of one frame: what the index buffer and the transient vertex budget hold.
    static constexpr std::uint32_t MaxQuads = 10922;

    // A renderer for the core's window (framebuffer size read from the window) and the
    // logical resolution; with hiDPI the window's logical pixels are two framebuffer pixels.
    Renderer(Core* core, const Vector2<int>& resolution, bool hiDPI);
    // The same for a window of framebufferSize pixels, for a core without a window.
    Renderer(Core* core, const Vector2<int>& resolution, bool hiDPI, Vector2<int> framebufferSize);
    // Deletes the post-processing target, destroys the defined uniforms, the samplers and the
    // index buffer, and stops the GPU layer.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts the GPU layer on the core's window (the null backend without one) and builds
    // the projections, the index buffer, the vertex layout, the default shaders and
    // programs, and the post-processing target. A layer that does not start is a fatal
    // error ("Renderer initialization failed."); a device without sRGB rendering or without
    // R8, RG8, RGBA8 and RGBA16 render targets gets a non-fatal one.
    void initialize(bool vsync, float orthoNear, float orthoFar, float perspectiveNear,
                    float perspectiveFar, bool highPrecisionTarget);

    // Queues a request for its target (the screen when null). A render texture that gets its
    // first request of a fill has its list emptied and takes its place among the targets by
    // priority (ascending; equal priorities in arrival order).
    void pushRequest(requests::Triangle& request);
    // Clears target at the next render, drawn or not.
    void pushClearRequest(RenderTexture* target);
    // Empties the screen's request list and the list of targets.
    void clearRequests();
    // A node changed the vertices of request: they are copied again before the next draw.
    void updateRequest(requests::Triangle& request);
    // Groups the queued requests into batches (render textures first, then the screen).
    void rebuildBatches();
    // Sets the clear colour of the current view to the renderer's clear colour.
    void clear();
    // Draws the batches of this frame (see the class comment).
    void render();
    // Runs the frame on the GPU layer.
    void frame();

    [[nodiscard]] std::size_t getBatchCount() const { return batches.size(); }
    // Of the screen and of every render texture that received requests in this fill.
    [[nodiscard]] std::size_t getRequestCount() const;
    [[nodiscard]] std::size_t getVertexCount() const;
    [[nodiscard]] const std::vector<Batch>& getBatches() const { return batches; }

    // (0, 0, W, H): the window in logical window pixels.
    [[nodiscard]] const Rect<std::uint16_t>& getFullViewport() const { return fullViewport; }
    // (letterbox x, letterbox y, resX, resY) in logical window pixels.
    [[nodiscard]] const Rect<std::uint16_t>& getLetterboxViewport() const {
        return letterboxViewport;
    }
    // Where the screen's picture goes, in framebuffer pixels: (0, 0, framebuffer width,
    // height) for the framebuffer the renderer was made for; after setFramebufferSize, the
    // logical window scaled to fill the new framebuffer, centred.
    [[nodiscard]] const Rect<std::uint16_t>& getFramebufferViewport() const {
        return framebufferFit.viewport;
    }
    // The size of the back buffer given to the GPU layer, in pixels.
    [[nodiscard]] Vector2<int> getBackBufferSize() const { return backBuffer; }
    // A point of the window's framebuffer (pixels from its top-left corner) in logical window
    // pixels, as the screen's picture shows it: the pointer's place in the game's layout.
    [[nodiscard]] Vector2<float> toLogicalWindow(double x, double y) const {
        return detail::toLogicalWindow(framebufferFit, x, y);
    }
    // The border left and right, and above and below, of the logical area in the window.
    [[nodiscard]] Vector2<int> getLetterboxSize() const;
    [[nodiscard]] bool isLetterboxed() const { return letterboxed; }
    [[nodiscard]] const Vector2<float>& getResolution() const { return resolution; }

    // The exponent of the post-processing pass's gamma correction (setGamma x 1 / 2.2).
    [[nodiscard]] float getGamma() const { return gamma; }
    [[nodiscard]] float getNoise() const { return noise; }
    [[nodiscard]] bool isPostProcessingEnabled() const { return postProcessing; }
    [[nodiscard]] bool isVsyncEnabled() const { return vsync; }

    // The matrix of a projection kind for the screen (target null) or a render texture.
    [[nodiscard]] const glm::mat4& getProjection(Projection projection,
                                                 const RenderTexture* target) const;
    [[nodiscard]] const Vector2<float>& getProjectionOffset() const { return projectionOffset; }
    // The state bound last in this frame.
    [[nodiscard]] const State& getState() const { return state; }
    // The sampler uniform of texture stage 0 or 1.
    [[nodiscard]] platform::gpu::UniformHandle getTextureUniform(int stage) const;
    // The largest texture side the device takes, at least 2048.
    [[nodiscard]] static std::uint32_t getMaxTextureSize();

    [[nodiscard]] Shader::Program* getDefaultProgram() const { return defaultProgram; }
    [[nodiscard]] Shader::Program* getDefaultAlphaProgram() const { return defaultAlphaProgram; }
    [[nodiscard]] Shader::Program* getDefaultUntexturedProgram() const {
        return defaultUntexturedProgram;
    }
    [[nodiscard]] Shader::Program* getDefaultLuminanceAlphaProgram() const {
        return defaultLuminanceAlphaProgram;
    }
    [[nodiscard]] Shader::Program* getPostProgram() const { return postProgram; }
    [[nodiscard]] RenderTexture* getPostTarget() const { return postTarget.get(); }
    [[nodiscard]] Core* getCore() const { return core; }
    // The GPU layer's view being set up by the current render.
    [[nodiscard]] platform::gpu::ViewId getView() const { return view; }
    [[nodiscard]] Color getClearColor() const { return clearColor; }

    // gamma = g x 1 / 2.2, at least 0.01. Post-processing runs while gamma is more than 0.01
    // from 1 or there is noise. Rebuilds the batches.
    void setGamma(float g);
    // Clamped to [0, 1]. Rebuilds the batches.
    void setNoise(float n);
    // Moves the PerspectiveOffset projection of the screen by the offset, as a fraction of
    // the viewport (the clip-space move is twice the offset).
    void setProjectionOffset(const Vector2<float>& offset);
    // Resets the back buffer with or without vertical sync when v differs from the setting.
    void setVsyncEnabled(bool v);
    // The window's framebuffer is now size pixels: the window went to a screen of another
    // density, its screen changed density, or it was resized. The back buffer is reset to
    // that size and the screen's picture scaled to fill it (FramebufferFit.h). The logical
    // resolution, the logical window, the letterbox, the projections and the render textures
    // stay as they are, and so does everything the game laid out in them. A size without
    // area (a minimised window) changes nothing.
    void setFramebufferSize(Vector2<int> size);
    // The coming render draws no batches and clears nothing but its clear requests.
    void setSkipFrame(bool skip) { skipFrame = skip; }

    // Writes the system report "Engine.log" into the writable folder `folder` (the core passes
    // its game folder followed by "/Logs"). Nothing is reported when it cannot be written.
    void writeLog(const std::string& folder) const;

    // Forgets a render texture that is being deleted: it leaves the targets, the clear
    // requests and the batches.
    void removeTarget(RenderTexture* target);

private:
    void initializeIndexBuffer();
    void initializeVertexLayout();
    void initializeDefaultShaders();
    void initializePostProcessing(bool highPrecision);
    void setProjectionMatrices(const Vector2<int>& size, float orthoNear, float orthoFar,
                               float perspectiveNear, float perspectiveFar);
    // Copies the vertices of every placed request, in drawing order, into a new transient
    // vertex buffer.
    void updateBuffer();
    // Gives the GPU layer the back buffer's size, with or without vertical sync.
    void resetBackBuffer(bool vsyncOn);
    // The post-processing state follows gamma and noise.
    void updatePostProcessing();
    // Quads of request that still fit into the frame after `used` quads; logs once when the
    // request does not fit whole.
    [[nodiscard]] std::uint32_t fittingQuads(const requests::Triangle& request, std::uint32_t used);
    // Calls f(list, target) for every request list in drawing order: each render texture of
    // targets, then the screen (target null).
    template <typename F>
    void forEachList(F&& f) const;

    Vector2<float> resolution;
    Shader::Program* defaultProgram = nullptr; // owned by the asset manager
    Shader::Program* defaultAlphaProgram = nullptr;
    Shader::Program* defaultUntexturedProgram = nullptr;
    Shader::Program* defaultLuminanceAlphaProgram = nullptr;
    platform::gpu::ViewId view = 0;
    bool skipFrame = false;
    bool postProcessing = false;
    bool letterboxed = false;
    bool buffersDirty = false;
    bool vsync = false;
    bool overflowLogged = false; // the frame-size limit was logged
    float gamma = 1.0f;
    float noise = 0.0f;
    std::vector<Batch> batches;
    // A request as the last rebuild placed it into the frame: the quads of it that fit, and
    // the list it came from (its target; null: the screen).
    struct Placement {
        requests::Triangle* request; // null: its target is gone; its quads are left empty
        RenderTexture* list;
        std::uint32_t quads;
    };
    // Every queued request in drawing order, as the batches count them: the vertex upload
    // follows it, so vertex offsets agree with the batches' first indices.
    std::vector<Placement> placements;
    std::uint32_t placedQuads = 0;
    std::vector<requests::Triangle*> requests; // of the screen, in visit order
    std::vector<RenderTexture*> targets;       // that got requests in this fill, by priority
    std::vector<RenderTexture*> pendingClears; // cleared at the next render
    std::unique_ptr<RenderTexture> postTarget; // may be null before initialize
    std::unique_ptr<State> postState;          // may be null before initialize
    std::array<Vertex, 4> postVertices{};
    Shader::Program* postProgram = nullptr;
    detail::ProjectionMatrices projections;
    Core* core;
    Color clearColor{0, 0, 0, 255};
    State state;
    Vector2<int> resolutionSize;
    Vector2<float> projectionOffset;
    Rect<std::uint16_t> letterboxViewport;
    Rect<std::uint16_t> fullViewport;
    detail::FramebufferFit framebufferFit;
    Vector2<int> backBuffer; // the size given to the GPU layer
    int framebufferDivisor = 1; // framebuffer pixels a logical pixel when made: 2 with hiDPI
    detail::RendererCallback callback;
    platform::gpu::IndexBufferHandle indexBuffer;
    platform::gpu::TransientVertexBuffer vertexBuffer;
    std::array<platform::gpu::UniformHandle, 2> samplers{};
    platform::gpu::VertexLayout layout;
    platform::gpu::RendererType rendererType = platform::gpu::RendererType::OpenGL;
    std::uint32_t transformCache = 0;
    std::uint16_t scissorCache = 0xFFFF;
    bool running = false; // the GPU layer was started by initialize
};

} // namespace vn
