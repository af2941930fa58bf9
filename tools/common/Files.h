#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The whole file at path. Throws std::runtime_error naming the file when it cannot be read.
[[nodiscard]] std::vector<std::uint8_t> readBinaryFile(const std::string& path);

// Replaces the file at path with bytes, creating missing folders. Throws std::runtime_error
// naming the file when it cannot be written.
void writeBinaryFile(const std::string& path, const void* bytes, std::size_t size);

// The same for text.
void writeTextFile(const std::string& path, const std::string& text);

} // namespace tools
