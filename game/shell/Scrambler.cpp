#include "game/shell/Scrambler.h"

#include "keys/GameKeys.h"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t keySize = gameScrambleKey.size();
static_assert(keySize % sizeof(std::uint64_t) == 0, "the key is a whole number of words");

} // namespace

void scramble(void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    // Whole key lengths eight bytes at a time (the archive is tens of megabytes), the
    // rest byte by byte.
    std::array<std::uint64_t, keySize / sizeof(std::uint64_t)> keyWords{};
    std::memcpy(keyWords.data(), gameScrambleKey.data(), keySize);
    std::size_t i = 0;
    for (; size - i >= keySize; i += keySize) {
        for (std::size_t w = 0; w < keyWords.size(); ++w) {
            unsigned char* at = bytes + i + w * sizeof(std::uint64_t);
            std::uint64_t word = 0;
            std::memcpy(&word, at, sizeof word);
            word ^= keyWords[w];
            std::memcpy(at, &word, sizeof word);
        }
    }
    for (; i < size; ++i) {
        bytes[i] ^= gameScrambleKey[i % keySize];
    }
}
