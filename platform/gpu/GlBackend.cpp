/*
 * Draws the layer's frames with OpenGL 3.3 core on a GLFW window. init checks the context, probes
 * caps and creates one vertex array and a ring of transient vertex buffers. The ring is
 * persistently mapped when allowed and supported; otherwise it uses plain buffers that runFrame
 * fills. GL objects live in GlObjects slots numbered by the layer, and GL is called only while the
 * window's context is current; otherwise only the bookkeeping changes. Each frame, beginTransient
 * moves to the next ring buffer and waits for its fence, and runFrame uploads, draws, fences,
 * serves screenshots and capture, then swaps.
 */
#include "platform/gpu/GlBackend.h"

#include "platform/gpu/Callback.h"
#include "platform/gpu/GlCaps.h"
#include "platform/gpu/GlFrameRunner.h"
#include "platform/gpu/GlTextures.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <GLFW/glfw3.h>

#include <algorithm>

namespace platform::gpu::detail {

namespace {

// Read only in init, so a change takes effect for backends initialised after it.
bool mappedTransientBuffersAllowed = true;

bool programBinariesAvailable() {
    // epoxy reports versions times ten (41 is 4.1). Without GL 4.1 or the extension there are no
    // binaries, and a driver listing no binary formats is treated the same way.
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) {
        return false;
    }
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

} // namespace

void allowMappedTransientBuffers(bool allowed) {
    mappedTransientBuffersAllowed = allowed;
}

GlBackend::GlBackend(const Diagnostics& reports) : diagnostics(reports) {}

bool GlBackend::contextAlive() const {
    // Guards every GL call: the window must exist and its context must be the current one.
    return window != nullptr && glfwGetCurrentContext() == window;
}

bool GlBackend::init(const Init& init) {
    window = static_cast<GLFWwindow*>(init.platformData.nativeWindow);
    // A window created with GLFW_NO_API has no OpenGL context at all.
    if (window == nullptr || glfwGetWindowAttrib(window, GLFW_CLIENT_API) == GLFW_NO_API) {
        window = nullptr;
        diagnostics.fatal(FatalCode::UnableToInitialize,
                          "The window has no OpenGL context (see setWindowHints).");
        return false;
    }
    glfwMakeContextCurrent(window);
    if (!contextAlive() || !epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        // The version is shown as major.minor, for example 32 as 3.2, or 0.0 when no context
        // became current.
        const int version = contextAlive() ? epoxy_gl_version() : 0;
        window = nullptr;
        diagnostics.fatal(FatalCode::UnableToInitialize,
                          fmt::format("OpenGL 3.3 core is needed; the context offers {}.{}.",
                                      version / 10, version % 10));
        return false;
    }
    probeGlCaps(caps);
    binaries = programBinariesAvailable();
    // Vendor, renderer and version are chained into one hash, which createProgram mixes into every
    // cache id, so a binary stored under another driver never matches.
    driverHash = hash64(glText(GL_VERSION), hash64(glText(GL_RENDERER), hash64(glText(GL_VENDOR))));

    transientSize = init.limits.transientVbSize;
    glGenVertexArrays(1, &objects.vertexArray);
    const bool storage =
        mappedTransientBuffersAllowed &&
        (epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage"));
    // The mapped ring is tried only when allowed, supported and the budget is not empty;
    // otherwise, or when a map fails, the ring falls back to plain buffers of the same size.
    ringMapped = storage && transientSize > 0 && createTransientRing(true);
    if (!ringMapped) {
        createTransientRing(false);
    }
    reset(init.resolution);
    return true;
}

bool GlBackend::createTransientRing(bool mapped) {
    // Immutable storage mapped persistent and coherent lets the layer write vertices straight into
    // the buffer for the whole life of the ring.
    constexpr GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    bool complete = true;
    for (TransientSlot& slot : ring) {
        glGenBuffers(1, &slot.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, slot.buffer);
        if (mapped) {
            glBufferStorage(GL_ARRAY_BUFFER, transientSize, nullptr, access);
            slot.memory = static_cast<std::uint8_t*>(
                glMapBufferRange(GL_ARRAY_BUFFER, 0, transientSize, access));
            // One failed map fails the whole ring, which is then deleted.
            complete = complete && slot.memory != nullptr;
        } else {
            glBufferData(GL_ARRAY_BUFFER, transientSize, nullptr, GL_DYNAMIC_DRAW);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!complete) {
        deleteTransientRing();
        return false;
    }
    // The first beginTransient advances to slot 1 before any buffer is handed out.
    currentSlot = 0;
    objects.transientBuffer = ring[currentSlot].buffer;
    return true;
}

void GlBackend::deleteTransientRing() {
    for (TransientSlot& slot : ring) {
        if (slot.fence != nullptr) {
            glDeleteSync(static_cast<GLsync>(slot.fence));
        }
        // Deleting a mapped buffer unmaps it.
        glDeleteBuffers(1, &slot.buffer);
        slot = TransientSlot();
    }
    objects.transientBuffer = 0;
}

void GlBackend::shutdown() {
    // Capture gets exactly one captureEnd, here or in reset, because capturing is cleared either
    // way.
    if (capturing && diagnostics.callback() != nullptr) {
        diagnostics.callback()->captureEnd();
    }
    capturing = false;
    if (contextAlive()) {
        deleteAll();
    }
    // GL names are forgotten even when the context is gone and nothing could be deleted.
    objects = GlObjects();
    ring = {};
    ringMapped = false;
    window = nullptr;
}

void GlBackend::deleteAll() {
    for (const GlFrameBuffer& frameBuffer : objects.frameBuffers) {
        glDeleteFramebuffers(1, &frameBuffer.name);
    }
    for (const GlTexture& texture : objects.textures) {
        glDeleteTextures(1, &texture.name);
    }
    for (const GlProgram& program : objects.programs) {
        glDeleteProgram(program.name);
    }
    for (const GlShader& shader : objects.shaders) {
        glDeleteShader(shader.name);
    }
    if (!objects.indexBuffers.empty()) {
        glDeleteBuffers(static_cast<GLsizei>(objects.indexBuffers.size()),
                        objects.indexBuffers.data());
    }
    deleteTransientRing();
    glDeleteVertexArrays(1, &objects.vertexArray);
}

void GlBackend::reset(const Init::Resolution& settings) {
    resolution = settings;
    // Clearing ResetCapture ends a running capture; serveCapture starts a new one on a later frame
    // when the flag is set again.
    if (capturing && (resolution.reset & ResetCapture) == 0) {
        if (diagnostics.callback() != nullptr) {
            diagnostics.callback()->captureEnd();
        }
        capturing = false;
    }
    if (contextAlive()) {
        glfwSwapInterval((resolution.reset & ResetVsync) != 0 ? 1 : 0);
    }
}

void GlBackend::fillCaps(Caps& target) {
    // Only the fields GL probed are copied; Context writes the layer's limits itself.
    target.supported = caps.supported;
    target.vendorId = caps.vendorId;
    target.deviceId = caps.deviceId;
    target.numGpus = caps.numGpus;
    std::copy(std::begin(caps.gpu), std::end(caps.gpu), std::begin(target.gpu));
    target.limits.maxTextureSize = caps.limits.maxTextureSize;
    std::copy(std::begin(caps.formats), std::end(caps.formats), std::begin(target.formats));
}

bool GlBackend::createShader(std::uint16_t slot, const ShaderSource& source) {
    if (!contextAlive()) {
        diagnostics.trace("createShader: the OpenGL context is gone.");
        return false;
    }
    const unsigned name = compileGlShader(source, diagnostics);
    if (name == 0) {
        return false;
    }
    // The hash of the source text becomes part of the program cache id.
    GlObjects::slot(objects.shaders, slot) = {name, hash64(source.text)};
    return true;
}

bool GlBackend::createProgram(std::uint16_t slot, std::uint16_t vertex, std::uint16_t fragment) {
    if (!contextAlive()) {
        diagnostics.trace("createProgram: the OpenGL context is gone.");
        return false;
    }
    const GlShader& vertexShader = objects.shaders[vertex];
    const GlShader& fragmentShader = objects.shaders[fragment];
    std::uint64_t cacheId = driverHash;
    // Hashing the raw bytes of both source hashes onto driverHash gives one id for each pair of
    // shader texts on a given driver.
    for (const std::uint64_t part : {vertexShader.sourceHash, fragmentShader.sourceHash}) {
        cacheId =
            hash64(std::string_view(reinterpret_cast<const char*>(&part), sizeof(part)), cacheId);
    }
    GlProgram program =
        linkGlProgram(vertexShader.name, fragmentShader.name, cacheId, binaries, diagnostics);
    if (program.name == 0) {
        return false;
    }
    GlObjects::slot(objects.programs, slot) = std::move(program);
    return true;
}

void GlBackend::createUniform(std::uint16_t slot, const std::string& name, UniformType type,
                              std::uint16_t count) {
    GlObjects::slot(objects.uniforms, slot) = {name, type, count};
    // The name maps to the slot created last; destroy erases the entry only if it still points at
    // the slot being destroyed.
    objects.uniformSlots[name] = slot;
    ++objects.uniformVersion;
    // Vec4 uniforms get their element count in the replay and every other type gets 0.
    objects.replay.define(slot, type == UniformType::Vec4 ? count : 0);
}

bool GlBackend::createTexture(std::uint16_t slot, const TextureInfo& info,
                              const std::uint8_t* data) {
    if (!contextAlive()) {
        diagnostics.trace("createTexture2D: the OpenGL context is gone.");
        return false;
    }
    const unsigned name = createGlTexture(info, data, diagnostics);
    if (name == 0) {
        return false;
    }
    GlObjects::slot(objects.textures, slot) = {name, info.width, info.height, info.format};
    return true;
}

void GlBackend::updateTexture(std::uint16_t slot, const Rect& region, const std::uint8_t* data,
                              std::uint32_t pitch) {
    if (contextAlive()) {
        const GlTexture& texture = objects.textures[slot];
        updateGlTexture(texture.name, texture.format, region, data, pitch);
    }
}

bool GlBackend::createFrameBuffer(std::uint16_t slot, std::uint16_t texture) {
    if (!contextAlive()) {
        diagnostics.trace("createFrameBuffer: the OpenGL context is gone.");
        return false;
    }
    const unsigned name = createGlFrameBuffer(objects.textures[texture].name, &diagnostics);
    if (name == 0) {
        return false;
    }
    GlObjects::slot(objects.frameBuffers, slot) = {name, texture};
    return true;
}

bool GlBackend::createIndexBuffer(std::uint16_t slot, const std::vector<std::uint16_t>& indices) {
    if (!contextAlive()) {
        diagnostics.trace("createIndexBuffer: the OpenGL context is gone.");
        return false;
    }
    // glGenBuffers writes the new name straight into the slot.
    unsigned& name = GlObjects::slot(objects.indexBuffers, slot);
    glGenBuffers(1, &name);
    // Filled through the array target: the element target belongs to the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void GlBackend::destroy(ObjectKind kind, std::uint16_t slot) {
    // The bookkeeping is cleared even when the context is gone; a uniform has no GL object to
    // delete.
    const bool alive = contextAlive();
    switch (kind) {
    case ObjectKind::Texture:
        if (alive) {
            glDeleteTextures(1, &objects.textures[slot].name);
        }
        objects.textures[slot] = {};
        break;
    case ObjectKind::FrameBuffer:
        if (alive) {
            glDeleteFramebuffers(1, &objects.frameBuffers[slot].name);
        }
        objects.frameBuffers[slot] = {};
        break;
    case ObjectKind::Shader:
        if (alive) {
            glDeleteShader(objects.shaders[slot].name);
        }
        objects.shaders[slot] = {};
        break;
    case ObjectKind::Program:
        if (alive) {
            glDeleteProgram(objects.programs[slot].name);
        }
        objects.programs[slot] = {};
        break;
    case ObjectKind::Uniform:
        // The name may belong to a newer uniform by now.
        if (const auto found = objects.uniformSlots.find(objects.uniforms[slot].name);
            found != objects.uniformSlots.end() && found->second == slot) {
            objects.uniformSlots.erase(found);
        }
        ++objects.uniformVersion;
        objects.uniforms[slot] = {};
        break;
    case ObjectKind::IndexBuffer:
        if (alive) {
            glDeleteBuffers(1, &objects.indexBuffers[slot]);
        }
        objects.indexBuffers[slot] = 0;
        break;
    }
}

std::uint8_t* GlBackend::beginTransient() {
    if (!contextAlive()) {
        return nullptr;
    }
    // Each frame writes a different buffer from the one the previous frame drew from. Without a
    // context nothing advances and nullptr sends Context to its own copy.
    currentSlot = (currentSlot + 1) % ring.size();
    TransientSlot& slot = ring[currentSlot];
    if (slot.fence != nullptr) {
        const auto fence = static_cast<GLsync>(slot.fence);
        // Seconds at most: a device that never finishes is lost, and drawing wrong vertices
        // is all that waiting any longer could prevent.
        for (int second = 0; second < 5; ++second) {
            // The timeout is in nanoseconds, one second a try. Any result other than a timeout,
            // including a failure, ends the wait, and the fence is deleted either way.
            const GLenum result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
            if (result != GL_TIMEOUT_EXPIRED) {
                break;
            }
        }
        glDeleteSync(fence);
        slot.fence = nullptr;
    }
    objects.transientBuffer = slot.buffer;
    // Unmapped buffers give nullptr, so Context writes its own vector and runFrame uploads it.
    return ringMapped ? slot.memory : nullptr;
}

void GlBackend::runFrame(const FrameData& frame) {
    if (!contextAlive()) {
        // Nothing can be drawn; the uniform values still carry on.
        objects.replay.begin(frame);
        objects.replay.finish();
        return;
    }
    Callback* callback = diagnostics.callback();
    if (callback != nullptr) {
        callback->profilerBeginLiteral("frame", 0xFF00FF00, __FILE__, __LINE__);
    }
    if (frame.transientUploadEnd > 0 && !ringMapped) {
        // The budget was reclaimed this frame into a buffer of the ring that the GPU is done
        // with: just the bytes written go in, without a wait and without new storage.
        glBindBuffer(GL_ARRAY_BUFFER, objects.transientBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, frame.transientUploadEnd, frame.transientData);
    }
    GlFrameRunner::Window target;
    glfwGetFramebufferSize(window, &target.width, &target.height);
    // The sRGB back buffer is used only when it was asked for and the probed caps support it.
    target.srgb = (resolution.reset & ResetSrgbBackBuffer) != 0 && (caps.supported & CapsSrgb) != 0;
    GlFrameRunner(objects, frame, target, callback).run();
    // A frame without draws never read the slot, so it sets no fence.
    if (!frame.draws.empty()) {
        TransientSlot& slot = ring[currentSlot];
        if (slot.fence != nullptr) {
            glDeleteSync(static_cast<GLsync>(slot.fence));
        }
        slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    if ((resolution.reset & ResetFlushAfterRender) != 0) {
        glFlush();
    }
    // Both read the back buffer after drawing and before the swap, as Callback describes.
    serveScreenShots(frame);
    serveCapture();
    glfwSwapBuffers(window);
    if (callback != nullptr) {
        callback->profilerEnd();
    }
}

bool GlBackend::readBackBuffer(int& width, int& height) {
    glfwGetFramebufferSize(window, &width, &height);
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Width times height times 4 bytes of BGRA. Pack alignment 4 and row length 0 give tightly
    // packed rows of width * 4 bytes, which is the pitch passed on. GL returns the bottom row
    // first, hence yFlip true.
    readBack.resize(std::size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, readBack.data());
    return true;
}

void GlBackend::serveScreenShots(const FrameData& frame) {
    Callback* callback = diagnostics.callback();
    int width = 0;
    int height = 0;
    // No paths means no read of the back buffer.
    if (frame.screenShots.empty()) {
        return;
    }
    if (callback == nullptr || !readBackBuffer(width, height)) {
        diagnostics.trace("requestScreenShot: no callback, or no back buffer to read.");
        return;
    }
    // One read of the back buffer serves every path asked for in the frame.
    for (const std::string& path : frame.screenShots) {
        callback->screenShot(path.c_str(), width, height, width * 4u, readBack.data(),
                             static_cast<std::uint32_t>(readBack.size()), true);
    }
}

void GlBackend::serveCapture() {
    Callback* callback = diagnostics.callback();
    int width = 0;
    int height = 0;
    if ((resolution.reset & ResetCapture) == 0 || callback == nullptr ||
        !readBackBuffer(width, height)) {
        return;
    }
    // captureBegin comes with the first frame that has the flag set and readable pixels; every
    // later frame sends only captureFrame.
    if (!capturing) {
        callback->captureBegin(width, height, width * 4u, true);
        capturing = true;
    }
    callback->captureFrame(readBack.data(), static_cast<std::uint32_t>(readBack.size()));
}

} // namespace platform::gpu::detail
