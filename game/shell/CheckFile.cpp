#include "engine/core/Platform.h"
#include "game/shell/Crc32.h"
#include "game/shell/Scrambler.h"

#include <vector>

bool checkFile(const std::string& path, std::uint32_t expected) {
    // One buffer for the process; emptied first, because readFile leaves it as it was
    // when the file is missing or empty.
    static std::vector<char> buffer;
    buffer.clear();
    vn::readFile(buffer, path, true);
    return crc32(buffer.data(), buffer.size()) == expected;
}
