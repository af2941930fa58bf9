#include "game/shell/Crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

using Table = std::array<std::uint32_t, 256>;

// tables[0] is the standard byte table; tables[k][b] is the CRC of byte b followed by
// k zero bytes, so that sixteen bytes can be folded in with sixteen look-ups.
constexpr std::array<Table, 16> makeTables() {
    std::array<Table, 16> tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        tables[0][byte] = crc;
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            const std::uint32_t previous = tables[k - 1][byte];
            tables[k][byte] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr std::array<Table, 16> tables = makeTables();

// Four bytes in little-endian order from a possibly unaligned address.
inline std::uint32_t load32(const unsigned char* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    return value;
}

inline std::uint32_t fold16(std::uint32_t crc, const unsigned char* bytes) {
    const std::uint32_t a = load32(bytes) ^ crc;
    const std::uint32_t b = load32(bytes + 4);
    const std::uint32_t c = load32(bytes + 8);
    const std::uint32_t d = load32(bytes + 12);
    return tables[15][a & 0xFFu] ^ tables[14][(a >> 8) & 0xFFu] ^ tables[13][(a >> 16) & 0xFFu] ^
           tables[12][a >> 24] ^ tables[11][b & 0xFFu] ^ tables[10][(b >> 8) & 0xFFu] ^
           tables[9][(b >> 16) & 0xFFu] ^ tables[8][b >> 24] ^ tables[7][c & 0xFFu] ^
           tables[6][(c >> 8) & 0xFFu] ^ tables[5][(c >> 16) & 0xFFu] ^ tables[4][c >> 24] ^
           tables[3][d & 0xFFu] ^ tables[2][(d >> 8) & 0xFFu] ^ tables[1][(d >> 16) & 0xFFu] ^
           tables[0][d >> 24];
}

} // namespace

std::uint32_t crc32(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    // Whole 64-byte blocks, sixteen bytes per step; then the tail bytewise.
    for (; size >= 64; size -= 64, bytes += 64) {
        crc = fold16(crc, bytes);
        crc = fold16(crc, bytes + 16);
        crc = fold16(crc, bytes + 32);
        crc = fold16(crc, bytes + 48);
    }
    for (; size > 0; --size, ++bytes) {
        crc = (crc >> 8) ^ tables[0][(crc ^ *bytes) & 0xFFu];
    }
    return ~crc;
}
