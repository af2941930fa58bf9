#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of ISO-HDLC, ZIP and zlib (reflected polynomial 0xEDB88320, initial value
// all ones, final complement) of size bytes at data; 0 for no bytes. data may be
// unaligned and may be null when size is 0. Any thread.
[[nodiscard]] std::uint32_t crc32(const void* data, std::size_t size);
