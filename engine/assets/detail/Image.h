#pragma once

#include "platform/gpu/TextureFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vn::detail {

// The decoders produce the GPU layer's formats (platform::gpu::bytesPerPixel gives a
// pixel's size). A8 is coverage or luminance, R8 a plain red channel; 16-bit channels
// are in the machine's order.
using ImageFormat = platform::gpu::TextureFormat;

// Neither side of a decoded image is larger than this: the largest texture the engine
// asks the graphics driver for.
inline constexpr int maxImageSide = 16384;

// A decoded image, CPU side. Rows are tightly packed and run bottom row first, the
// order in which textures take them:
//
//   pixels: row 0 (bottom) | row 1 | ... | row height - 1 (top)
struct Image {
    ImageFormat format = ImageFormat::RGBA8;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width x height x platform::gpu::bytesPerPixel(format)
};

// An image, or why the data is not one.
struct DecodedImage {
    Image image;       // meaningful only when error is empty
    std::string error; // empty on success
};

// Decodes a KTX 1.1 file (see KtxReader.h) or a PNG image. PNG images come as 1
// channel: R8, 2: RG8, 3: RGBA8 with opaque alpha, 4: RGBA8, at 8 bits per channel.
// Every size in the data (the image's sides, each PNG chunk's length) is checked against
// the data before anything is allocated for it: damaged data gives an error, never a read
// outside it nor an allocation the data cannot fill. Other image formats are refused. Any
// thread.
[[nodiscard]] DecodedImage decodeImage(const void* data, std::size_t size);

} // namespace vn::detail
