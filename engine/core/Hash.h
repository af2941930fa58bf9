#pragma once

#include <cstdint>
#include <string_view>

namespace vn {

// The 32-bit FNV-1a hash of the bytes of a UTF-8 name. Named events, node names,
// scheduler tasks, uniforms and assets are compared by this value.
[[nodiscard]] constexpr std::uint32_t hash(std::string_view name) {
    std::uint32_t value = 0x811C9DC5u;
    for (const char c : name) {
        value ^= static_cast<std::uint8_t>(c);
        value *= 16777619u;
    }
    return value;
}

} // namespace vn
