#pragma once

#include "platform/gpu/Backend.h"
#include "platform/gpu/Diagnostics.h"

#include <cstdint>

namespace platform::gpu::detail {

// OpenGL textures and framebuffers. Names are GLuint values; 0 means none. Each function
// leaves the texture and framebuffer bindings at 0. The context must be current.

// A texture of the format with the sampling of its flags; data as Backend::createTexture.
// 0 on failure (reported as UnableToCreateTexture).
[[nodiscard]] unsigned createGlTexture(const TextureInfo& info, const std::uint8_t* data,
                                       const Diagnostics& diagnostics);
void updateGlTexture(unsigned texture, TextureFormat format, const Rect& region,
                     const std::uint8_t* data, std::uint32_t pitch);
// A framebuffer drawing into the texture; 0 when the driver refuses it (reported when
// diagnostics are given).
[[nodiscard]] unsigned createGlFrameBuffer(unsigned texture, const Diagnostics* diagnostics);
// Whether the driver renders into a texture of the format (made and dropped again).
[[nodiscard]] bool canRenderTo(TextureFormat format, bool srgb);

} // namespace platform::gpu::detail
