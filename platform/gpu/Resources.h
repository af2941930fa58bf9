#pragma once

#include "platform/gpu/Backend.h"
#include "platform/gpu/Diagnostics.h"
#include "platform/gpu/HandleTable.h"
#include "platform/gpu/MemoryBlock.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::gpu::detail {

struct FrameBufferInfo {
    TextureHandle texture;
};
struct ShaderInfo {
    ShaderStage stage = ShaderStage::Vertex;
};
struct ProgramInfo {
    ShaderHandle vertex;
    ShaderHandle fragment;
};
struct UniformInfo {
    std::string name;
    UniformType type = UniformType::Vec4;
    std::uint16_t count = 1;
    std::uint32_t references = 0;
};
// A CPU copy of an index buffer, so that a draw's indices can be checked against the vertices
// they may reach.
class IndexBufferInfo {
public:
    IndexBufferInfo() = default;
    explicit IndexBufferInfo(std::vector<std::uint16_t> indices);

    [[nodiscard]] std::uint32_t count() const { return static_cast<std::uint32_t>(indices.size()); }
    // The largest of count indices from first on; the range must lie in the buffer.
    [[nodiscard]] std::uint16_t maxIndex(std::uint32_t first, std::uint32_t count) const;

private:
    static constexpr std::uint32_t BlockSize = 64;

    std::vector<std::uint16_t> indices;
    std::vector<std::uint16_t> blockMax; // of each run of BlockSize indices
};

// The layer's objects: it checks what is asked for, keeps what it needs to know about each
// object, and has the backend make and destroy them. A destroyed object dies at the end of
// the frame, so that draws submitted before the destroy call still see it.
class Resources {
public:
    Resources(Backend& backend, const Diagnostics& diagnostics, const Caps& caps);

    [[nodiscard]] TextureHandle createTexture(std::uint16_t width, std::uint16_t height,
                                              TextureFormat format, std::uint64_t flags,
                                              MemoryPtr memory);
    // region.y counts rows from the bottom row; pitch 0xFFFF: width x bytes per pixel.
    void updateTexture(TextureHandle handle, const Rect& region, MemoryPtr memory,
                       std::uint16_t pitch);
    [[nodiscard]] FrameBufferHandle createFrameBuffer(std::uint16_t width, std::uint16_t height,
                                                      TextureFormat format, std::uint64_t flags);
    [[nodiscard]] ShaderHandle createShader(MemoryPtr memory);
    [[nodiscard]] ProgramHandle createProgram(ShaderHandle vertex, ShaderHandle fragment);
    [[nodiscard]] UniformHandle createUniform(const char* name, UniformType type,
                                              std::uint16_t count);
    [[nodiscard]] IndexBufferHandle createIndexBuffer(MemoryPtr memory);

    void destroy(TextureHandle handle);
    void destroy(FrameBufferHandle handle);
    void destroy(ShaderHandle handle);
    void destroy(ProgramHandle handle);
    void destroy(UniformHandle handle);
    void destroy(IndexBufferHandle handle);

    // Live objects only; null for anything else.
    [[nodiscard]] const TextureInfo* find(TextureHandle handle) const {
        return textures.find(handle);
    }
    [[nodiscard]] const FrameBufferInfo* find(FrameBufferHandle handle) const {
        return frameBuffers.find(handle);
    }
    // Live or dying (destroyed in this frame).
    [[nodiscard]] const FrameBufferInfo* findAny(FrameBufferHandle handle) const {
        return frameBuffers.findAny(handle);
    }
    [[nodiscard]] const ProgramInfo* find(ProgramHandle handle) const {
        return programs.find(handle);
    }
    [[nodiscard]] const UniformInfo* find(UniformHandle handle) const {
        return uniforms.find(handle);
    }
    [[nodiscard]] const IndexBufferInfo* find(IndexBufferHandle handle) const {
        return indexBuffers.find(handle);
    }
    [[nodiscard]] const TextureInfo& textureAt(std::uint16_t slot) { return textures.at(slot); }

    // Destroys the objects that died in the frame that just ran.
    void releaseDying();

private:
    void retire(ObjectKind kind, std::uint16_t slot) { dying.emplace_back(kind, slot); }

    Backend& backend;
    const Diagnostics& diagnostics;
    const Caps& caps;
    HandleTable<TextureTag, TextureInfo> textures;
    HandleTable<FrameBufferTag, FrameBufferInfo> frameBuffers;
    HandleTable<ShaderTag, ShaderInfo> shaders;
    HandleTable<ProgramTag, ProgramInfo> programs;
    HandleTable<UniformTag, UniformInfo> uniforms;
    HandleTable<IndexBufferTag, IndexBufferInfo> indexBuffers;
    std::unordered_map<std::string, UniformHandle> uniformsByName; // live uniforms only
    std::vector<std::pair<ObjectKind, std::uint16_t>> dying;       // in the order destroyed
};

} // namespace platform::gpu::detail
