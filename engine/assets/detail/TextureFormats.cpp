/*
 * Maps texture formats to GPU-layer formats and back through one table of seven pairs. gpuFormat
 * searches the table by texture format, and storedFormat searches it by GPU format. Values not
 * found in the table fall back to RGBA8 in both directions.
 */
#include "engine/assets/detail/TextureFormats.h"

#include <array>
#include <utility>

namespace vn::detail {

namespace {

namespace gpu = platform::gpu;

constexpr std::array<std::pair<Texture::Format, gpu::TextureFormat>, 7> formats = {{
    {Texture::Format::A8, gpu::TextureFormat::A8},
    {Texture::Format::R8, gpu::TextureFormat::R8},
    {Texture::Format::RG8, gpu::TextureFormat::RG8},
    {Texture::Format::R16, gpu::TextureFormat::R16},
    {Texture::Format::RG16, gpu::TextureFormat::RG16},
    {Texture::Format::RGBA8, gpu::TextureFormat::RGBA8},
    {Texture::Format::RGBA16, gpu::TextureFormat::RGBA16},
}};

} // namespace

gpu::TextureFormat gpuFormat(Texture::Format format) {
    for (const auto& [texture, layer] : formats) {
        if (texture == format) {
            return layer;
        }
    }
    return gpu::TextureFormat::RGBA8;
}

Texture::Format storedFormat(gpu::TextureFormat format) {
    // Must come before the loop, because the table also pairs R8 with R8 and would return that
    // instead.
    if (format == gpu::TextureFormat::R8) {
        return Texture::Format::A8;
    }
    for (const auto& [texture, layer] : formats) {
        if (layer == format) {
            return texture;
        }
    }
    return Texture::Format::RGBA8;
}

} // namespace vn::detail
