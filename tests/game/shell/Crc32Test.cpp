/*
 * Checks the project's crc32 against fixed expected values and against zlib's crc32. The inputs
 * are short random buffers at each start offset and length, several-megabyte random buffers, and
 * constant buffers. zlibCrc and randomBytes supply the reference checksum and repeatable input
 * that each test compares through.
 */
#include "game/shell/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Starts from 0, zlib's initial value for a fresh checksum; the cast to uInt holds because every
// size used here stays a few megabytes.
std::uint32_t zlibCrc(const unsigned char* data, std::size_t size) {
    return static_cast<std::uint32_t>(::crc32(0L, data, static_cast<uInt>(size)));
}

std::vector<unsigned char> randomBytes(std::size_t size, unsigned seed) {
    // The fixed seed gives the same bytes on every run, so a failing offset and size repeat; each
    // byte keeps only the low 8 bits of a 32-bit draw.
    std::mt19937 generator(seed);
    std::vector<unsigned char> bytes(size);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(generator());
    }
    return bytes;
}

TEST(Crc32Test, KnownValues) {
    const struct {
        std::string text;
        std::uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& [text, crc] : cases) {
        EXPECT_EQ(crc32(text.data(), text.size()), crc) << "'" << text << "'";
    }
    // A null pointer with zero length must give the same 0 as the empty string.
    EXPECT_EQ(crc32(nullptr, 0), 0u);
}

// Every start offset within a 16-byte window and every length around the 16- and
// 64-byte steps, so that the block path, the tail and unaligned loads all meet zlib.
TEST(Crc32Test, EqualsZlibOnUnalignedBuffersOfEveryShortLength) {
    const std::vector<unsigned char> bytes = randomBytes(16 + 300, 1);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t size = 0; size <= 300; ++size) {
            // ASSERT stops at the first mismatch instead of reporting up to 16 × 301 = 4816
            // failures.
            ASSERT_EQ(crc32(bytes.data() + offset, size), zlibCrc(bytes.data() + offset, size))
                << "offset " << offset << " size " << size;
        }
    }
}

TEST(Crc32Test, EqualsZlibOnMultiMegabyteBuffers) {
    // The extra 37 bytes keep the length off any 16- or 64-byte multiple, so the tail runs after
    // millions of blocks.
    const std::vector<unsigned char> noise = randomBytes(5 * 1024 * 1024 + 37, 2);
    EXPECT_EQ(crc32(noise.data(), noise.size()), zlibCrc(noise.data(), noise.size()));
    EXPECT_EQ(crc32(noise.data() + 3, noise.size() - 3),
              zlibCrc(noise.data() + 3, noise.size() - 3));

    // All-zero and all-0xFF buffers check runs of one byte value.
    for (const unsigned char fill : {0x00, 0xFF}) {
        const std::vector<unsigned char> flat(3 * 1024 * 1024 + 1, fill);
        EXPECT_EQ(crc32(flat.data(), flat.size()), zlibCrc(flat.data(), flat.size()))
            << "fill " << int(fill);
    }
}

} // namespace
