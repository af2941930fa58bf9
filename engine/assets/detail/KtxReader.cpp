/*
 * Reads a 2D KTX 1.1 file into an Image. isKtx matches the 12-byte identifier. readKtx reads the
 * 64-byte header in the file's byte order and looks its internal format up among seven supported
 * layouts. It checks every size against the data, then copies only the first mipmap level, row by
 * row without the 4-byte row padding. Where the byte orders differ it swaps the bytes of 16-bit
 * channels.
 */
#include "engine/assets/detail/KtxReader.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace vn::detail {

namespace {

constexpr std::array<std::uint8_t, 12> identifier = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                                     0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
// Read without swapping, the byte-order word equals sameOrder when the file was written in this
// machine's byte order and swappedOrder when it was written in the other.
constexpr std::uint32_t sameOrder = 0x04030201u;
constexpr std::uint32_t swappedOrder = 0x01020304u;
constexpr std::size_t headerSize = 64;

constexpr std::uint32_t glUnsignedByte = 0x1401;
constexpr std::uint32_t glUnsignedShort = 0x1403;

// One supported internal format, the engine format it becomes, and the pixel type and type size
// the header must name with it.
struct Layout {
    std::uint32_t internalFormat;
    ImageFormat format;
    std::uint32_t type;
    std::uint32_t typeSize;
};

constexpr std::array<Layout, 7> layouts = {{
    {0x8058, ImageFormat::RGBA8, glUnsignedByte, 1},   // GL_RGBA8
    {0x8229, ImageFormat::R8, glUnsignedByte, 1},      // GL_R8
    {0x822B, ImageFormat::RG8, glUnsignedByte, 1},     // GL_RG8
    {0x822A, ImageFormat::R16, glUnsignedShort, 2},    // GL_R16
    {0x822C, ImageFormat::RG16, glUnsignedShort, 2},   // GL_RG16
    {0x805B, ImageFormat::RGBA16, glUnsignedShort, 2}, // GL_RGBA16
    {0x803C, ImageFormat::A8, glUnsignedByte, 1},      // GL_ALPHA8
}};

// The header fields after the endianness, in file order.
struct Header {
    std::uint32_t type;
    std::uint32_t typeSize;
    std::uint32_t format;
    std::uint32_t internalFormat;
    std::uint32_t baseInternalFormat;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t depth;
    std::uint32_t arrayElements;
    std::uint32_t faces;
    std::uint32_t mipLevels;
    std::uint32_t keyValueBytes;
};

std::uint32_t swap32(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// memcpy reads the word from any alignment.
std::uint32_t readWord(const std::uint8_t* at, bool swapped) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return swapped ? swap32(value) : value;
}

DecodedImage failure(std::string reason) {
    return {Image{}, std::move(reason)};
}

} // namespace

bool isKtx(const void* data, std::size_t size) {
    return data != nullptr && size >= identifier.size() &&
           std::memcmp(data, identifier.data(), identifier.size()) == 0;
}

DecodedImage readKtx(const void* data, std::size_t size) {
    if (!isKtx(data, size)) {
        return failure("not a KTX 1.1 file");
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size < headerSize) {
        return failure("the KTX header is cut short");
    }
    const std::uint32_t order = readWord(bytes + 12, false);
    if (order != sameOrder && order != swappedOrder) {
        return failure(fmt::format("unknown KTX byte order 0x{:08X}", order));
    }
    const bool swapped = order == swappedOrder;
    // Twelve words at bytes 16 to 63, which end at headerSize.
    std::array<std::uint32_t, 12> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = readWord(bytes + 16 + 4 * i, swapped);
    }
    Header header{};
    static_assert(sizeof(Header) == sizeof(fields));
    // Header is twelve uint32 fields in file order; the static_assert keeps its size equal to the
    // array's.
    std::memcpy(&header, fields.data(), sizeof header);

    const Layout* layout = nullptr;
    // The table's internal formats differ, so at most one entry matches.
    for (const Layout& candidate : layouts) {
        if (candidate.internalFormat == header.internalFormat) {
            layout = &candidate;
        }
    }
    if (layout == nullptr) {
        return failure(fmt::format("unsupported KTX format 0x{:X}", header.internalFormat));
    }
    // For example, GL_R16 must come with glUnsignedShort and a type size of 2.
    if (header.type != layout->type || header.typeSize != layout->typeSize) {
        return failure(fmt::format("KTX pixel type 0x{:X} of size {} does not fit format 0x{:X}",
                                   header.type, header.typeSize, header.internalFormat));
    }
    // Depth and array elements of 0 and a single face leave one 2D image; a cube map, with 6
    // faces, is refused.
    if (header.depth != 0 || header.arrayElements != 0 || header.faces != 1) {
        return failure("the KTX file is not a plain 2D image");
    }
    if (header.width == 0 || header.height == 0 || header.width > maxImageSide ||
        header.height > maxImageSide) {
        return failure(
            fmt::format("impossible KTX image size {} x {}", header.width, header.height));
    }

    // 64-bit arithmetic: no product of 32-bit fields can wrap around.
    const std::uint64_t pixelBytes = platform::gpu::bytesPerPixel(layout->format);
    const std::uint64_t rowBytes = header.width * pixelBytes;
    // Each row is padded to a multiple of 4 bytes: an R8 row 5 pixels wide holds 5 bytes and takes
    // 8.
    const std::uint64_t paddedRowBytes = (rowBytes + 3) / 4 * 4;
    // Example: 5 x 3 R8 pixels take 24 bytes in the file.
    const std::uint64_t levelBytes = paddedRowBytes * header.height;
    const std::uint64_t levelOffset = std::uint64_t{headerSize} + header.keyValueBytes;
    // The key-value data is skipped; at least the 4-byte image size must follow it.
    if (levelOffset + 4 > size) {
        return failure("the KTX file ends before its first image");
    }
    const std::uint32_t imageSize = readWord(bytes + levelOffset, swapped);
    // A larger imageSize is accepted and the bytes beyond the level are ignored.
    if (imageSize < levelBytes) {
        return failure(fmt::format("the KTX image holds {} bytes where {} x {} pixels need {}",
                                   imageSize, header.width, header.height, levelBytes));
    }
    // In 64 bits this sum cannot wrap, so the whole level lies inside the data.
    if (levelOffset + 4 + imageSize > size) {
        return failure("the KTX image is cut short");
    }

    DecodedImage decoded;
    Image& image = decoded.image;
    image.format = layout->format;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    // The Image keeps its rows tightly packed, without the file's padding.
    image.pixels.resize(static_cast<std::size_t>(rowBytes * header.height));
    const std::uint8_t* source = bytes + levelOffset + 4;
    for (std::uint32_t row = 0; row < header.height; ++row) {
        std::memcpy(image.pixels.data() + row * rowBytes, source + row * paddedRowBytes,
                    static_cast<std::size_t>(rowBytes));
    }
    // Each 16-bit channel was stored in the other byte order, so its two bytes trade places; 8-bit
    // formats need nothing.
    if (swapped && layout->typeSize == 2) {
        for (std::size_t i = 0; i + 1 < image.pixels.size(); i += 2) {
            std::swap(image.pixels[i], image.pixels[i + 1]);
        }
    }
    return decoded;
}

} // namespace vn::detail
