/*
 * Checks that vendorIdFromStrings maps a driver's vendor and renderer strings to a 16-bit vendor
 * id, giving 0 when nothing matches.
 */
#include "platform/gpu/Vendor.h"

#include <gtest/gtest.h>

namespace {

using platform::gpu::detail::vendorIdFromStrings;

TEST(VendorTest, VendorIdsFromTheDriversStrings) {
    struct Case {
        const char* vendor;
        const char* renderer;
        std::uint16_t id;
    };
    // Either string can decide the id: nouveau is known by its vendor name, Mesa's Intel driver by
    // its renderer, and Mesa's software renderers all give 1.
    const Case cases[] = {
        {"Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)", 0x0001},
        {"Mesa", "softpipe", 0x0001},
        {"NVIDIA Corporation", "NVIDIA GeForce GTX 1060/PCIe/SSE2", 0x10DE},
        {"nouveau", "NV117", 0x10DE},
        {"AMD", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", 0x1002},
        {"ATI Technologies Inc.", "Radeon RX 580", 0x1002},
        {"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 0x8086},
        {"Intel Open Source Technology Center", "Mesa DRI Intel(R) HD Graphics", 0x8086},
        {"Someone", "Something", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vendorIdFromStrings(c.vendor, c.renderer), c.id)
            << c.vendor << " / " << c.renderer;
    }
}

} // namespace
