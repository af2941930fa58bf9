/*
 * Sets up the renderer's geometry and GPU resources and applies setting changes. The constructor
 * only computes sizes: the logical window, the letterbox, the framebuffer fit and the back buffer.
 * initialize then starts the GPU layer and builds the projections, the index buffer, the vertex
 * layout, the default programs and the post-processing target, in that order. Gamma, noise, vsync
 * and framebuffer size changes update this state and, once the layer runs, reset the back buffer
 * or rebuild the batches. The destructor releases the GPU objects before stopping the layer.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/render/BlendMode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/detail/SystemReport.h"
#include "platform/gpu/Gpu.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vn {

namespace gpu = platform::gpu;

namespace {

// The GPU layer was started before in this process (the game restarts the engine to apply
// video settings).
bool layerStartedBefore = false;

// Gives (0, 0) when there is no core or window.
Vector2<int> windowFramebuffer(const Core* core) {
    Vector2<int> size;
    if (core != nullptr && core->getWindow() != nullptr) {
        glfwGetFramebufferSize(core->getWindow(), &size.x, &size.y);
    }
    return size;
}

std::uint16_t clampToViewport(int value) {
    // Keeps viewport values in 16 bits: -5 gives 0 and 70000 gives 65535.
    return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
}

std::uint32_t resetFlags(bool vsync) {
    return gpu::ResetFlushAfterRender | gpu::ResetSrgbBackBuffer | (vsync ? gpu::ResetVsync : 0);
}

bool canRenderTo(const gpu::Caps& caps, gpu::TextureFormat format) {
    return (caps.formats[static_cast<int>(format)] & gpu::FormatFrameBuffer) != 0;
}

} // namespace

Renderer::Renderer(Core* core, const Vector2<int>& resolution, bool hiDPI)
    : Renderer(core, resolution, hiDPI, windowFramebuffer(core)) {}

Renderer::Renderer(Core* core, const Vector2<int>& resolution, bool hiDPI,
                   Vector2<int> framebufferSize)
    : resolution(resolution), core(core), state(this), resolutionSize(resolution) {
    batches.reserve(64);
    // With hiDPI each logical window pixel is two framebuffer pixels, so a 2560x1440 framebuffer
    // gives a 1280x720 logical window.
    framebufferDivisor = hiDPI ? 2 : 1;
    const int divisor = framebufferDivisor;
    const int width = framebufferSize.x / divisor;
    const int height = framebufferSize.y / divisor;
    // A resolution larger than the window would give a negative border; it is placed at the
    // window's corner instead.
    const int borderX = std::max((width - resolution.x) / 2, 0);
    // For a 1280x720 logical window and a 1024x600 resolution the borders are (128, 60), and the
    // window counts as letterboxed.
    const int borderY = std::max((height - resolution.y) / 2, 0);
    // The letterbox rectangle is the logical area placed inside the window: its corner is the
    // border and its size is the resolution.
    letterboxViewport = {clampToViewport(borderX), clampToViewport(borderY),
                         clampToViewport(resolution.x), clampToViewport(resolution.y)};
    fullViewport = {0, 0, clampToViewport(width), clampToViewport(height)};
    framebufferFit = detail::fitToFramebuffer({width, height}, framebufferSize, divisor);
    backBuffer = {framebufferFit.viewport.width, framebufferFit.viewport.height};
    letterboxed = borderX != 0 || borderY != 0;
    // Without a window the null backend is used, which records draws instead of showing them.
    rendererType = core != nullptr && core->getWindow() != nullptr ? gpu::RendererType::OpenGL
                                                                   : gpu::RendererType::Null;
}

Renderer::~Renderer() {
    // The post target goes first: its destructor calls removeTarget on this renderer and destroys
    // its framebuffer while the GPU layer still runs.
    postTarget.reset();
    Shader::Program::undefineUniforms();
    for (const gpu::UniformHandle sampler : samplers) {
        if (gpu::isValid(sampler)) {
            gpu::destroy(sampler);
        }
    }
    if (gpu::isValid(indexBuffer)) {
        gpu::destroy(indexBuffer);
    }
    // Only a layer that initialize started is shut down.
    if (running) {
        gpu::shutdown();
    }
    // The post state holds pointers only, so it is released after the layer.
    postState.reset();
}

void Renderer::initialize(bool vsyncOn, float orthoNear, float orthoFar, float perspectiveNear,
                          float perspectiveFar, bool highPrecisionTarget) {
    GLFWwindow* window = core != nullptr ? core->getWindow() : nullptr;
    gpu::Init init;
    init.type = rendererType;
    init.resolution.format = gpu::TextureFormat::RGBA8;
    init.resolution.width = static_cast<std::uint32_t>(backBuffer.x);
    init.resolution.height = static_cast<std::uint32_t>(backBuffer.y);
    init.resolution.reset = resetFlags(vsyncOn);
    // The transient vertex budget holds four vertices for each of the MaxQuads quads.
    init.limits.transientVbSize = MaxQuads * 4 * sizeof(Vertex);
    init.platformData.nativeWindow = window;
    init.callback = &callback;
    // The layer takes the window with every start, so a restart needs no other hand-over.
    callback.setStarting(true);
    running = gpu::init(init);
    callback.setStarting(false);
    if (!running) {
        // A fatal error: everything after this point, programs and post target included, stays
        // unbuilt.
        showError("Renderer", "Renderer initialization failed.", true, window);
        return;
    }

    const gpu::Caps& caps = *gpu::getCaps();
    const bool srgb = (caps.supported & gpu::CapsSrgb) != 0;
    if (!srgb || !canRenderTo(caps, gpu::TextureFormat::R8) ||
        !canRenderTo(caps, gpu::TextureFormat::RG8) ||
        !canRenderTo(caps, gpu::TextureFormat::RGBA8) ||
        !canRenderTo(caps, gpu::TextureFormat::RGBA16)) {
        // Non-fatal: initialization goes on after the message.
        showError("Renderer", "Your graphics card does not meet the minimum requirements.", false,
                  window);
    }
    if (layerStartedBefore) {
        // When the layer was started before in this process, the back buffer is reset once more
        // with the same size and vsync flags.
        resetBackBuffer(vsyncOn);
    }

    setProjectionMatrices(resolutionSize, orthoNear, orthoFar, perspectiveNear, perspectiveFar);
    initializeIndexBuffer();
    initializeVertexLayout();
    // Must run before initializePostProcessing, which takes postProgram into the post state.
    initializeDefaultShaders();
    initializePostProcessing(highPrecisionTarget);
    vsync = vsyncOn;
    layerStartedBefore = true;
}

void Renderer::initializeIndexBuffer() {
    // Quad q is the triangles (4q, 4q + 1, 4q + 2) and (4q + 2, 4q + 3, 4q).
    const gpu::Memory* memory = gpu::alloc(MaxQuads * 6 * sizeof(std::uint16_t));
    auto* index = reinterpret_cast<std::uint16_t*>(memory->data);
    for (std::uint32_t quad = 0; quad < MaxQuads; ++quad) {
        // The largest index is 4 x 10921 + 3 = 43687, which fits in 16 bits; the buffer holds
        // 65532 indices.
        const auto a = static_cast<std::uint16_t>(quad * 4);
        for (const int offset : {0, 1, 2, 2, 3, 0}) {
            *index++ = static_cast<std::uint16_t>(a + offset);
        }
    }
    // The GPU layer takes the allocated memory.
    indexBuffer = gpu::createIndexBuffer(memory);
}

void Renderer::initializeVertexLayout() {
    // Colour is four normalised bytes and texture coordinates are normalised int16, so 0x7FFF
    // stands for 1.0 in postVertices.
    layout.begin()
        .add(gpu::Attrib::Color0, 4, gpu::AttribType::Uint8, true)
        .add(gpu::Attrib::Position, 3, gpu::AttribType::Float)
        .add(gpu::Attrib::TexCoord0, 2, gpu::AttribType::Int16, true)
        .end();
}

void Renderer::initializePostProcessing(bool highPrecision) {
    // The post target has the same size kind as the screen's projection: the window when
    // letterboxed, the full resolution otherwise.
    postTarget = std::make_unique<RenderTexture>(
        this, letterboxed ? Resolution::Window : Resolution::Full, Color(0, 0, 0, 0), 0,
        highPrecision ? Texture::Format::RGBA16 : Texture::Format::RGBA8, true);

    // The whole window, in window pixels; the target's bottom row is its first.
    const auto w = static_cast<float>(fullViewport.width);
    const auto h = static_cast<float>(fullViewport.height);
    const Color white;
    postVertices = {Vertex(white, {0.0f, h, 0.0f}, {0, 0}),
                    Vertex(white, {w, h, 0.0f}, {0x7FFF, 0}),
                    Vertex(white, {w, 0.0f, 0.0f}, {0x7FFF, 0x7FFF}),
                    Vertex(white, {0.0f, 0.0f, 0.0f}, {0, 0x7FFF})};

    postState = std::make_unique<State>(this);
    // The post quad uses the WindowUnclipped projection, so it covers the whole window, borders
    // included, with premultiplied blending.
    postState->blendMode = &BlendMode::Premultiplied;
    postState->program = postProgram;
    postState->textures[0] = &postTarget->getTexture();
    postState->projection = Projection::WindowUnclipped;
}

void Renderer::setProjectionMatrices(const Vector2<int>& size, float orthoNear, float orthoFar,
                                     float perspectiveNear, float perspectiveFar) {
    projections.build(size, {fullViewport.width, fullViewport.height},
                      {letterboxViewport.x, letterboxViewport.y}, orthoNear, orthoFar,
                      perspectiveNear, perspectiveFar);
    // Applies the stored offset again, so a rebuild of the matrices keeps the offset set before
    // it.
    projections.setOffset(projectionOffset);
}

Vector2<int> Renderer::getLetterboxSize() const {
    // The letterbox corner is the border size, so a 1024x600 area in a 1280x720 window gives (128,
    // 60).
    return {letterboxViewport.x, letterboxViewport.y};
}

const glm::mat4& Renderer::getProjection(Projection projection, const RenderTexture* target) const {
    // Render textures use their own resolution kind; the screen uses the same choice as the post
    // target.
    const int kind = target != nullptr ? static_cast<int>(target->getResolution())
                                       : (letterboxed ? static_cast<int>(Resolution::Window)
                                                      : static_cast<int>(Resolution::Full));
    return projections.get(projection, kind);
}

gpu::UniformHandle Renderer::getTextureUniform(int stage) const {
    // Any other stage gets an invalid handle.
    return stage == 0 || stage == 1 ? samplers[stage] : gpu::UniformHandle{};
}

std::uint32_t Renderer::getMaxTextureSize() {
    return std::max<std::uint32_t>(gpu::getCaps()->limits.maxTextureSize, 2048);
}

void Renderer::setGamma(float g) {
    // g = 2.2 gives a gamma of about 1.0, which leaves post-processing off, and g = 1 gives
    // 0.4545, which turns it on.
    gamma = g * 0.45454544f;
    // NaN fails the comparison and is raised too.
    if (!(gamma >= 0.01f)) {
        gamma = 0.01f;
    }
    updatePostProcessing();
}

void Renderer::setNoise(float n) {
    // Negative values and NaN give 0 and 3 gives 1.
    noise = n > 0.0f ? std::min(n, 1.0f) : 0.0f;
    updatePostProcessing();
}

void Renderer::updatePostProcessing() {
    postProcessing = std::fabs(gamma - 1.0f) > 0.01f || noise > 0.0f;
    if (core != nullptr) {
        // The batches are rebuilt because post-processing changes whether the screen's requests go
        // to the post target.
        core->rebuildBatches();
    }
}

void Renderer::setProjectionOffset(const Vector2<float>& offset) {
    projections.setOffset(offset);
    projectionOffset = offset;
}

void Renderer::setVsyncEnabled(bool v) {
    // An unchanged setting causes no back buffer reset.
    if (v == vsync) {
        return;
    }
    // Before initialize, only the setting is recorded; initialize applies it.
    if (running) {
        resetBackBuffer(v);
    }
    vsync = v;
}

void Renderer::setFramebufferSize(Vector2<int> size) {
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    // The fit is recomputed before the size check, so the picture's placement follows the new size
    // even when the back buffer keeps its size.
    framebufferFit = detail::fitToFramebuffer({fullViewport.width, fullViewport.height}, size,
                                              framebufferDivisor);
    if (size == backBuffer) {
        return;
    }
    backBuffer = size;
    if (running) {
        resetBackBuffer(vsync);
    }
}

void Renderer::resetBackBuffer(bool vsyncOn) {
    gpu::reset(static_cast<std::uint32_t>(backBuffer.x), static_cast<std::uint32_t>(backBuffer.y),
               resetFlags(vsyncOn), gpu::TextureFormat::RGBA8);
}

void Renderer::writeLog(const std::string& folder) const {
    const gpu::Caps& caps = *gpu::getCaps();
    GpuFacts facts;
    facts.rendererName = gpu::getRendererName(caps.rendererType);
    facts.vendorId = caps.vendorId;
    facts.deviceId = caps.deviceId;
    // At most four adapters are reported, however many the device lists.
    for (int i = 0; i < caps.numGpus && i < 4; ++i) {
        facts.adapters.push_back({caps.gpu[i].vendorId, caps.gpu[i].deviceId});
    }
    facts.srgb = (caps.supported & gpu::CapsSrgb) != 0;
    facts.r8 = canRenderTo(caps, gpu::TextureFormat::R8);
    facts.rg8 = canRenderTo(caps, gpu::TextureFormat::RG8);
    facts.rgba8 = canRenderTo(caps, gpu::TextureFormat::RGBA8);
    facts.r16 = canRenderTo(caps, gpu::TextureFormat::R16);
    facts.rg16 = canRenderTo(caps, gpu::TextureFormat::RG16);
    facts.rgba16 = canRenderTo(caps, gpu::TextureFormat::RGBA16);
    facts.maxTextureSize = caps.limits.maxTextureSize;
    writeSystemReport(folder, facts);
}

} // namespace vn
