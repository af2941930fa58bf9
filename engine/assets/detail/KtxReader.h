#pragma once

#include "engine/assets/detail/Image.h"

#include <cstddef>

// Reader of KTX 1.1 files, the format of the sprite-sheet textures.
//
// Layout (all numbers 32-bit, in the byte order the endianness field shows):
//
//   offset  0  identifier  AB 4B 54 58 20 31 31 BB 0D 0A 1A 0A   ("«KTX 11»\r\n\x1A\n")
//          12  endianness  0x04030201 as written by the file's machine
//          16  glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat,
//              pixelWidth, pixelHeight, pixelDepth, numberOfArrayElements,
//              numberOfFaces, numberOfMipmapLevels, bytesOfKeyValueData
//          64  key/value data (bytesOfKeyValueData bytes, skipped)
//              then per mip level: imageSize, then its rows, each padded to 4 bytes
//
// Rows are stored as OpenGL takes them, bottom row first. Only level 0 is read, of a
// plain 2D image (no depth, no array, one face), with glInternalFormat GL_RGBA8,
// GL_R8, GL_RG8, GL_R16, GL_RG16, GL_RGBA16 or GL_ALPHA8 and the matching unsigned
// glType and glTypeSize.

namespace vn::detail {

// True when the data begins with the KTX 1.1 identifier.
[[nodiscard]] bool isKtx(const void* data, std::size_t size);

// Level 0 of the file, rows unpadded; 16-bit channels come in the machine's order.
[[nodiscard]] DecodedImage readKtx(const void* data, std::size_t size);

} // namespace vn::detail
