#include "platform/linux/Memory.h"

#include "platform/linux/TextFile.h"

#include <sys/sysinfo.h>

#include <charconv>
#include <limits>
#include <map>
#include <sstream>

namespace platform::linux {

namespace {

// "MemTotal:       24682156 kB" -> {"MemTotal", bytes}. Lines whose value is no
// number are skipped.
std::map<std::string, std::uint64_t> readSizes(const std::string& text) {
    std::map<std::string, std::uint64_t> sizes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string value = trim(line.substr(colon + 1));
        std::uint64_t number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc()) {
            continue;
        }
        const std::string unit = trim(std::string(end, value.data() + value.size()));
        std::uint64_t factor = 1;
        if (unit == "kB") {
            factor = 1024;
        } else if (!unit.empty()) {
            continue;
        }
        if (number > std::numeric_limits<std::uint64_t>::max() / factor) {
            continue;
        }
        sizes[trim(line.substr(0, colon))] = number * factor;
    }
    return sizes;
}

} // namespace

std::optional<MemoryFacts> parseMemInfo(const std::string& text) {
    const auto sizes = readSizes(text);
    const auto sizeOf = [&sizes](const char* key) -> std::optional<std::uint64_t> {
        const auto found = sizes.find(key);
        return found == sizes.end() ? std::nullopt : std::optional(found->second);
    };
    const auto total = sizeOf("MemTotal");
    if (!total) {
        return std::nullopt;
    }
    MemoryFacts facts;
    facts.physicalTotal = *total;
    if (const auto available = sizeOf("MemAvailable")) {
        facts.physicalAvailable = *available;
    } else {
        facts.physicalAvailable = sizeOf("MemFree").value_or(0) + sizeOf("Buffers").value_or(0) +
                                  sizeOf("Cached").value_or(0);
    }
    facts.virtualTotal = facts.physicalTotal + sizeOf("SwapTotal").value_or(0);
    facts.virtualAvailable = facts.physicalAvailable + sizeOf("SwapFree").value_or(0);
    return facts;
}

MemoryFacts querySysinfoMemory() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        return {};
    }
    const std::uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    MemoryFacts facts;
    facts.physicalTotal = std::uint64_t{info.totalram} * unit;
    facts.physicalAvailable = (std::uint64_t{info.freeram} + info.bufferram) * unit;
    facts.virtualTotal = facts.physicalTotal + std::uint64_t{info.totalswap} * unit;
    facts.virtualAvailable = facts.physicalAvailable + std::uint64_t{info.freeswap} * unit;
    return facts;
}

MemoryFacts readMemory() {
    if (const auto text = readTextFile("/proc/meminfo")) {
        if (const auto facts = parseMemInfo(*text)) {
            return *facts;
        }
    }
    return querySysinfoMemory();
}

} // namespace platform::linux
