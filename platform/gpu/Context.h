#pragma once

#include "platform/gpu/Backend.h"
#include "platform/gpu/Diagnostics.h"
#include "platform/gpu/FrameData.h"
#include "platform/gpu/MemoryBlock.h"
#include "platform/gpu/Resources.h"
#include "platform/gpu/VertexLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gpu::detail {

// The state of an initialised layer: its objects, the views, the draw being put together
// and the frame being recorded. Gpu.cpp holds one between init and shutdown.
class Context {
public:
    explicit Context(const Init& init);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // False when the renderer type is unknown or the backend cannot start; the context must
    // then be dropped.
    [[nodiscard]] bool start();

    void reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags,
               TextureFormat format);
    std::uint32_t frame();
    void requestScreenShot(const char* path);
    [[nodiscard]] const Caps& getCaps() const { return caps; }
    [[nodiscard]] RendererType type() const { return settings.type; }
    [[nodiscard]] const Init::Resolution& resolution() const { return settings.resolution; }
    [[nodiscard]] const RecordedFrame* recording() const { return backend->recording(); }
    [[nodiscard]] Resources& resources() { return objects; }

    // Views.
    void setViewClear(ViewId view, std::uint16_t flags, std::uint32_t rgba);
    void setViewRect(ViewId view, const Rect& rect);
    void setViewFrameBuffer(ViewId view, FrameBufferHandle frameBuffer);
    void setViewMode(ViewId view, ViewMode mode);
    void touch(ViewId view);

    // Transient vertices.
    [[nodiscard]] std::uint32_t getAvailTransientVertexBuffer(std::uint32_t count,
                                                              const VertexLayout& layout);
    void allocTransientVertexBuffer(TransientVertexBuffer* buffer, std::uint32_t count,
                                    const VertexLayout& layout);

    // The draw being put together.
    void setState(std::uint64_t state, std::uint32_t rgba);
    [[nodiscard]] std::uint16_t setScissor(const Rect& rect);
    void setScissor(std::uint16_t cache);
    [[nodiscard]] std::uint32_t setTransform(const void* matrix, std::uint16_t count);
    void setTransform(std::uint32_t cache, std::uint16_t count);
    void setUniform(UniformHandle uniform, const void* value, std::uint16_t count);
    void setTexture(std::uint8_t stage, UniformHandle sampler, TextureHandle texture);
    void setVertexBuffer(std::uint8_t stream, const TransientVertexBuffer* buffer,
                         std::uint32_t start, std::uint32_t count);
    void setIndexBuffer(IndexBufferHandle buffer, std::uint32_t firstIndex, std::uint32_t count);
    void submit(ViewId view, ProgramHandle program);

private:
    [[nodiscard]] bool checkView(ViewId view, const char* call) const;
    [[nodiscard]] std::uint16_t registerLayout(const VertexLayout& layout);
    [[nodiscard]] bool checkDraw(const DrawCall& draw) const;
    // The first transient allocation of a frame takes the whole budget back.
    void reclaimTransient();

    Init settings;
    Diagnostics diagnostics;
    std::unique_ptr<Backend> backend;
    Caps caps;
    Resources objects;
    FrameData frameData;
    std::uint32_t frameNumber = 0;

    DrawCall pending;                    // the draw being put together
    std::uint32_t pendingGeneration = 0; // transient generation of its vertex buffer

    std::vector<VertexLayout> layouts;
    // The budget in the layer's memory, uploaded by frame(), for backends that draw from
    // nothing of their own (and whenever the backend has no memory to give).
    std::vector<std::uint8_t> transient;
    std::uint8_t* transientMemory = nullptr; // the budget of the current reclaim
    std::uint32_t transientUsed = 0;         // bytes allocated since the last reclaim
    std::uint32_t transientGeneration = 0;   // current reclaim; older allocations are stale
    bool transientReclaimed = false;         // this frame has allocated already
    // Allocations that did not fit: written by the caller, never drawn.
    std::vector<std::vector<std::uint8_t>> overflow;
};

} // namespace platform::gpu::detail
