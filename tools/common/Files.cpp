/*
 * Reads and writes whole files through standard streams, turning each failure into
 * std::runtime_error whose text starts with the path. The text writer goes through the binary one,
 * so text is stored byte for byte, with no newline conversion.
 */
#include "tools/common/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tools {

namespace {

// errno is read when the message is built, so it reports the system's error code just after the
// failing stream call.
[[noreturn]] void fail(const std::string& path, const char* what) {
    throw std::runtime_error(path + ": " + what + " (" + std::strerror(errno) + ")");
}

} // namespace

std::vector<std::uint8_t> readBinaryFile(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw, so a missing path, a directory or an unreachable
    // path all end in "no such file".
    if (!std::filesystem::is_regular_file(path, error)) {
        throw std::runtime_error(path + ": no such file");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail(path, "cannot be opened");
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    // bad() marks a failed read; an empty file simply gives an empty vector.
    if (file.bad()) {
        fail(path, "cannot be read");
    }
    return bytes;
}

void writeBinaryFile(const std::string& path, const void* bytes, std::size_t size) {
    const std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path());
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        fail(path, "cannot be created");
    }
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so a write that fails only at the flush is still caught
    // by the check below.
    file.close();
    if (!file) {
        fail(path, "cannot be written");
    }
}

void writeTextFile(const std::string& path, const std::string& text) {
    writeBinaryFile(path, text.data(), text.size());
}

} // namespace tools
