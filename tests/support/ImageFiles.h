#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vn::test {

// OpenGL internal formats a KTX file names.
inline constexpr std::uint32_t glRgba8 = 0x8058;
inline constexpr std::uint32_t glR8 = 0x8229;
inline constexpr std::uint32_t glRg8 = 0x822B;
inline constexpr std::uint32_t glR16 = 0x822A;
inline constexpr std::uint32_t glRg16 = 0x822C;
inline constexpr std::uint32_t glRgba16 = 0x805B;
inline constexpr std::uint32_t glAlpha8 = 0x803C;

// A KTX 1.1 file as the packing tool writes it. Every field may be changed before
// bytes() to damage the file on purpose.
struct KtxFile {
    std::uint32_t type = 0;
    std::uint32_t typeSize = 0;
    std::uint32_t format = 0;
    std::uint32_t internalFormat = 0;
    std::uint32_t baseInternalFormat = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t arrayElements = 0;
    std::uint32_t faces = 1;
    std::uint32_t mipLevels = 1;
    std::string keyValueData;
    // Level 0: rows tightly packed, bottom row first; 16-bit channels in the machine's
    // order. bytes() pads each row to 4 bytes when the pixels fill width x height.
    std::vector<std::uint8_t> pixels;
    // Written in the opposite byte order (header, image size and 16-bit channels).
    bool swapped = false;
    // The imageSize field; by default the size of the level as written.
    std::optional<std::uint32_t> imageSize;
    // The bytesOfKeyValueData field; by default the size of keyValueData.
    std::optional<std::uint32_t> keyValueBytes;
    // Bytes per pixel used for padding the rows.
    std::uint32_t pixelBytes = 4;

    [[nodiscard]] std::string bytes() const;
};

// A well-formed file of one of the internal formats above; pixels as in KtxFile.
[[nodiscard]] KtxFile makeKtx(std::uint32_t internalFormat, std::uint32_t width,
                              std::uint32_t height, std::vector<std::uint8_t> pixels);

// A PNG file of width x height pixels with 1 to 4 channels; pixels top row first, as
// image files store them.
[[nodiscard]] std::string makePng(int width, int height, int channels,
                                  const std::vector<std::uint8_t>& pixels);

} // namespace vn::test
