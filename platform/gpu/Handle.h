#pragma once

#include <cstdint>

// The handles of the GPU layer's objects: all that code holding an object needs to know
// of the layer (engine/assets/Texture.h includes this rather than the whole interface).

namespace platform::gpu {

inline constexpr std::uint16_t InvalidHandle = 0xFFFF;

// A handle names one object of the layer. `idx` is the slot (InvalidHandle: none); the
// generation tells a live object from an older one that had the same slot, so a handle
// kept past its object's destruction, or past a shutdown and a second init, is recognised
// as stale and ignored instead of hitting a newer object.
template <typename Tag>
struct Handle {
    std::uint16_t idx = InvalidHandle;
    std::uint32_t generation = 0; // never 0 for an object the layer made

    constexpr bool operator==(const Handle&) const = default;
};

struct TextureTag;
struct FrameBufferTag;
struct ShaderTag;
struct ProgramTag;
struct UniformTag;
struct IndexBufferTag;

using TextureHandle = Handle<TextureTag>;
using FrameBufferHandle = Handle<FrameBufferTag>;
using ShaderHandle = Handle<ShaderTag>;
using ProgramHandle = Handle<ProgramTag>;
using UniformHandle = Handle<UniformTag>;
using IndexBufferHandle = Handle<IndexBufferTag>;

template <typename Tag>
[[nodiscard]] constexpr bool isValid(Handle<Tag> handle) {
    return handle.idx != InvalidHandle;
}

} // namespace platform::gpu
