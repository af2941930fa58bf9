/*
 * Context turns the layer's immediate-mode calls into one FrameData record and hands it to the
 * backend in frame(). The set* calls fill the pending DrawCall, and submit() checks it, copies it
 * into the frame's draws and clears it. Transient vertices come from a per-frame budget. The first
 * allocation of a frame reclaims the budget under a new generation, so a buffer kept from an
 * earlier frame no longer matches and is refused at submit. start() must succeed before any other
 * call. frame() then runs the backend, releases dying objects and clears everything recorded for
 * that frame only.
 */
#include "platform/gpu/Context.h"

#include "platform/gpu/GlBackend.h"
#include "platform/gpu/NullBackend.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace platform::gpu::detail {

namespace {

// Larger failed allocations get no scratch memory: such a request is a caller's fault
// that no frame could ever draw.
constexpr std::uint64_t MaxOverflowBytes = 64u << 20;

// Process-wide, so that a transient buffer kept past a shutdown never matches an
// allocation of a later init.
std::uint32_t nextTransientGeneration() {
    // Generation 0 means "no vertex buffer" (pendingGeneration and a failed allocation both hold
    // 0), so the counter skips 0 when it wraps.
    static std::uint32_t counter = 0;
    if (++counter == 0) {
        ++counter;
    }
    return counter;
}

// Every type other than OpenGL gets a NullBackend, including an unknown one; start() then refuses
// the unknown type.
std::unique_ptr<Backend> makeBackend(RendererType type, const Diagnostics& diagnostics) {
    if (type == RendererType::OpenGL) {
        return std::make_unique<GlBackend>(diagnostics);
    }
    return std::make_unique<NullBackend>();
}

// Rounds up to a multiple of alignment: alignUp(100, 12) is 108, alignUp(108, 12) stays 108 and 0
// stays 0.
std::uint32_t alignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

} // namespace

// Members are built in the order Context.h declares them, so diagnostics exists before the backend
// gets it and backend and caps exist before objects takes references to them.
Context::Context(const Init& init)
    : settings(init), diagnostics(init.callback), backend(makeBackend(init.type, diagnostics)),
      objects(*backend, diagnostics, caps) {}

Context::~Context() {
    // Runs whether or not start() succeeded; GlBackend deletes GL objects only while its context
    // is current.
    backend->shutdown();
}

bool Context::start() {
    if (settings.type != RendererType::Null && settings.type != RendererType::OpenGL) {
        diagnostics.trace("init: unknown renderer type.");
        return false;
    }
    if (settings.resolution.format != TextureFormat::RGBA8) {
        diagnostics.trace("init: the back buffer is RGBA8.");
        settings.resolution.format = TextureFormat::RGBA8;
    }
    // A backend that fails reports the reason itself, through diagnostics.
    if (!backend->init(settings)) {
        return false;
    }
    // The layer's own limits are written after fillCaps, so these fields never carry a backend's
    // values.
    caps.rendererType = settings.type;
    backend->fillCaps(caps);
    caps.limits.maxViews = MaxViews;
    caps.limits.maxTextureStages = MaxTextureStages;
    caps.limits.transientVbSize = settings.limits.transientVbSize;
    // The layer's copy of the budget is what allocations use until the first reclaim, when the
    // backend may hand out its own memory instead. frameData.layouts points at the vector object,
    // not its storage, so later push_backs leave the pointer valid.
    transient.assign(settings.limits.transientVbSize, 0);
    transientMemory = transient.data();
    frameData.layouts = &layouts;
    frameData.transientData = transientMemory;
    return true;
}

void Context::reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags,
                    TextureFormat format) {
    if (format != TextureFormat::RGBA8) {
        diagnostics.trace("reset: the back buffer is RGBA8.");
    }
    // Whatever format the caller passes, the back buffer stays RGBA8; only the size and flags
    // change.
    settings.resolution = {TextureFormat::RGBA8, width, height, flags};
    backend->reset(settings.resolution);
}

std::uint32_t Context::frame() {
    frameData.number = frameNumber;
    for (ViewId view = 0; view < MaxViews; ++view) {
        const FrameBufferHandle target = frameData.views[view].frameBuffer;
        // Only views used this frame, aimed at a valid framebuffer handle that objects.findAny no
        // longer resolves, are marked skipped; a view with an invalid handle draws to the window.
        if (frameData.used.test(view) && isValid(target) && objects.findAny(target) == nullptr) {
            diagnostics.trace(
                fmt::format("frame: view {} draws to a framebuffer that is gone; skipped.", view));
            frameData.skipped.set(view);
        }
    }
    backend->runFrame(frameData);
    // Comes after runFrame, so objects named by the recorded draws are released only once the
    // backend has drawn with them.
    objects.releaseDying();
    frameData.clearPerFrame();
    // The next frame starts with no pending draw and an unreclaimed budget, so its first
    // allocation takes the budget back. The number returned is the frame just run.
    pending = DrawCall();
    pendingGeneration = 0;
    transientReclaimed = false;
    return frameNumber++;
}

void Context::requestScreenShot(const char* path) {
    if (path == nullptr) {
        diagnostics.trace("requestScreenShot: no path.");
        return;
    }
    // The path is copied; GlBackend answers every path of a frame from one read of the back
    // buffer.
    frameData.screenShots.emplace_back(path);
}

bool Context::checkView(ViewId view, const char* call) const {
    if (view < MaxViews) {
        return true;
    }
    // Every per-view call goes through here, so an out-of-range view only produces a trace.
    diagnostics.trace(fmt::format("{}: view {} is not below {}.", call, view, MaxViews));
    return false;
}

void Context::setViewClear(ViewId view, std::uint16_t flags, std::uint32_t rgba) {
    if (checkView(view, "setViewClear")) {
        frameData.views[view].clearFlags = flags;
        frameData.views[view].clearRgba = rgba;
    }
}

void Context::setViewRect(ViewId view, const Rect& rect) {
    if (checkView(view, "setViewRect")) {
        frameData.views[view].rect = rect;
        // hasRect stays set from then on; the view settings persist across frames.
        frameData.views[view].hasRect = true;
    }
}

void Context::setViewFrameBuffer(ViewId view, FrameBufferHandle frameBuffer) {
    if (checkView(view, "setViewFrameBuffer")) {
        frameData.views[view].frameBuffer = frameBuffer;
    }
}

void Context::setViewMode(ViewId view, ViewMode mode) {
    if (checkView(view, "setViewMode")) {
        frameData.views[view].mode = mode;
    }
}

void Context::touch(ViewId view) {
    if (checkView(view, "touch")) {
        // Marking a view used makes it run in frame() even when no draw is submitted to it.
        frameData.used.set(view);
    }
}

std::uint16_t Context::registerLayout(const VertexLayout& layout) {
    // Equal layouts share one index, so repeated allocations with one layout never grow the list.
    // Indices are stable because the context never removes a layout.
    const auto found = std::find(layouts.begin(), layouts.end(), layout);
    if (found != layouts.end()) {
        return static_cast<std::uint16_t>(found - layouts.begin());
    }
    layouts.push_back(layout);
    return static_cast<std::uint16_t>(layouts.size() - 1);
}

void Context::reclaimTransient() {
    if (transientReclaimed) {
        return;
    }
    // Reached at most once a frame: frame() clears the flag.
    transientReclaimed = true;
    transientUsed = 0;
    transientGeneration = nextTransientGeneration();
    // Overflow scratch of the previous frame is freed here, so its pointers stay valid only until
    // this frame's first allocation.
    overflow.clear();
    std::uint8_t* memory = backend->beginTransient();
    // With no backend memory, the layer's vector is written and runFrame uploads bytes [0,
    // transientUploadEnd).
    transientMemory = memory != nullptr ? memory : transient.data();
    frameData.transientData = transientMemory;
}

std::uint32_t Context::getAvailTransientVertexBuffer(std::uint32_t count,
                                                     const VertexLayout& layout) {
    if (!layout.isValid()) {
        return 0;
    }
    const std::uint32_t stride = layout.getStride();
    // Before the frame's first allocation the next allocation will reclaim, so counting starts at
    // 0. Example: budget 1000, stride 12, 100 bytes used gives offset 108 and at most 892 / 12 =
    // 74 vertices.
    const std::uint32_t offset = alignUp(transientReclaimed ? transientUsed : 0, stride);
    const auto budget = static_cast<std::uint32_t>(transient.size());
    return offset >= budget ? 0 : std::min(count, (budget - offset) / stride);
}

void Context::allocTransientVertexBuffer(TransientVertexBuffer* buffer, std::uint32_t count,
                                         const VertexLayout& layout) {
    if (buffer == nullptr) {
        return;
    }
    *buffer = TransientVertexBuffer();
    if (!layout.isValid()) {
        diagnostics.trace("allocTransientVertexBuffer: the vertex layout is not valid.");
        return;
    }
    reclaimTransient();
    const std::uint32_t stride = layout.getStride();
    const std::uint32_t offset = alignUp(transientUsed, stride);
    // Computed in 64 bits so that count times stride cannot wrap before the budget test.
    const std::uint64_t bytes = std::uint64_t(count) * stride;
    buffer->stride = static_cast<std::uint16_t>(stride);
    buffer->layout = registerLayout(layout);
    // A request that does not fit gets scratch memory of its full size, up to MaxOverflowBytes,
    // for the caller to write. Its generation stays 0, so submit never draws it; a larger request
    // gets no memory at all.
    if (offset + bytes > transient.size()) {
        diagnostics.trace(fmt::format(
            "allocTransientVertexBuffer: {} vertices exceed the budget of {} bytes ({} in use); "
            "they are not drawn.",
            count, transient.size(), transientUsed));
        if (bytes <= MaxOverflowBytes) {
            overflow.emplace_back(bytes);
            buffer->data = overflow.back().data();
            buffer->size = static_cast<std::uint32_t>(bytes);
        }
        return;
    }
    buffer->data = transientMemory + offset;
    buffer->size = static_cast<std::uint32_t>(bytes);
    // Exact, because offset was rounded up to the stride: with stride 12, 100 bytes used gives
    // offset 108 and startVertex 9.
    buffer->startVertex = offset / stride;
    buffer->generation = transientGeneration;
    transientUsed = offset + static_cast<std::uint32_t>(bytes);
    // Tells runFrame how many bytes of the layer's copy to upload.
    frameData.transientUploadEnd = transientUsed;
}

void Context::setState(std::uint64_t state, std::uint32_t rgba) {
    pending.state = state;
    pending.blendFactorRgba = rgba;
}

std::uint16_t Context::setScissor(const Rect& rect) {
    // Indices stop below 0xFFFF because 0xFFFF means "no scissor" to setScissor(cache). The
    // returned index holds for the current frame only, since clearPerFrame empties the cache.
    if (frameData.scissors.size() >= 0xFFFF) {
        diagnostics.trace("setScissor: the frame's scissor cache is full.");
        pending.scissor = None;
        return 0xFFFF;
    }
    pending.scissor = static_cast<std::uint32_t>(frameData.scissors.size());
    frameData.scissors.push_back(rect);
    return static_cast<std::uint16_t>(pending.scissor);
}

void Context::setScissor(std::uint16_t cache) {
    // 0xFFFF turns the scissor off; an index not stored in this frame is refused with a trace and
    // also leaves no scissor.
    if (cache == 0xFFFF) {
        pending.scissor = None;
    } else if (cache < frameData.scissors.size()) {
        pending.scissor = cache;
    } else {
        diagnostics.trace(fmt::format("setScissor: no cached scissor {} in this frame.", cache));
        pending.scissor = None;
    }
}

std::uint32_t Context::setTransform(const void* matrix, std::uint16_t count) {
    // A null matrix or a count of 0 clears the pending transform and returns None.
    if (matrix == nullptr || count == 0) {
        pending.transform = None;
        return None;
    }
    // The index counts matrices, not floats. count matrices of 16 floats each are read from the
    // caller's memory.
    const auto index = static_cast<std::uint32_t>(frameData.matrices.size() / 16);
    const auto* floats = static_cast<const float*>(matrix);
    frameData.matrices.insert(frameData.matrices.end(), floats, floats + 16u * count);
    pending.transform = index;
    pending.transformCount = count;
    return index;
}

void Context::setTransform(std::uint32_t cache, std::uint16_t count) {
    if (cache != None && count > 0 &&
        std::uint64_t(cache) + count <= frameData.matrices.size() / 16) {
        pending.transform = cache;
        pending.transformCount = count;
        return;
    }
    if (cache != None) {
        diagnostics.trace(
            fmt::format("setTransform: no cached transform {} in this frame.", cache));
    }
    pending.transform = None;
}

void Context::setUniform(UniformHandle uniform, const void* value, std::uint16_t count) {
    const UniformInfo* info = objects.find(uniform);
    if (info == nullptr || info->type != UniformType::Vec4 || value == nullptr) {
        diagnostics.trace("setUniform: needs a live vec4 uniform and a value.");
        return;
    }
    // 0xFFFF asks for every element the uniform declares; any other count is clamped to it.
    // Example: a uniform of 4 elements set with count 10 writes 4.
    const std::uint16_t elements = count == 0xFFFF ? info->count : std::min(count, info->count);
    // Zero when the caller passes 0 or the uniform declares none; nothing is recorded.
    if (elements == 0) {
        return;
    }
    // The current number of draws is recorded, so the value applies to draws submitted after this
    // call and not to earlier ones.
    frameData.uniformWrites.push_back({uniform, elements,
                                       static_cast<std::uint32_t>(frameData.draws.size()),
                                       static_cast<std::uint32_t>(frameData.uniformValues.size())});
    const auto* floats = static_cast<const float*>(value);
    frameData.uniformValues.insert(frameData.uniformValues.end(), floats, floats + 4u * elements);
}

void Context::setTexture(std::uint8_t stage, UniformHandle sampler, TextureHandle texture) {
    const UniformInfo* info = objects.find(sampler);
    if (stage >= MaxTextureStages || info == nullptr || info->type != UniformType::Sampler) {
        diagnostics.trace("setTexture: needs a stage below 8 and a live sampler uniform.");
        return;
    }
    if (isValid(texture) && objects.find(texture) == nullptr) {
        diagnostics.trace("setTexture: the texture is gone; the stage is left empty.");
        // The sampler stays bound to the stage with no texture; an invalid texture handle is
        // accepted and leaves the stage empty.
        texture = {};
    }
    pending.stages[stage] = {sampler, texture};
}

void Context::setVertexBuffer(std::uint8_t stream, const TransientVertexBuffer* buffer,
                              std::uint32_t start, std::uint32_t count) {
    if (stream != 0) {
        diagnostics.trace("setVertexBuffer: there is one vertex stream, 0.");
        return;
    }
    // A null buffer, or one whose allocation failed before its stride was set, clears the vertex
    // source.
    if (buffer == nullptr || buffer->stride == 0) {
        pending.layout = InvalidHandle;
        pendingGeneration = 0;
        return;
    }
    const std::uint32_t vertices = buffer->size / buffer->stride;
    // The range is clamped to the buffer. With size 120 and stride 12 there are 10 vertices: start
    // 8 with count 5 gives 2 vertices, and start 15 becomes 10 with 0 vertices.
    start = std::min(start, vertices);
    pending.layout = buffer->layout;
    pending.firstVertex = buffer->startVertex + start;
    pending.vertexCount = std::min(count, vertices - start);
    pendingGeneration = buffer->generation;
}

void Context::setIndexBuffer(IndexBufferHandle buffer, std::uint32_t firstIndex,
                             std::uint32_t count) {
    // Nothing is checked here; checkDraw tests the range when the draw is submitted.
    pending.indexBuffer = buffer;
    pending.firstIndex = firstIndex;
    pending.indexCount = count;
}

bool Context::checkDraw(const DrawCall& draw) const {
    // The generation test refuses a buffer allocated before the current reclaim, in an earlier
    // frame, and an overflow allocation, whose generation is 0.
    if (draw.layout == InvalidHandle || pendingGeneration == 0 ||
        pendingGeneration != transientGeneration || draw.layout >= layouts.size()) {
        diagnostics.trace("submit: no vertex buffer, or its vertices were reclaimed; not drawn.");
        return false;
    }
    if (!isValid(draw.indexBuffer)) {
        // A draw without indices needs at least one vertex and is refused without a trace.
        return draw.vertexCount > 0;
    }
    const IndexBufferInfo* indices = objects.find(draw.indexBuffer);
    // The sum is taken in 64 bits so that firstIndex plus indexCount cannot wrap past the test.
    if (indices == nullptr || std::uint64_t(draw.firstIndex) + draw.indexCount > indices->count()) {
        diagnostics.trace("submit: the index range lies outside the index buffer; not drawn.");
        return false;
    }
    if (draw.indexCount == 0) {
        return false;
    }
    // Indices count from the first vertex; the vertices they reach must lie in the budget.
    const std::uint64_t budgetVertices = transient.size() / layouts[draw.layout].getStride();
    if (draw.firstVertex + std::uint64_t(indices->maxIndex(draw.firstIndex, draw.indexCount)) >=
        budgetVertices) {
        diagnostics.trace("submit: the indices reach past the transient budget; not drawn.");
        return false;
    }
    return true;
}

void Context::submit(ViewId view, ProgramHandle program) {
    // The pending draw is consumed before any test, so a refused submit never carries state into
    // the next draw. Since checkDraw runs first, its traces appear even when the view is refused.
    DrawCall draw = pending;
    const bool drawable = isValid(draw.indexBuffer) || draw.layout != InvalidHandle;
    const bool fresh = drawable && checkDraw(draw);
    pending = DrawCall();
    pendingGeneration = 0;
    if (!checkView(view, "submit")) {
        return;
    }
    // Any submit with a valid view marks it used, even one that ends up not drawn.
    frameData.used.set(view);
    if (!isValid(program)) {
        return;
    }
    if (objects.find(program) == nullptr) {
        diagnostics.trace("submit: the program is gone; not drawn.");
        return;
    }
    // A draw with neither vertex nor index buffer, or one refused by checkDraw, ends here after
    // the view is marked used.
    if (!fresh) {
        return;
    }
    for (StageBinding& binding : draw.stages) {
        // Objects destroyed between setTexture and submit.
        if (isValid(binding.sampler) && objects.find(binding.sampler) == nullptr) {
            binding = StageBinding();
        } else if (isValid(binding.texture) && objects.find(binding.texture) == nullptr) {
            binding.texture = {};
        }
    }
    draw.view = view;
    draw.program = program;
    // Equals the draw's position in frameData.draws.
    draw.submitIndex = static_cast<std::uint32_t>(frameData.draws.size());
    frameData.draws.push_back(draw);
}

} // namespace platform::gpu::detail
