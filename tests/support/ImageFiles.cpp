#include "tests/support/ImageFiles.h"

#include <array>
#include <cstring>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace vn::test {

namespace {

constexpr std::uint32_t glUnsignedByte = 0x1401;
constexpr std::uint32_t glUnsignedShort = 0x1403;

struct Layout {
    std::uint32_t internalFormat;
    std::uint32_t format;
    std::uint32_t type;
    std::uint32_t typeSize;
    std::uint32_t pixelBytes;
};

constexpr std::array<Layout, 7> layouts = {{
    {glRgba8, 0x1908, glUnsignedByte, 1, 4},   // GL_RGBA
    {glR8, 0x1903, glUnsignedByte, 1, 1},      // GL_RED
    {glRg8, 0x8227, glUnsignedByte, 1, 2},     // GL_RG
    {glR16, 0x1903, glUnsignedShort, 2, 2},    // GL_RED
    {glRg16, 0x8227, glUnsignedShort, 2, 4},   // GL_RG
    {glRgba16, 0x1908, glUnsignedShort, 2, 8}, // GL_RGBA
    {glAlpha8, 0x1906, glUnsignedByte, 1, 1},  // GL_ALPHA
}};

std::uint32_t swap32(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

void appendWord(std::string& out, std::uint32_t value, bool swapped) {
    if (swapped) {
        value = swap32(value);
    }
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.append(bytes, 4);
}

void appendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

} // namespace

std::string KtxFile::bytes() const {
    std::string out = "\xAB"
                      "KTX 11"
                      "\xBB\r\n\x1A\n";
    appendWord(out, 0x04030201u, swapped);
    for (const std::uint32_t field :
         {type, typeSize, format, internalFormat, baseInternalFormat, width, height, depth,
          arrayElements, faces, mipLevels,
          keyValueBytes.value_or(static_cast<std::uint32_t>(keyValueData.size()))}) {
        appendWord(out, field, swapped);
    }
    out += keyValueData;

    // Rows are padded when the pixels fill the declared size; a file whose size fields
    // were damaged on purpose carries the pixels as they are.
    std::vector<std::uint8_t> level = pixels;
    const std::uint64_t rowBytes = std::uint64_t{width} * pixelBytes;
    if (rowBytes * height == pixels.size() && rowBytes > 0) {
        const std::uint64_t paddedRowBytes = (rowBytes + 3) / 4 * 4;
        level.assign(paddedRowBytes * height, 0);
        for (std::uint64_t row = 0; row < height; ++row) {
            std::memcpy(level.data() + row * paddedRowBytes, pixels.data() + row * rowBytes,
                        rowBytes);
        }
    }
    appendWord(out, imageSize.value_or(static_cast<std::uint32_t>(level.size())), swapped);
    if (swapped && typeSize == 2) {
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            std::swap(level[i], level[i + 1]);
        }
    }
    out.append(reinterpret_cast<const char*>(level.data()), level.size());
    return out;
}

KtxFile makeKtx(std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                std::vector<std::uint8_t> pixels) {
    for (const Layout& layout : layouts) {
        if (layout.internalFormat == internalFormat) {
            KtxFile file;
            file.type = layout.type;
            file.typeSize = layout.typeSize;
            file.format = layout.format;
            file.internalFormat = internalFormat;
            file.baseInternalFormat = layout.format;
            file.width = width;
            file.height = height;
            file.pixels = std::move(pixels);
            file.pixelBytes = layout.pixelBytes;
            return file;
        }
    }
    throw std::invalid_argument("makeKtx: no such internal format");
}

std::string makePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
    std::string out;
    if (stbi_write_png_to_func(appendToString, &out, width, height, channels, pixels.data(),
                               width * channels) == 0) {
        throw std::runtime_error("makePng: stb_image_write failed");
    }
    return out;
}

} // namespace vn::test
