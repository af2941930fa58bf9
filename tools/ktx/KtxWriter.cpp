/*
 * Turns one image, stored top row first and tightly packed, into the bytes of a KTX 1.1 file. The
 * file holds the identifier, an endianness word, twelve header words, one image-size word, and
 * then the rows bottom first, each padded to four bytes. glFormat supplies the OpenGL type, size
 * and format codes the header needs, and ktxBytesPerPixel gives the row width. writeKtx checks the
 * image against both before building the output in one vector.
 */
#include "tools/ktx/KtxWriter.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace tools {

namespace {

constexpr std::array<std::uint8_t, 12> identifier = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                                     0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int maxSide = 16384;

constexpr std::uint32_t glUnsignedByte = 0x1401;
constexpr std::uint32_t glUnsignedShort = 0x1403;

// glType, glTypeSize, glFormat, glInternalFormat and glBaseInternalFormat of a format.
struct GlFormat {
    std::uint32_t type;
    std::uint32_t typeSize;
    std::uint32_t format;
    std::uint32_t internalFormat;
};

// Every enumerator has a case that returns, so the throw after the switch is reached only by a
// value outside them.
GlFormat glFormat(KtxFormat format) {
    constexpr std::uint32_t red = 0x1903, rg = 0x8227, rgba = 0x1908, alpha = 0x1906;
    switch (format) {
    case KtxFormat::RGBA8:
        return {glUnsignedByte, 1, rgba, 0x8058};
    case KtxFormat::R8:
        return {glUnsignedByte, 1, red, 0x8229};
    case KtxFormat::RG8:
        return {glUnsignedByte, 1, rg, 0x822B};
    case KtxFormat::R16:
        return {glUnsignedShort, 2, red, 0x822A};
    case KtxFormat::RG16:
        return {glUnsignedShort, 2, rg, 0x822C};
    case KtxFormat::RGBA16:
        return {glUnsignedShort, 2, rgba, 0x805B};
    case KtxFormat::Alpha8:
        return {glUnsignedByte, 1, alpha, 0x803C};
    }
    throw std::invalid_argument("unknown KTX format");
}

// The word's bytes go out in the machine's own order; the 0x04030201 word written first lets a
// reader tell which order that is.
void appendWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

unsigned ktxBytesPerPixel(KtxFormat format) {
    switch (format) {
    case KtxFormat::R8:
    case KtxFormat::Alpha8:
        return 1;
    case KtxFormat::RG8:
    case KtxFormat::R16:
        return 2;
    case KtxFormat::RGBA8:
    case KtxFormat::RG16:
        return 4;
    case KtxFormat::RGBA16:
        return 8;
    }
    throw std::invalid_argument("unknown KTX format");
}

std::vector<std::uint8_t> writeKtx(const KtxImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > maxSide || image.height > maxSide) {
        throw std::invalid_argument("a KTX image must be 1 to 16384 pixels on each side, not " +
                                    std::to_string(image.width) + " x " +
                                    std::to_string(image.height));
    }
    const GlFormat gl = glFormat(image.format);
    const std::size_t rowBytes =
        static_cast<std::size_t>(image.width) * ktxBytesPerPixel(image.format);
    // Rounds up to a multiple of four: an RG8 row of width 3 has 6 bytes and is stored in 8, two
    // of them zero padding.
    const std::size_t paddedRowBytes = (rowBytes + 3) / 4 * 4;
    const auto height = static_cast<std::size_t>(image.height);
    if (image.pixels.size() != rowBytes * height) {
        throw std::invalid_argument("the image holds " + std::to_string(image.pixels.size()) +
                                    " bytes where its size and format need " +
                                    std::to_string(rowBytes * height));
    }

    std::vector<std::uint8_t> out(identifier.begin(), identifier.end());
    // 64 is the 12-byte identifier plus thirteen 4-byte words; the extra 4 is the image-size word.
    out.reserve(64 + 4 + paddedRowBytes * height);
    appendWord(out, 0x04030201u);
    const std::uint32_t header[] = {gl.type,
                                    gl.typeSize,
                                    gl.format,
                                    gl.internalFormat,
                                    gl.format, // glBaseInternalFormat
                                    static_cast<std::uint32_t>(image.width),
                                    static_cast<std::uint32_t>(image.height),
                                    0,  // pixelDepth: a 2D image
                                    0,  // numberOfArrayElements: not an array
                                    1,  // numberOfFaces
                                    1,  // numberOfMipmapLevels
                                    0}; // bytesOfKeyValueData
    for (const std::uint32_t word : header) {
        appendWord(out, word);
    }
    // The size counts the padded rows, so the RG8 row above gives 8 × height bytes.
    appendWord(out, static_cast<std::uint32_t>(paddedRowBytes * height));
    // row-- > 0 walks from height − 1 down to 0 without wrapping the unsigned index, writing the
    // bottom source row first; height is at least 1 after the checks above.
    for (std::size_t row = height; row-- > 0;) {
        const std::uint8_t* source = image.pixels.data() + row * rowBytes;
        out.insert(out.end(), source, source + rowBytes);
        out.insert(out.end(), paddedRowBytes - rowBytes, 0);
    }
    return out;
}

} // namespace tools
