/*
 * Forwards the public GPU calls to one detail::Context held in a file-level pointer, answering
 * each with a neutral result while no layer runs. init creates and starts a Context and keeps it
 * only when start succeeds; shutdown destroys it. Resource calls go through context->resources();
 * view and draw-building calls go to the context itself. Memory arguments are wrapped in a
 * MemoryPtr before the running check, so create and update calls take them over whether or not a
 * context exists.
 */
#include "platform/gpu/Gpu.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/MemoryBlock.h"

#include <cstring>
#include <memory>

namespace platform::gpu {

namespace {

// Null whenever the layer is not running; every entry point tests it first.
std::unique_ptr<detail::Context> context;

detail::MemoryPtr own(const Memory* memory) {
    // The returned MemoryPtr owns the Memory from here on; the caller's pointer must not be used
    // again.
    return detail::MemoryPtr(memory);
}

} // namespace

bool init(const Init& init) {
    // A second init is refused and traced through the callback of the Init being refused.
    if (context != nullptr) {
        detail::Diagnostics(init.callback).trace("init: the layer is running already.");
        return false;
    }
    auto created = std::make_unique<detail::Context>(init);
    // The context is kept only when start succeeds; otherwise created is destroyed on return and
    // the layer stays stopped, so init may be tried again.
    if (!created->start()) {
        return false;
    }
    context = std::move(created);
    return true;
}

void shutdown() {
    // Destroying the context stops the layer; with none it does nothing, and init may run again
    // afterwards.
    context.reset();
}

void reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags, TextureFormat format) {
    if (context) {
        context->reset(width, height, flags, format);
    }
}

Init::Resolution getResolution() {
    return context ? context->resolution() : Init::Resolution{};
}

std::uint32_t frame() {
    return context ? context->frame() : 0;
}

RendererType getRendererType() {
    return context ? context->type() : RendererType::Null;
}

const char* getRendererName(RendererType type) {
    switch (type) {
    case RendererType::Null:
        return "Null";
    case RendererType::OpenGL:
        return "OpenGL 3.3";
    }
    return "Unknown";
}

const Caps* getCaps() {
    // A static default-constructed Caps is returned while no layer runs, so callers never get
    // null.
    static const Caps none;
    return context ? &context->getCaps() : &none;
}

void requestScreenShot(const char* path) {
    if (context) {
        context->requestScreenShot(path);
    }
}

const Memory* alloc(std::uint32_t size) {
    return detail::allocateMemory(size);
}

const Memory* copy(const void* data, std::uint32_t size) {
    Memory* memory = detail::allocateMemory(size);
    // With null data or a size of 0 nothing is copied and the bytes stay as allocated.
    if (data != nullptr && size > 0) {
        std::memcpy(memory->data, data, size);
    }
    return memory;
}

// The depth and stencil arguments are dropped: there is no depth or stencil buffer.
void setViewClear(ViewId view, std::uint16_t flags, std::uint32_t rgba, float, std::uint8_t) {
    if (context) {
        context->setViewClear(view, flags, rgba);
    }
}

void setViewRect(ViewId view, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                 std::uint16_t height) {
    if (context) {
        context->setViewRect(view, {x, y, width, height});
    }
}

void setViewFrameBuffer(ViewId view, FrameBufferHandle frameBuffer) {
    if (context) {
        context->setViewFrameBuffer(view, frameBuffer);
    }
}

void setViewMode(ViewId view, ViewMode mode) {
    if (context) {
        context->setViewMode(view, mode);
    }
}

void touch(ViewId view) {
    if (context) {
        context->touch(view);
    }
}

std::uint32_t getAvailTransientVertexBuffer(std::uint32_t count, const VertexLayout& layout) {
    return context ? context->getAvailTransientVertexBuffer(count, layout) : 0;
}

void allocTransientVertexBuffer(TransientVertexBuffer* buffer, std::uint32_t count,
                                const VertexLayout& layout) {
    if (context) {
        context->allocTransientVertexBuffer(buffer, count, layout);
    } else if (buffer != nullptr) {
        *buffer = TransientVertexBuffer();
    }
}

IndexBufferHandle createIndexBuffer(const Memory* memory) {
    // Taken over before the context check, so the memory has an owner on both paths.
    detail::MemoryPtr owned = own(memory);
    return context ? context->resources().createIndexBuffer(std::move(owned)) : IndexBufferHandle();
}

ShaderHandle createShader(const Memory* memory) {
    detail::MemoryPtr owned = own(memory);
    return context ? context->resources().createShader(std::move(owned)) : ShaderHandle();
}

ProgramHandle createProgram(ShaderHandle vertex, ShaderHandle fragment) {
    return context ? context->resources().createProgram(vertex, fragment) : ProgramHandle();
}

UniformHandle createUniform(const char* name, UniformType type, std::uint16_t count) {
    return context ? context->resources().createUniform(name, type, count) : UniformHandle();
}

TextureHandle createTexture2D(std::uint16_t width, std::uint16_t height, TextureFormat format,
                              std::uint64_t flags, const Memory* memory) {
    detail::MemoryPtr owned = own(memory);
    return context
               ? context->resources().createTexture(width, height, format, flags, std::move(owned))
               : TextureHandle();
}

void updateTexture2D(TextureHandle handle, std::uint16_t x, std::uint16_t y, std::uint16_t width,
                     std::uint16_t height, const Memory* memory, std::uint16_t pitch) {
    // The region goes on as a Rect with y as given, counting rows from the bottom.
    detail::MemoryPtr owned = own(memory);
    if (context) {
        context->resources().updateTexture(handle, {x, y, width, height}, std::move(owned), pitch);
    }
}

FrameBufferHandle createFrameBuffer(std::uint16_t width, std::uint16_t height, TextureFormat format,
                                    std::uint64_t textureFlags) {
    return context ? context->resources().createFrameBuffer(width, height, format, textureFlags)
                   : FrameBufferHandle();
}

TextureHandle getTexture(FrameBufferHandle handle, std::uint8_t attachment) {
    // Only attachment 0 exists; any other index, like a missing context, gives an invalid handle.
    if (!context || attachment != 0) {
        return {};
    }
    const detail::FrameBufferInfo* info = context->resources().find(handle);
    // When find gives no entry, the result is an invalid handle.
    return info ? info->texture : TextureHandle();
}

void destroy(TextureHandle handle) {
    if (context) {
        context->resources().destroy(handle);
    }
}

void destroy(FrameBufferHandle handle) {
    if (context) {
        context->resources().destroy(handle);
    }
}

void destroy(ShaderHandle handle) {
    if (context) {
        context->resources().destroy(handle);
    }
}

void destroy(ProgramHandle handle) {
    if (context) {
        context->resources().destroy(handle);
    }
}

void destroy(UniformHandle handle) {
    if (context) {
        context->resources().destroy(handle);
    }
}

void destroy(IndexBufferHandle handle) {
    if (context) {
        context->resources().destroy(handle);
    }
}

void setState(std::uint64_t state, std::uint32_t rgba) {
    if (context) {
        context->setState(state, rgba);
    }
}

std::uint16_t setScissor(std::uint16_t x, std::uint16_t y, std::uint16_t width,
                         std::uint16_t height) {
    // 0xFFFF, the none index, is returned when no layer runs.
    return context ? context->setScissor(detail::Rect{x, y, width, height}) : 0xFFFF;
}

void setScissor(std::uint16_t cache) {
    if (context) {
        context->setScissor(cache);
    }
}

std::uint32_t setTransform(const void* matrix, std::uint16_t count) {
    // detail::None is returned when no layer runs.
    return context ? context->setTransform(matrix, count) : detail::None;
}

void setTransform(std::uint32_t cache, std::uint16_t count) {
    if (context) {
        context->setTransform(cache, count);
    }
}

void setUniform(UniformHandle uniform, const void* value, std::uint16_t count) {
    if (context) {
        context->setUniform(uniform, value, count);
    }
}

void setTexture(std::uint8_t stage, UniformHandle sampler, TextureHandle texture) {
    if (context) {
        context->setTexture(stage, sampler, texture);
    }
}

void setVertexBuffer(std::uint8_t stream, const TransientVertexBuffer* buffer, std::uint32_t start,
                     std::uint32_t count) {
    if (context) {
        context->setVertexBuffer(stream, buffer, start, count);
    }
}

void setIndexBuffer(IndexBufferHandle buffer, std::uint32_t firstIndex, std::uint32_t count) {
    if (context) {
        context->setIndexBuffer(buffer, firstIndex, count);
    }
}

void submit(ViewId view, ProgramHandle program) {
    if (context) {
        context->submit(view, program);
    }
}

const RecordedFrame& getRecordedFrame() {
    static const RecordedFrame none;
    // Both a missing context and a null recording answer with a static empty frame.
    const RecordedFrame* recorded = context ? context->recording() : nullptr;
    return recorded != nullptr ? *recorded : none;
}

} // namespace platform::gpu
