#include "platform/linux/Processor.h"

#include <charconv>
#include <cstring>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/linux/TextFile.h"

namespace platform::linux {

namespace {

// The number at the start of text (after blanks); 0 when there is none. Does not
// depend on the C locale's decimal point.
double parseNumber(const std::string& text) {
    const std::string number = trim(text);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    return error == std::errc() && value > 0 ? value : 0;
}

} // namespace

CpuInfo parseCpuInfo(const std::string& text) {
    CpuInfo info;
    bool haveModel = false;
    bool haveVendor = false;
    bool haveClock = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A blank line ends the first processor's block.
        if (trim(line).empty()) {
            if (haveModel || haveVendor || haveClock) {
                break;
            }
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        if (key == "model name" && !haveModel) {
            info.modelName = value;
            haveModel = true;
        } else if (key == "vendor_id" && !haveVendor) {
            info.vendorId = value;
            haveVendor = true;
        } else if (key == "cpu MHz" && !haveClock) {
            info.megahertz = parseNumber(value);
            haveClock = true;
        }
    }
    return info;
}

double parseKilohertz(const std::string& text) {
    return parseNumber(text) * 1e3;
}

double readFrequency(const std::string& folder, double fallbackMegahertz) {
    // base_frequency is the nominal clock; cpuinfo_max_freq may include boost, but
    // it is still closer to the nominal clock than the current one.
    for (const char* name : {"/base_frequency", "/cpuinfo_max_freq"}) {
        if (const auto text = readTextFile(folder + name)) {
            if (const double hertz = parseKilohertz(*text); hertz > 0) {
                return hertz;
            }
        }
    }
    return fallbackMegahertz > 0 ? fallbackMegahertz * 1e6 : 0;
}

std::string processorVendorString() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d) == 0) {
        return {};
    }
    // The twelve characters come in the registers b, d, c.
    char vendor[12];
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    return trim(std::string(vendor, strnlen(vendor, sizeof vendor)));
#else
    return {};
#endif
}

std::string processorBrandString() {
#if defined(__x86_64__) || defined(__i386__)
    if (static_cast<unsigned>(__get_cpuid_max(0x80000000u, nullptr)) < 0x80000004u) {
        return {};
    }
    char brand[48];
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
        unsigned registers[4] = {};
        __get_cpuid(0x80000002u + leaf, &registers[0], &registers[1], &registers[2], &registers[3]);
        std::memcpy(brand + leaf * 16, registers, 16);
    }
    return trim(std::string(brand, strnlen(brand, sizeof brand)));
#else
    return {};
#endif
}

CpuInfo readCpuInfo() {
    const auto text = readTextFile("/proc/cpuinfo");
    return text ? parseCpuInfo(*text) : CpuInfo{};
}

} // namespace platform::linux
