#include "platform/gpu/Vendor.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::gpu::detail {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool containsAny(const std::string& text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

} // namespace

std::uint16_t vendorIdFromStrings(std::string_view vendor, std::string_view renderer) {
    const std::string name = lowered(vendor);
    const std::string device = lowered(renderer);
    // Mesa names itself as the vendor of every driver, so the renderer decides first.
    if (containsAny(device, {"llvmpipe", "softpipe", "swrast", "software rasterizer"})) {
        return SoftwareVendorId;
    }
    if (containsAny(name, {"nvidia", "nouveau"}) || containsAny(device, {"nvidia", "geforce"})) {
        return 0x10DE;
    }
    if (containsAny(name, {"amd", "ati technologies", "advanced micro devices"}) ||
        containsAny(device, {"radeon", "amd "})) {
        return 0x1002;
    }
    if (containsAny(name, {"intel"}) || containsAny(device, {"intel"})) {
        return 0x8086;
    }
    return 0;
}

} // namespace platform::gpu::detail
