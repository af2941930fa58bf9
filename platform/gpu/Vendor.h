#pragma once

#include <cstdint>
#include <string_view>

namespace platform::gpu::detail {

inline constexpr std::uint16_t SoftwareVendorId = 0x0001;

// The PCI vendor id of an OpenGL implementation, told from its GL_VENDOR and GL_RENDERER
// strings: 0x0001 for a software rasteriser (llvmpipe, softpipe, swrast), 0x10DE Nvidia
// (also nouveau), 0x1002 AMD (also ATI and Radeon), 0x8086 Intel; 0 when unknown.
[[nodiscard]] std::uint16_t vendorIdFromStrings(std::string_view vendor, std::string_view renderer);

} // namespace platform::gpu::detail
