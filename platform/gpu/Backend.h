#pragma once

#include "platform/gpu/FrameData.h"
#include "platform/gpu/Recording.h"
#include "platform/gpu/ShaderBlob.h"
#include "platform/gpu/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::gpu::detail {

enum class ObjectKind : std::uint8_t {
    Texture,
    FrameBuffer,
    Shader,
    Program,
    Uniform,
    IndexBuffer
};

struct TextureInfo {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    TextureFormat format = TextureFormat::RGBA8;
    std::uint64_t flags = 0; // TextureSrgb only for RGBA8
    FrameBufferHandle owner; // the framebuffer whose attachment it is
};

// What executes the layer's work: OpenGL, or the null backend that records it. The layer
// (Context) checks every call before it reaches the backend: slots are live, arguments are
// in range, data is large enough. A create call that returns false has reported why; the
// slot is given back. Objects are destroyed only between frames.
class Backend {
public:
    virtual ~Backend() = default;

    // False when the backend cannot run (reported through the diagnostics).
    virtual bool init(const Init& init) = 0;
    // Destroys every object that is still there.
    virtual void shutdown() = 0;
    virtual void reset(const Init::Resolution& resolution) = 0;
    virtual void fillCaps(Caps& caps) = 0;

    virtual bool createShader(std::uint16_t slot, const ShaderSource& source) = 0;
    virtual bool createProgram(std::uint16_t slot, std::uint16_t vertex,
                               std::uint16_t fragment) = 0;
    virtual void createUniform(std::uint16_t slot, const std::string& name, UniformType type,
                               std::uint16_t count) = 0;
    // data: height rows of width pixels, bottom row first, tightly packed; or null.
    virtual bool createTexture(std::uint16_t slot, const TextureInfo& info,
                               const std::uint8_t* data) = 0;
    // data: region.height rows of `pitch` bytes, bottom row first; region.y counts rows from
    // the bottom row of the texture.
    virtual void updateTexture(std::uint16_t slot, const Rect& region, const std::uint8_t* data,
                               std::uint32_t pitch) = 0;
    virtual bool createFrameBuffer(std::uint16_t slot, std::uint16_t texture) = 0;
    virtual bool createIndexBuffer(std::uint16_t slot,
                                   const std::vector<std::uint16_t>& indices) = 0;
    virtual void destroy(ObjectKind kind, std::uint16_t slot) = 0;

    // Memory for the transient vertices of a new reclaim of the budget (the first allocation
    // of a frame): the whole budget, which draws read directly, or null when the backend
    // draws from FrameData::transientData instead, uploaded by runFrame. The memory handed
    // out before stays as it was for the draws already submitted from it.
    virtual std::uint8_t* beginTransient() { return nullptr; }

    virtual void runFrame(const FrameData& frame) = 0;

    // The null backend's record of the last frame; null for other backends.
    [[nodiscard]] virtual const RecordedFrame* recording() const { return nullptr; }
};

} // namespace platform::gpu::detail
