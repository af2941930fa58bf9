#pragma once

#include <cstdint>

// The pixel formats of textures: the one list shared by the layer, the engine's image
// decoders and its textures.

namespace platform::gpu {

enum class TextureFormat : std::uint8_t {
    A8,     // one 8-bit channel, stored as GL_R8: shaders read it from .r
    R8,     // GL_R8
    RG8,    // GL_RG8
    R16,    // GL_R16
    RG16,   // GL_RG16
    RGBA8,  // GL_RGBA8, or GL_SRGB8_ALPHA8 with TextureSrgb
    RGBA16, // GL_RGBA16
    Count
};

[[nodiscard]] constexpr bool isFormat(TextureFormat format) {
    return static_cast<int>(format) < static_cast<int>(TextureFormat::Count);
}

// Bytes of one pixel as the layer reads texture data (16-bit channels in the machine's
// order); 0 for a value that is no format.
[[nodiscard]] constexpr std::uint32_t bytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::A8:
    case TextureFormat::R8:
        return 1;
    case TextureFormat::RG8:
    case TextureFormat::R16:
        return 2;
    case TextureFormat::RG16:
    case TextureFormat::RGBA8:
        return 4;
    case TextureFormat::RGBA16:
        return 8;
    case TextureFormat::Count:
        break;
    }
    return 0;
}

[[nodiscard]] constexpr const char* formatName(TextureFormat format) {
    constexpr const char* names[] = {"A8", "R8", "RG8", "R16", "RG16", "RGBA8", "RGBA16"};
    return isFormat(format) ? names[static_cast<int>(format)] : "unknown";
}

} // namespace platform::gpu
