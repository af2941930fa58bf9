#include "engine/assets/detail/Image.h"

#include "engine/assets/detail/KtxReader.h"

#include <fmt/format.h>

#include <climits>
#include <cstring>
#include <memory>

// stb_image is compiled into this file only (static functions), so that it can never
// clash with another copy in the program. Only its PNG decoder is built: the game's
// data is PNG and KTX, and the other decoders trust their files too far (out-of-bounds
// writes, uninitialised pixels, huge allocations for tiny files).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

namespace vn::detail {

static_assert(STBI_MAX_DIMENSIONS == maxImageSide);

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Deflate gives at most 1032 bytes for each byte of its input (see Archive.cpp).
constexpr std::uint64_t maxDeflateRatio = 1032;

// stb_image's reason for its last failure; it does not give one on every path.
std::string failureReason() {
    const char* reason = stbi_failure_reason();
    return reason != nullptr ? reason : "no reason given";
}

DecodedImage decodeWithStb(const void* data, std::size_t size) {
    DecodedImage decoded;
    if (size == 0) {
        decoded.error = "no image data";
        return decoded;
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        decoded.error = "the image file is too large";
        return decoded;
    }
    const auto* bytes = static_cast<const stbi_uc*>(data);
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    // The size first, from the header: the decoder allocates for it before it reads
    // the pixel data.
    if (stbi_info_from_memory(bytes, length, &width, &height, &channels) == 0) {
        decoded.error = fmt::format("not a PNG or KTX image ({})", failureReason());
        return decoded;
    }
    if (width <= 0 || height <= 0 || width > maxImageSide || height > maxImageSide ||
        channels < 1 || channels > 4) {
        decoded.error =
            fmt::format("impossible image: {} x {} pixels of {} channels", width, height, channels);
        return decoded;
    }
    // Each row is a filter byte and at least a byte a channel, deflated at best 1032 : 1.
    const std::uint64_t rowBytes = 1 + std::uint64_t(width) * std::uint64_t(channels);
    if (rowBytes * std::uint64_t(height) > std::uint64_t(size) * maxDeflateRatio) {
        decoded.error = fmt::format("impossible image: {} x {} pixels cannot come from {} bytes",
                                    width, height, size);
        return decoded;
    }
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, 0));
    if (pixels == nullptr) {
        decoded.error = fmt::format("the image cannot be decoded ({})", failureReason());
        return decoded;
    }

    Image& image = decoded.image;
    constexpr ImageFormat formats[] = {ImageFormat::R8, ImageFormat::RG8, ImageFormat::RGBA8,
                                       ImageFormat::RGBA8};
    image.format = formats[channels - 1];
    image.width = width;
    image.height = height;
    const auto sourceRow = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    const std::size_t targetRow =
        static_cast<std::size_t>(width) * platform::gpu::bytesPerPixel(image.format);
    image.pixels.resize(targetRow * static_cast<std::size_t>(height));
    // stb_image gives the top row first; textures take the bottom row first.
    for (int row = 0; row < height; ++row) {
        const stbi_uc* source = pixels.get() + static_cast<std::size_t>(row) * sourceRow;
        std::uint8_t* target =
            image.pixels.data() + static_cast<std::size_t>(height - 1 - row) * targetRow;
        if (channels != 3) {
            std::memcpy(target, source, sourceRow);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            std::memcpy(target + 4 * x, source + 3 * x, 3);
            target[4 * x + 3] = 0xFF;
        }
    }
    return decoded;
}

} // namespace

DecodedImage decodeImage(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) {
        return {Image{}, "no image data"};
    }
    if (isKtx(data, size)) {
        return readKtx(data, size);
    }
    return decodeWithStb(data, size);
}

} // namespace vn::detail
