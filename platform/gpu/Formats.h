/*
 * Helpers that read TextureFormat values: a range check, the bytes per pixel the layer reads, and
 * a display name.
 */
#pragma once

#include "platform/gpu/Types.h"

#include <cstdint>

namespace platform::gpu::detail {

[[nodiscard]] constexpr bool isFormat(TextureFormat format) {
    // This relies on Count being the last enumerator; any value from Count upward counts as no
    // format.
    return static_cast<int>(format) < static_cast<int>(TextureFormat::Count);
}

// Bytes of one pixel as the layer reads texture data.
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
    // Zero for Count or any value outside the switch.
    return 0;
}

[[nodiscard]] constexpr const char* formatName(TextureFormat format) {
    // Indexed by the enum's value, so the names must stay in the same order as TextureFormat.
    constexpr const char* names[] = {"A8", "R8", "RG8", "R16", "RG16", "RGBA8", "RGBA16"};
    return isFormat(format) ? names[static_cast<int>(format)] : "unknown";
}

} // namespace platform::gpu::detail
