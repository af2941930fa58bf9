/*
 * Reads a font file whole, in binary mode; a missing or unreadable file yields an empty string.
 */
#include "tests/support/TestFonts.h"

#include <fstream>
#include <iterator>

namespace vn::test {

std::string readFontFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace vn::test
