#include "engine/assets/detail/Image.h"

#include "engine/assets/detail/KtxReader.h"

#include <fmt/format.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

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

constexpr std::uint8_t pngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// The PNG format allows no chunk longer than this.
constexpr std::uint32_t maxChunkLength = 0x7FFFFFFF;

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

// A chunk type for a message: its four letters, anything unprintable as '?'.
std::string chunkType(const std::uint8_t* bytes) {
    std::string type(reinterpret_cast<const char*>(bytes), 4);
    for (char& c : type) {
        if (c < 0x20 || c > 0x7E) {
            c = '?';
        }
    }
    return type;
}

// Why the chunks of a PNG do not fit in its bytes; empty when they do, or when the data
// is no PNG (the decoder says so). Every chunk is
//
//   length (4 bytes, big-endian) | type (4) | data (length bytes) | CRC (4)
//
// and stb_image allocates for a chunk's length before it reads the chunk, so a file of a
// few dozen bytes could otherwise make it ask for gigabytes.
std::string checkPngChunks(const std::uint8_t* bytes, std::size_t size) {
    if (size < sizeof pngSignature || std::memcmp(bytes, pngSignature, sizeof pngSignature) != 0) {
        return {};
    }
    std::size_t at = sizeof pngSignature;
    while (at < size) {
        if (size - at < 8) {
            return fmt::format("the PNG ends inside the chunk header at byte {}", at);
        }
        const std::uint32_t length = bigEndian32(bytes + at);
        const std::string type = chunkType(bytes + at + 4);
        const std::uint64_t left = size - at - 8;
        if (length > maxChunkLength || std::uint64_t(length) + 4 > left) {
            return fmt::format("the PNG chunk \"{}\" at byte {} claims {} bytes, but only {} "
                               "bytes of the file follow its header",
                               type, at, length, left);
        }
        at += 8 + std::size_t(length) + 4;
        if (type == "IEND") {
            break;
        }
    }
    return {};
}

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
    if (std::string error = checkPngChunks(bytes, size); !error.empty()) {
        decoded.error = std::move(error);
        return decoded;
    }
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
