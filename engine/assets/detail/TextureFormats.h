#pragma once

#include "engine/assets/Texture.h"
#include "platform/gpu/TextureFormat.h"

namespace vn::detail {

// The GPU layer's format of each texture format: the same seven formats, one to one.
[[nodiscard]] platform::gpu::TextureFormat gpuFormat(Texture::Format format);

// The format a texture reports for a decoded image: an R8 image is stored as A8 (one
// channel of coverage or luminance, drawn with the alpha program); every other format is
// its own.
[[nodiscard]] Texture::Format storedFormat(platform::gpu::TextureFormat format);

} // namespace vn::detail
