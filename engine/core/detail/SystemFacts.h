#pragma once

#include <cstdint>
#include <string>

namespace vn {

// Operating-system version as major.minor.patch (build).
struct SystemVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    unsigned build = 0;
};

// What the machine says about itself: operating system, processor and memory.
// Texts are UTF-8; an unknown text is empty and an unknown number is 0.
struct SystemFacts {
    std::string systemName; // full name of the operating system
    SystemVersion systemVersion;

    std::string processorName;   // the processor's name string
    std::string systemVendor;    // vendor identifier as the system reports it
    std::string processorVendor; // vendor string as the processor reports it
    double frequency = 0.0;      // nominal clock in Hz

    std::uint64_t physicalTotal = 0; // bytes
    std::uint64_t physicalAvailable = 0;
    std::uint64_t virtualTotal = 0; // physical memory plus swap, bytes
    std::uint64_t virtualAvailable = 0;
};

// Reads the facts of this machine. Never fails: what cannot be read stays unknown.
// Any thread; it reads a few small system files each time.
[[nodiscard]] SystemFacts querySystemFacts();

} // namespace vn
