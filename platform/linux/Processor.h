#pragma once

#include <string>

namespace platform::linux {

// What /proc/cpuinfo says about the first processor it lists.
struct CpuInfo {
    std::string modelName; // "model name"; empty when the architecture gives none
    std::string vendorId;  // "vendor_id"; empty when the architecture gives none
    double megahertz = 0;  // "cpu MHz": the current clock, 0 when missing
};

// Reads the fields of the first processor block of /proc/cpuinfo text. Values are
// trimmed; a number that cannot be read stays 0.
[[nodiscard]] CpuInfo parseCpuInfo(const std::string& text);

// A cpufreq value in kilohertz ("2200000\n") as hertz; 0 when it is no number.
[[nodiscard]] double parseKilohertz(const std::string& text);

// The nominal clock in hertz: the cpufreq folder's base_frequency, else its
// cpuinfo_max_freq, else fallbackMegahertz (the "cpu MHz" of /proc/cpuinfo);
// 0 when none is known. folder is e.g. "/sys/devices/system/cpu/cpu0/cpufreq".
[[nodiscard]] double readFrequency(const std::string& folder, double fallbackMegahertz);

// The vendor string the processor reports itself ("GenuineIntel"); empty where
// the processor has no such instruction.
[[nodiscard]] std::string processorVendorString();
// The processor's brand string, trimmed; empty where the processor gives none.
[[nodiscard]] std::string processorBrandString();

// parseCpuInfo of this machine's /proc/cpuinfo (all unknown when unreadable).
[[nodiscard]] CpuInfo readCpuInfo();

} // namespace platform::linux
