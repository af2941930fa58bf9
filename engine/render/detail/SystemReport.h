#pragma once

#include "engine/core/detail/SystemFacts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vn {

// One graphics adapter the GPU layer lists, by PCI ids.
struct AdapterFacts {
    std::uint16_t vendorId = 0;
    std::uint16_t deviceId = 0;
};

// What the renderer knows of the device it draws with; it fills this from the GPU
// layer's capabilities after initialisation.
struct GpuFacts {
    std::string rendererName;           // the GPU layer's name of its back end
    std::uint16_t vendorId = 0;         // PCI vendor id of the device in use
    std::uint16_t deviceId = 0;         // PCI device id of the device in use, 0 when unknown
    std::vector<AdapterFacts> adapters; // every adapter listed, may be empty

    // Usable as render targets (framebuffer attachments).
    bool srgb = false; // the renderer's sRGB requirement is met
    bool r8 = false;
    bool rg8 = false;
    bool rgba8 = false;
    bool r16 = false;
    bool rg16 = false;
    bool rgba16 = false;

    std::uint32_t maxTextureSize = 0; // texels along one side
};

// One monitor with its current video mode, in the windowing library's order.
struct MonitorFacts {
    std::string name; // UTF-8
    int x = 0;        // position of the monitor on the virtual desktop, screen coordinates
    int y = 0;
    int width = 0; // current video mode, pixels
    int height = 0;
    int refreshRate = 0; // Hz
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    float scaleX = 1.0f; // content scale
    float scaleY = 1.0f;
};

// The complete text of the system report, every line ending with a line feed.
// Pure: everything it prints comes from its arguments.
[[nodiscard]] std::string formatSystemReport(const GpuFacts& gpu, const SystemFacts& system,
                                             const std::vector<MonitorFacts>& monitors);

// The monitors the windowing library knows, with their current video modes. Empty
// before the windowing library is initialised. Main thread.
[[nodiscard]] std::vector<MonitorFacts> queryMonitors();

// Gathers the machine facts and the monitors and writes the report, replacing an
// earlier one only once it is written whole (writeFile), to getWritablePath(folder,
// "/Engine.log") (the core passes its game folder followed by "/Logs"). False when the
// file cannot be written, the earlier report then left as it was; nothing is logged or
// shown then, unless something else than a file (a folder, a pipe, ...) stands in its
// place: that is left as it is, never waited on, and named in a Warning under
// "Renderer". Main thread, during core initialisation.
bool writeSystemReport(const std::string& folder, const GpuFacts& gpu);

} // namespace vn
