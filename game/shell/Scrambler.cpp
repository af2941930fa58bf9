#include "game/shell/Scrambler.h"

#include "engine/core/Platform.h"
#include "game/shell/Crc32.h"
#include "keys/GameKeys.h"

#include <vector>

void scramble(void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] ^= gameScrambleKey[i % gameScrambleKey.size()];
    }
}

bool checkFile(const std::string& path, std::uint32_t expected) {
    // One buffer for the process; emptied first, because readFile leaves it as it was
    // when the file is missing or empty.
    static std::vector<char> buffer;
    buffer.clear();
    vn::readFile(buffer, path, true);
    return crc32(buffer.data(), buffer.size()) == expected;
}
