#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// XORs byte i of data with byte (i mod 64) of the game's 64-character key, for every i
// below size. Applying it twice restores the bytes. The asset archive and the progress
// files are stored this way. Any thread.
void scramble(void* data, std::size_t size);

// Whether the CRC-32 of the whole file at path (raw bytes) equals expected. A missing,
// unreadable or empty file reads as no bytes, whose CRC-32 is 0. Keeps one buffer for
// the whole process: main thread only.
[[nodiscard]] bool checkFile(const std::string& path, std::uint32_t expected);
