#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writer of KTX 1.1 files, the texture format of the game's archive.
//
// A file holds one plain 2D image, level 0 only, in the machine's byte order (endianness
// 0x04030201), with no key/value data. Rows are stored bottom row first, each padded to a
// multiple of four bytes, the layout that the engine's reader (engine/assets/detail/KtxReader.h)
// and OpenGL take.

namespace tools {

// The formats the engine reads, by their OpenGL internal format.
enum class KtxFormat {
    RGBA8,  // GL_RGBA8, 4 bytes
    R8,     // GL_R8, 1 byte: coverage, luminance or a light mask
    RG8,    // GL_RG8, 2 bytes
    R16,    // GL_R16, 2 bytes (one 16-bit channel)
    RG16,   // GL_RG16, 4 bytes
    RGBA16, // GL_RGBA16, 8 bytes
    Alpha8, // GL_ALPHA8, 1 byte
};

// Bytes of one pixel of format.
[[nodiscard]] unsigned ktxBytesPerPixel(KtxFormat format);

// An image as tools make it: rows top row first, tightly packed, 16-bit channels in the
// machine's byte order.
struct KtxImage {
    KtxFormat format = KtxFormat::RGBA8;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width x height x ktxBytesPerPixel(format) bytes
};

// The file for image. Throws std::invalid_argument when the image is empty, larger than
// 16384 pixels on a side, or its pixels do not match its size and format.
[[nodiscard]] std::vector<std::uint8_t> writeKtx(const KtxImage& image);

} // namespace tools
