#include "engine/core/Platform.h"
#include "engine/render/detail/SystemReport.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/FileFaults.h"
#include "tests/support/NonFiles.h"
#include "tests/support/StandardErrorCapture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The engine started under the game's name: its reports go below Glimmerfall/ in the
// suite's data folder.
class SystemReportFileTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }
};

// The report with the figures that change from one moment to the next (free
// memory, a current clock) cut off after their labels.
std::string withoutMovingFigures(const std::string& report) {
    std::istringstream in(report);
    std::string result;
    std::string line;
    while (std::getline(in, line)) {
        for (const char* label : {"Physical:", "Virtual:", "Frequency:"}) {
            if (line.starts_with(label)) {
                line = label;
            }
        }
        result += line + "\n";
    }
    return result;
}

vn::GpuFacts someGpu() {
    vn::GpuFacts gpu;
    gpu.rendererName = "Test Renderer";
    gpu.vendorId = 0x8086;
    gpu.maxTextureSize = 4096;
    return gpu;
}

TEST_F(SystemReportFileTest, ListsTheMonitorsOfTheDisplay) {
    const std::vector<vn::MonitorFacts> monitors = vn::queryMonitors();
    int count = 0;
    glfwGetMonitors(&count);
    ASSERT_EQ(monitors.size(), static_cast<std::size_t>(count));
    ASSERT_GE(count, 1);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    // The primary monitor comes first.
    EXPECT_EQ(monitors[0].name, glfwGetMonitorName(glfwGetPrimaryMonitor()));
    EXPECT_EQ(monitors[0].width, mode->width);
    EXPECT_EQ(monitors[0].height, mode->height);
    EXPECT_EQ(monitors[0].redBits + monitors[0].greenBits + monitors[0].blueBits,
              mode->redBits + mode->greenBits + mode->blueBits);
    EXPECT_GT(monitors[0].scaleX, 0.0f);
}

TEST_F(SystemReportFileTest, WritesTheReportBesideTheLogs) {
    const std::string path = folder->file("Glimmerfall/Logs/Engine.log");
    // An older, longer report is replaced, not overwritten in part.
    fs::create_directories(folder->file("Glimmerfall/Logs"));
    folder->write("Glimmerfall/Logs/Engine.log", std::string(100000, 'x'));

    ASSERT_TRUE(vn::writeSystemReport("/Glimmerfall/Logs", someGpu()));
    const std::string written = folder->read("Glimmerfall/Logs/Engine.log");
    const std::string expected =
        vn::formatSystemReport(someGpu(), vn::querySystemFacts(), vn::queryMonitors());
    EXPECT_EQ(withoutMovingFigures(written), withoutMovingFigures(expected)) << written;
    EXPECT_NE(written.find("\nRenderer: \"Test Renderer\"\n"), std::string::npos);
    EXPECT_NE(written.find("\n\n\nMonitor #1\n----------\n\nName: \""), std::string::npos);
}

TEST_F(SystemReportFileTest, AFileThatCannotBeWrittenGivesNoReport) {
    // A file stands where the folder should be.
    folder->write("Blocked", "not a folder");
    EXPECT_FALSE(vn::writeSystemReport("/Blocked", someGpu()));
    EXPECT_EQ(folder->read("Blocked"), "not a folder");
}

// A full disk (a file size limit here, which fails writes as one does) leaves the earlier
// report as it was: it is replaced only once the new one is written whole.
TEST_F(SystemReportFileTest, AFullDiskLeavesTheEarlierReport) {
    fs::create_directories(folder->file("Full"));
    folder->write("Full/Engine.log", "the earlier report");
    {
        const vn::test::FileSizeLimit full(100);
        EXPECT_FALSE(vn::writeSystemReport("/Full", someGpu()));
    }
    EXPECT_EQ(folder->read("Full/Engine.log"), "the earlier report");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder->file("Full")), fs::directory_iterator()),
              1)
        << "no temporary left";
    ASSERT_TRUE(vn::writeSystemReport("/Full", someGpu()));
    EXPECT_NE(folder->read("Full/Engine.log").find("\nRenderer: \"Test Renderer\"\n"),
              std::string::npos);
}

// A pipe or a folder where the report goes: not waited on, not written through, named in
// the log.
TEST_F(SystemReportFileTest, WhatIsNoFileIsNamedAndLeftAlone) {
    fs::create_directories(folder->file("Piped"));
    fs::create_directories(folder->file("Folded/Engine.log"));
    const vn::test::NamedPipe pipe(folder->file("Piped/Engine.log"));
    for (const char* name : {"/Piped", "/Folded"}) {
        SCOPED_TRACE(name);
        const std::string path = folder->file(std::string(name).substr(1) + "/Engine.log");
        const fs::file_type before = fs::status(path).type();
        vn::test::StandardErrorCapture log;
        EXPECT_FALSE(vn::writeSystemReport(name, someGpu()));
        EXPECT_NE(log.str().find("| Warning | Renderer | \"" + path +
                                 "\" is not a file: it is left as it is, and the system report "
                                 "is not written.\n"),
                  std::string::npos)
            << log.str();
        EXPECT_EQ(fs::status(path).type(), before);
    }
    EXPECT_FALSE(pipe.waitedOn());
}

} // namespace
