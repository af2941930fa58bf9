/*
 * Builds and writes the plain-text system report. formatSystemReport emits a header, then sections
 * appended through ReportText: system, CPU and RAM from SystemFacts, GPU adapters and render
 * target support from GpuFacts, and one section for each monitor. queryMonitors reads the monitors
 * and their current modes from GLFW. writeSystemReport first checks that no non-file stands at the
 * report's path, then gathers the system facts and monitors, formats them and writes the file.
 */
#include "engine/render/detail/SystemReport.h"

#include "engine/core/Log.h"
#include "engine/core/OutputFile.h"
#include "engine/core/Platform.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace vn {

namespace {

// Builds the report line by line.
class ReportText {
public:
    // Every call appends a line feed, so every line, the last one included, ends with one.
    void line(const std::string& text = {}) {
        result += text;
        result += '\n';
    }
    // A title, underlined as long as it is, and one empty line.
    void title(const std::string& text) {
        // The underline has one dash for each byte of the title: "GPU #1" gets six.
        line(text);
        line(std::string(text.size(), '-'));
        line();
    }
    // Every section after the first: two empty lines, then its title.
    void section(const std::string& text) {
        // Two empty lines plus the title's own trailing empty line separate sections.
        line();
        line();
        title(text);
    }
    // Moves the text out, leaving the builder without its contents.
    [[nodiscard]] std::string take() { return std::move(result); }

private:
    std::string result;
};

// Only the listed ids get names; any other id prints "Unknown".
const char* vendorName(std::uint16_t vendorId) {
    switch (vendorId) {
    case 0x0001:
        return "Software";
    case 0x1002:
        return "AMD";
    case 0x10DE:
        return "Nvidia";
    case 0x8086:
        return "Intel";
    default:
        return "Unknown";
    }
}

const char* support(bool supported) {
    return supported ? "Supported" : "Unsupported";
}

void writeSystem(ReportText& text, const SystemFacts& system) {
    text.section("System");
    text.line(fmt::format("Name: \"{}\"", system.systemName));
    const SystemVersion& version = system.systemVersion;
    text.line(fmt::format("Version: {}.{}.{} ({})", version.major, version.minor, version.patch,
                          version.build));

    text.section("CPU");
    text.line(fmt::format("Model: \"{}\"", system.processorName));
    // The system's vendor is always printed; the processor's own vendor string follows it in
    // parentheses only when it is known and differs.
    std::string vendor = fmt::format("Vendor: \"{}\"", system.systemVendor);
    // The processor's own string is only worth a mention where the two disagree;
    // an unknown one never does.
    if (!system.processorVendor.empty() && system.processorVendor != system.systemVendor) {
        vendor += fmt::format(" ({})", system.processorVendor);
    }
    text.line(vendor);
    // The frequency is scaled by 1e-9 and printed with two decimals: 3.6e9 prints "3.60 GHz".
    text.line(fmt::format("Frequency: {:.2f} GHz", system.frequency * 1e-9));

    text.section("RAM");
    // Counts are scaled by 1e-6, decimal megabytes: 16000000000 prints "16000.0 MB".
    text.line(fmt::format("Physical: {:.1f} MB ({:.1f} MB available)",
                          static_cast<double>(system.physicalTotal) * 1e-6,
                          static_cast<double>(system.physicalAvailable) * 1e-6));
    text.line(fmt::format("Virtual: {:.1f} MB ({:.1f} MB available)",
                          static_cast<double>(system.virtualTotal) * 1e-6,
                          static_cast<double>(system.virtualAvailable) * 1e-6));
}

void writeGpu(ReportText& text, const GpuFacts& gpu) {
    // Without an adapter list a single section is built from the ids in use, with the model line
    // left out while the device id is 0.
    if (gpu.adapters.empty()) {
        text.section("GPU");
        // {:0>4X} pads to four uppercase hex digits: 0x1A prints "0x001A".
        text.line(fmt::format("Vendor: 0x{:0>4X}", gpu.vendorId));
        if (gpu.deviceId != 0) {
            text.line(fmt::format("Model: 0x{:0>4X}", gpu.deviceId));
        }
    }
    for (std::size_t i = 0; i < gpu.adapters.size(); ++i) {
        const AdapterFacts& adapter = gpu.adapters[i];
        text.section(fmt::format("GPU #{}", i + 1));
        // Selection compares device ids only, so two adapters with the same device id both print
        // "Yes".
        text.line(fmt::format("Selected: {}", adapter.deviceId == gpu.deviceId ? "Yes" : "No"));
        text.line(fmt::format("Vendor: \"{}\"", vendorName(adapter.vendorId)));
        text.line(fmt::format("Model: 0x{:0>4X}", adapter.deviceId));
    }

    text.section("Render Target Formats");
    text.line(fmt::format("sRGB: {}", support(gpu.srgb)));
    text.line();
    text.line(fmt::format("R8: {}", support(gpu.r8)));
    text.line(fmt::format("RG8: {}", support(gpu.rg8)));
    text.line(fmt::format("RGBA8: {}", support(gpu.rgba8)));
    text.line();
    text.line(fmt::format("R16: {}", support(gpu.r16)));
    text.line(fmt::format("RG16: {}", support(gpu.rg16)));
    text.line(fmt::format("RGBA16: {}", support(gpu.rgba16)));
    text.line();
    // Textures of 2048 texels are what every device is assumed to take.
    text.line(fmt::format("Max Texture Size: {0}x{0}",
                          std::max<std::uint32_t>(gpu.maxTextureSize, 2048)));
}

void writeMonitors(ReportText& text, const std::vector<MonitorFacts>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const MonitorFacts& monitor = monitors[i];
        text.section(fmt::format("Monitor #{}", i + 1));
        text.line(fmt::format("Name: \"{}\"", monitor.name));
        text.line(fmt::format("Position: {}, {}", monitor.x, monitor.y));
        text.line(fmt::format("Resolution: {}x{}", monitor.width, monitor.height));
        text.line(fmt::format("Refresh Rate: {}Hz", monitor.refreshRate));
        // A second percentage appears only when the scales differ: 1.25 and 1.5 print "125.0%,
        // 150.0%".
        const std::string second = monitor.scaleY != monitor.scaleX
                                       ? fmt::format(", {:.1f}%", monitor.scaleY * 100.0f)
                                       : std::string();
        text.line(fmt::format("Content Scale: {:.1f}%{}", monitor.scaleX * 100.0f, second));
        // The sum of the channel bits: 8 + 8 + 8 prints "24bit", and 0 when no video mode was
        // read.
        text.line(fmt::format("Color Depth: {}bit",
                              monitor.redBits + monitor.greenBits + monitor.blueBits));
    }
}

} // namespace

std::string formatSystemReport(const GpuFacts& gpu, const SystemFacts& system,
                               const std::vector<MonitorFacts>& monitors) {
    ReportText text;
    text.line();
    text.title("Varneth Engine");
    text.line(fmt::format("Renderer: \"{}\"", gpu.rendererName));
    text.line();
    writeSystem(text, system);
    writeGpu(text, gpu);
    writeMonitors(text, monitors);
    return text.take();
}

std::vector<MonitorFacts> queryMonitors() {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    std::vector<MonitorFacts> result;
    // GLFW gives no monitor array when no monitor is found or it is not initialised; the report
    // then lists no monitors.
    if (monitors == nullptr) {
        return result;
    }
    for (int i = 0; i < count; ++i) {
        MonitorFacts facts;
        if (const char* name = glfwGetMonitorName(monitors[i]); name != nullptr) {
            facts.name = name;
        }
        glfwGetMonitorPos(monitors[i], &facts.x, &facts.y);
        // Without a video mode the size, refresh rate and bit counts keep their zero defaults.
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]); mode != nullptr) {
            facts.width = mode->width;
            facts.height = mode->height;
            facts.refreshRate = mode->refreshRate;
            facts.redBits = mode->redBits;
            facts.greenBits = mode->greenBits;
            facts.blueBits = mode->blueBits;
        }
        glfwGetMonitorContentScale(monitors[i], &facts.scaleX, &facts.scaleY);
        result.push_back(std::move(facts));
    }
    return result;
}

bool writeSystemReport(const std::string& folder, const GpuFacts& gpu) {
    const std::string path = getWritablePath(folder, "/Engine.log");
    // Checked before anything is gathered, so a folder or pipe at the path is never opened.
    if (isNonFile(path)) {
        log<LogLevel::Warning>("Renderer",
                               "\"{}\" is not a file: it is left as it is, and the system "
                               "report is not written.",
                               path);
        return false;
    }
    const SystemFacts system = querySystemFacts();
    // Monitors are queried here, at write time, so the report shows the monitors connected now.
    const std::string report = formatSystemReport(gpu, system, queryMonitors());
    removeLeftoverTemporaries(path);
    // A new file renamed over the old one once written: a full disk leaves the earlier
    // report as it was, not emptied.
    return writeFile(path, report);
}

} // namespace vn
