#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::linux {

// Memory sizes in bytes. Virtual memory is what programs can be given in all:
// physical memory plus swap.
struct MemoryFacts {
    std::uint64_t physicalTotal = 0;
    std::uint64_t physicalAvailable = 0;
    std::uint64_t virtualTotal = 0;
    std::uint64_t virtualAvailable = 0;
};

// Reads /proc/meminfo text (values in kB). Available physical memory is
// MemAvailable, or MemFree + Buffers + Cached on kernels without it; missing swap
// counts as none. Nothing when MemTotal is missing or no number.
[[nodiscard]] std::optional<MemoryFacts> parseMemInfo(const std::string& text);

// The same facts from the sysinfo call (free plus buffer memory counts as
// available); all 0 when the call fails.
[[nodiscard]] MemoryFacts querySysinfoMemory();

// parseMemInfo of this machine's /proc/meminfo, else querySysinfoMemory.
[[nodiscard]] MemoryFacts readMemory();

} // namespace platform::linux
