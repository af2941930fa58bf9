/*
 * Checks the text that formatSystemReport builds from fixed GPU, system and monitor facts, with no
 * display or file involved. The builders twoAdapters, laptop and twoMonitors supply the facts. One
 * test compares a whole report; the others change one fact and pick out the lines it affects with
 * linesOf, contains and sectionOf. Each section is a title, a dash underline as long as the title
 * and a blank line, and sections are parted by empty line pairs, which is where sectionOf stops.
 */
#include "engine/render/detail/SystemReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Two adapters, the first with the vendor and device of the one in use, so the full report marks
// GPU #1 Selected: Yes and GPU #2 No; r16 is the one format set unsupported.
vn::GpuFacts twoAdapters() {
    vn::GpuFacts gpu;
    gpu.rendererName = "OpenGL 3.2";
    gpu.vendorId = 0x10DE;
    gpu.deviceId = 0x1C03;
    gpu.adapters = {{0x10DE, 0x1C03}, {0x8086, 0x3E9B}};
    gpu.srgb = true;
    gpu.r8 = true;
    gpu.rg8 = true;
    gpu.rgba8 = true;
    gpu.r16 = false;
    gpu.rg16 = true;
    gpu.rgba16 = true;
    gpu.maxTextureSize = 16384;
    return gpu;
}

// processorVendor differs from systemVendor, so the CPU vendor line adds it in parentheses. Memory
// is given in bytes and printed in millions with one decimal: 16'777'216'000 gives 16777.2 MB. A
// frequency of 1.8e9 prints as 1.80 GHz.
vn::SystemFacts laptop() {
    vn::SystemFacts system;
    system.systemName = "Debian GNU/Linux 12 (bookworm)";
    system.systemVersion = {6, 1, 0, 18};
    system.processorName = "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz";
    system.systemVendor = "GenuineIntel";
    system.processorVendor = "GenuineIotel";
    system.frequency = 1.8e9;
    system.physicalTotal = 16'777'216'000;
    system.physicalAvailable = 8'388'608'000;
    system.virtualTotal = 18'874'368'000;
    system.virtualAvailable = 9'000'000'000;
    return system;
}

// Fields in order: name, x, y, width, height, refresh rate, red, green and blue bits, then
// horizontal and vertical scale. The second monitor's unequal scales and 10-bit channels give
// "Content Scale: 150.0%, 125.0%" and "Color Depth: 30bit".
std::vector<vn::MonitorFacts> twoMonitors() {
    return {
        {"DELL U2415", 0, 0, 1920, 1200, 60, 8, 8, 8, 1.0f, 1.0f},
        {"Built-in", -1920, 120, 2560, 1600, 144, 10, 10, 10, 1.5f, 1.25f},
    };
}

// The report's lines; every line, the last included, must end with a line feed.
std::vector<std::string> linesOf(const std::string& text) {
    // Non-fatal, so a report missing its final line feed is still split and checked further.
    // getline leaves no empty entry after a final line feed, so lines holds exactly the report's
    // lines.
    EXPECT_TRUE(!text.empty() && text.back() == '\n');
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines after the first line equal to title, up to the next empty line pair.
std::vector<std::string> sectionOf(const std::vector<std::string>& lines,
                                   const std::string& title) {
    // A missing title leaves found at end and gives an empty section. The title, underline and
    // blank line after them are kept, and only a pair of empty lines ends the section, so a single
    // blank line inside it, as between format groups, does not.
    auto found = std::find(lines.begin(), lines.end(), title);
    std::vector<std::string> section;
    for (auto it = found; it != lines.end(); ++it) {
        if (it->empty() && it + 1 != lines.end() && (it + 1)->empty()) {
            break;
        }
        section.push_back(*it);
    }
    return section;
}

TEST(SystemReportTest, WritesEverySectionLineByLine) {
    // The report opens with a line feed and ends with one after the last monitor line; the
    // renderer line is followed by three empty lines, every other section by two.
    const std::string expected = R"report(
Varneth Engine
--------------

Renderer: "OpenGL 3.2"



System
------

Name: "Debian GNU/Linux 12 (bookworm)"
Version: 6.1.0 (18)


CPU
---

Model: "Intel(R) Core(TM) i7-8550U CPU @ 1.80GHz"
Vendor: "GenuineIntel" (GenuineIotel)
Frequency: 1.80 GHz


RAM
---

Physical: 16777.2 MB (8388.6 MB available)
Virtual: 18874.4 MB (9000.0 MB available)


GPU #1
------

Selected: Yes
Vendor: "Nvidia"
Model: 0x1C03


GPU #2
------

Selected: No
Vendor: "Intel"
Model: 0x3E9B


Render Target Formats
---------------------

sRGB: Supported

R8: Supported
RG8: Supported
RGBA8: Supported

R16: Unsupported
RG16: Supported
RGBA16: Supported

Max Texture Size: 16384x16384


Monitor #1
----------

Name: "DELL U2415"
Position: 0, 0
Resolution: 1920x1200
Refresh Rate: 60Hz
Content Scale: 100.0%
Color Depth: 24bit


Monitor #2
----------

Name: "Built-in"
Position: -1920, 120
Resolution: 2560x1600
Refresh Rate: 144Hz
Content Scale: 150.0%, 125.0%
Color Depth: 30bit
)report";
    EXPECT_EQ(vn::formatSystemReport(twoAdapters(), laptop(), twoMonitors()), expected);
}

// With no adapter list the section is titled plain GPU, has no Selected line, and gives the vendor
// as a four-digit hex id rather than a name.
TEST(SystemReportTest, WithoutAnAdapterListNamesTheDeviceInUse) {
    vn::GpuFacts gpu = twoAdapters();
    gpu.adapters.clear();
    gpu.vendorId = 0x1002;
    gpu.deviceId = 0x00A1;
    EXPECT_EQ(sectionOf(linesOf(vn::formatSystemReport(gpu, laptop(), {})), "GPU"),
              (std::vector<std::string>{"GPU", "---", "", "Vendor: 0x1002", "Model: 0x00A1"}));

    // An unknown device is left out.
    gpu.vendorId = 0x0001;
    // A device id of zero drops the Model line, leaving four lines in the section.
    gpu.deviceId = 0;
    EXPECT_EQ(sectionOf(linesOf(vn::formatSystemReport(gpu, laptop(), {})), "GPU"),
              (std::vector<std::string>{"GPU", "---", "", "Vendor: 0x0001"}));
}

TEST(SystemReportTest, NamesAdapterVendors) {
    struct Case {
        std::uint16_t vendorId;
        const char* name;
    };
    // Ids other than the four named ones, 0x0000 included, print as Unknown.
    const Case cases[] = {{0x0001, "Software"}, {0x1002, "AMD"},     {0x10DE, "Nvidia"},
                          {0x8086, "Intel"},    {0x1AF4, "Unknown"}, {0x0000, "Unknown"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vn::GpuFacts gpu = twoAdapters();
        // gpu.vendorId stays 0x10DE from twoAdapters, yet the single adapter is Selected: Yes with
        // every vendor here, sharing only the device id 0x0042 with it.
        gpu.deviceId = 0x0042;
        gpu.adapters = {{c.vendorId, 0x0042}};
        const auto lines = linesOf(vn::formatSystemReport(gpu, laptop(), {}));
        EXPECT_EQ(
            sectionOf(lines, "GPU #1"),
            (std::vector<std::string>{"GPU #1", "------", "", "Selected: Yes",
                                      std::string("Vendor: \"") + c.name + "\"", "Model: 0x0042"}));
        // Replacing the adapter list removes the second adapter's section entirely.
        EXPECT_FALSE(contains(lines, "GPU #2"));
    }
}

TEST(SystemReportTest, ReportsAtLeastTheUsualTextureSize) {
    // Sizes below 2048, zero included, are raised to 2048; larger ones such as 8192 print as they
    // are.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "Max Texture Size: 2048x2048"},
        {1024, "Max Texture Size: 2048x2048"},
        {2048, "Max Texture Size: 2048x2048"},
        {8192, "Max Texture Size: 8192x8192"},
    };
    for (const auto& [size, line] : cases) {
        vn::GpuFacts gpu = twoAdapters();
        gpu.maxTextureSize = size;
        EXPECT_TRUE(contains(linesOf(vn::formatSystemReport(gpu, laptop(), {})), line)) << size;
    }
}

TEST(SystemReportTest, MentionsTheProcessorsOwnVendorOnlyWhenItDiffers) {
    const std::pair<const char*, const char*> cases[] = {
        {"GenuineIntel", "Vendor: \"GenuineIntel\""},
        {"", "Vendor: \"GenuineIntel\""},
        {"AuthenticAMD", "Vendor: \"GenuineIntel\" (AuthenticAMD)"},
    };
    for (const auto& [processorVendor, line] : cases) {
        vn::SystemFacts system = laptop();
        system.processorVendor = processorVendor;
        const auto lines = linesOf(vn::formatSystemReport(twoAdapters(), system, {}));
        // Index 4 of the CPU section is its Vendor line, after the title, underline, blank line
        // and Model. An empty processor vendor, like one equal to the system vendor, adds no
        // parentheses.
        EXPECT_EQ(sectionOf(lines, "CPU").at(4), line);
    }
}

TEST(SystemReportTest, FormatsUnknownAndLargeNumbers) {
    // Default facts: empty names print as empty quotes, and a zero version, frequency and
    // available memory keep their usual decimals. 68'719'476'736'000 bytes over a million is
    // 68719476.736, printed as 68719476.7 MB with no exponent.
    vn::SystemFacts system;
    system.physicalTotal = 1'500'000;
    system.virtualTotal = 68'719'476'736'000;
    const auto lines = linesOf(vn::formatSystemReport(twoAdapters(), system, {}));
    EXPECT_EQ(
        sectionOf(lines, "System"),
        (std::vector<std::string>{"System", "------", "", "Name: \"\"", "Version: 0.0.0 (0)"}));
    EXPECT_TRUE(contains(lines, "Model: \"\""));
    EXPECT_TRUE(contains(lines, "Frequency: 0.00 GHz"));
    EXPECT_TRUE(contains(lines, "Physical: 1.5 MB (0.0 MB available)"));
    EXPECT_TRUE(contains(lines, "Virtual: 68719476.7 MB (0.0 MB available)"));
}

TEST(SystemReportTest, DescribesEachMonitor) {
    // Ten monitors: the first two filled in, indices 2 to 8 value-initialised, the last only
    // named. Zeroed entries still get full sections, so the report ends with the tenth's "Color
    // Depth: 0bit".
    std::vector<vn::MonitorFacts> monitors(10);
    monitors[0] = {"Same scale", 10, 20, 3840, 2160, 60, 8, 8, 8, 1.5f, 1.5f};
    // 5, 6 and 5 bits add up to a 16bit depth; the first monitor's equal scales print one
    // percentage, these unequal ones two.
    monitors[1] = {"Mixed scale", 0, 0, 1280, 720, 75, 5, 6, 5, 1.5f, 1.25f};
    monitors[9].name = "Tenth";
    const auto lines = linesOf(vn::formatSystemReport(twoAdapters(), laptop(), monitors));
    EXPECT_EQ(
        sectionOf(lines, "Monitor #1"),
        (std::vector<std::string>{"Monitor #1", "----------", "", "Name: \"Same scale\"",
                                  "Position: 10, 20", "Resolution: 3840x2160", "Refresh Rate: 60Hz",
                                  "Content Scale: 150.0%", "Color Depth: 24bit"}));
    const auto mixed = sectionOf(lines, "Monitor #2");
    ASSERT_EQ(mixed.size(), 9u);
    EXPECT_EQ(mixed[7], "Content Scale: 150.0%, 125.0%");
    EXPECT_EQ(mixed[8], "Color Depth: 16bit");
    // Two-digit numbers keep the underline as long as the title.
    const auto tenth = sectionOf(lines, "Monitor #10");
    ASSERT_EQ(tenth.size(), 9u);
    // "Monitor #10" has eleven characters, so its underline has eleven dashes.
    EXPECT_EQ(tenth[1], "-----------");
    EXPECT_EQ(tenth[3], "Name: \"Tenth\"");
    EXPECT_EQ(lines.back(), "Color Depth: 0bit");
}

TEST(SystemReportTest, EndsWithTheFormatsWhenThereIsNoMonitor) {
    const auto lines = linesOf(vn::formatSystemReport(twoAdapters(), laptop(), {}));
    // With no monitors the report ends on the texture size line, with no empty lines after it.
    EXPECT_EQ(lines.back(), "Max Texture Size: 16384x16384");
}

} // namespace
