// The macOS platform functions of the engine (platform/macos/Platform.cpp, SystemFacts.cpp,
// DirectoryWatch.cpp) on the recording Cocoa double: what each asks of Cocoa and what it
// makes of the answer.
#include "engine/core/Platform.h"

#include "engine/core/DirectoryWatch.h"
#include "engine/core/detail/SystemFacts.h"
#include "game/shell/Languages.h"
#include "platform/posix/Uname.h"
#include "tests/platform/macos/CocoaDouble.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::macos::test::cocoa;
using vn::test::StandardErrorCapture;
using Strings = std::vector<std::string>;

using MacPlatformTest = platform::macos::test::CocoaTest;

TEST_F(MacPlatformTest, AssetsComeFromTheBundleAskedOnce) {
    const std::string& path = vn::getAssetsPath();
    EXPECT_EQ(path, "/Applications/Glimmerfall.app/Contents/Resources/");
    // Fixed at the first call: the string every caller holds is never written again.
    cocoa().resourcePath = "/Users/player/Games/Glimmerfall.app/Contents/Resources";
    EXPECT_EQ(&vn::getAssetsPath(), &path);
    EXPECT_EQ(path, "/Applications/Glimmerfall.app/Contents/Resources/");
    EXPECT_EQ(cocoa().calls, Strings{"getResourcePath"});
}

TEST_F(MacPlatformTest, FilesGoBelowApplicationSupport) {
    const vn::test::TemporaryFolder temporary;
    // A fresh system: the Application Support folder itself is missing too.
    cocoa().applicationSupportPath = temporary.file("Library/Application Support");
    const std::string base = cocoa().applicationSupportPath;
    EXPECT_EQ(vn::getWritablePath("/Glimmerfall", "/Stats"), base + "/Glimmerfall/Stats");
    EXPECT_TRUE(fs::is_directory(base + "/Glimmerfall"));
    EXPECT_EQ(vn::getWritablePath("/Glimmerfall/Logs", "/Engine.log"),
              base + "/Glimmerfall/Logs/Engine.log");
    EXPECT_TRUE(fs::is_directory(base + "/Glimmerfall/Logs"));
    EXPECT_EQ(cocoa().calls, (Strings{"getApplicationSupportPath", "getApplicationSupportPath"}));
}

TEST_F(MacPlatformTest, AnyThreadCallsRunOneAtATime) {
    // The menu's loader thread asks for file paths while the main thread asks for the
    // locale and the machine's facts.
    const vn::test::TemporaryFolder temporary;
    cocoa().applicationSupportPath = temporary.path();
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    cocoa().whileAnyThreadCallRuns = [&] {
        const int now = ++running;
        int most = mostAtOnce;
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --running;
    };
    std::thread loader([] {
        for (int i = 0; i < 20; ++i) {
            (void)vn::getWritablePath("/Glimmerfall", "/Config");
        }
    });
    for (int i = 0; i < 10; ++i) {
        (void)vn::getLocale();
        (void)vn::querySystemFacts();
    }
    loader.join();
    EXPECT_EQ(mostAtOnce, 1);
    EXPECT_EQ(cocoa().calls.size(), 20u + 10u * 4u);
}

TEST_F(MacPlatformTest, ErrorAlertComesBeforeItsLogLine) {
    StandardErrorCapture capture;
    Strings logAtAlert;
    cocoa().whileAlertIsUp = [&] { logAtAlert.push_back(capture.str()); };
    vn::showError("Stats", "The progress file is damaged.", false, nullptr);
    EXPECT_EQ(cocoa().calls, Strings{"showAlert critical \"" + vn::getGameName() +
                                     "\" \"The progress file is damaged.\""});
    EXPECT_EQ(logAtAlert, Strings{""});
    EXPECT_NE(capture.str().find("| Error   | Stats | The progress file is damaged.\n"),
              std::string::npos);
}

TEST_F(MacPlatformTest, MessageAlertIsInformationalAndLogsNothing) {
    StandardErrorCapture capture;
    vn::showMessage("Audio", "No sound device.");
    EXPECT_EQ(cocoa().calls, Strings{"showAlert informational \"" + vn::getGameName() +
                                     "\" \"No sound device.\""});
    EXPECT_EQ(capture.str(), "");
}

TEST_F(MacPlatformTest, UrlGoesToTheWorkspaceAsItStands) {
    vn::openURL("https://example.com/glimmerfall?from=demo&page=1");
    EXPECT_EQ(cocoa().calls,
              Strings{"openInWorkspace https://example.com/glimmerfall?from=demo&page=1"});
}

TEST_F(MacPlatformTest, BackingScaleIsTheContentScale) {
    GLFWmonitor* const monitor = reinterpret_cast<GLFWmonitor*>(0x2000);
    struct Case {
        std::optional<double> backingScale;
        float contentScale;
    };
    const Case cases[] = {
        {2.0, 2.0f}, // Retina
        {1.0, 1.0f},
        {std::nullopt, 1.0f}, // no screen for the monitor
        {0.0, 1.0f},
        {-2.0, 1.0f},
    };
    for (const Case& c : cases) {
        cocoa().backingScale = c.backingScale;
        EXPECT_EQ(vn::getDisplayContentScale(monitor), c.contentScale);
        EXPECT_EQ(cocoa().askedMonitor, monitor);
    }
}

TEST_F(MacPlatformTest, NativeWindowIsTheCocoaWindow) {
    int nsWindow = 0;
    cocoa().cocoaWindow = &nsWindow;
    cocoa().window = reinterpret_cast<GLFWwindow*>(0x1000);
    EXPECT_EQ(vn::getNativeWindow(cocoa().window), &nsWindow);
    EXPECT_EQ(cocoa().calls, Strings{"getCocoaWindow window"});
}

TEST_F(MacPlatformTest, SystemLocaleChoosesTheTextsLanguage) {
    constexpr int systemChoice = 5;
    struct Case {
        const char* locale;
        int language;
    };
    const Case cases[] = {
        {"cs_CZ", 1}, // the game has Czech texts
        {"en_GB", 0},
        {"de_DE", 0}, // no German texts: English
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        cocoa().localeIdentifier = c.locale;
        EXPECT_EQ(vn::getLocale(), c.locale);
        EXPECT_EQ(getTextsLanguage(systemChoice, vn::getLocale()), c.language);
    }
}

TEST_F(MacPlatformTest, SystemReportNamesTheProductBesideTheKernel) {
    cocoa().processorName = "Apple M2";
    cocoa().physicalMemory = std::uint64_t{16} << 30;
    struct Case {
        vn::SystemVersion product;
        const char* name;
    };
    const Case cases[] = {
        {{14, 4, 1, 0}, "macOS 14.4.1"},
        {{15, 0, 0, 0}, "macOS 15.0"},
        {{10, 15, 7, 0}, "macOS 10.15.7"},
    };
    for (const Case& c : cases) {
        cocoa().productVersion = c.product;
        const vn::SystemFacts facts = vn::querySystemFacts();
        EXPECT_EQ(facts.systemName, c.name);
        EXPECT_EQ(facts.processorName, "Apple M2");
        EXPECT_EQ(facts.physicalTotal, std::uint64_t{16} << 30);
        // What Cocoa does not give stays unknown.
        EXPECT_EQ(facts.physicalAvailable, 0u);
        EXPECT_EQ(facts.frequency, 0.0);
        const vn::SystemVersion kernel = platform::posix::readKernelVersion();
        EXPECT_EQ(facts.systemVersion.major, kernel.major);
        EXPECT_EQ(facts.systemVersion.minor, kernel.minor);
        EXPECT_EQ(facts.systemVersion.patch, kernel.patch);
    }
}

TEST_F(MacPlatformTest, DirectoriesAreNeverWatched) {
    const vn::test::TemporaryFolder temporary;
    StandardErrorCapture capture;
    std::atomic<int> calls{0};
    {
        const vn::DirectoryWatch watch(temporary.path(), [&calls] { ++calls; });
        temporary.write("Shader.frag", "changed");
        // Longer than the quarter of a second a watch lets writes settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_NE(capture.str().find("| Warning | Platform | Directory \"" + temporary.path() +
                                 "\" cannot be watched: this system has no directory watching."),
              std::string::npos)
        << capture.str();
}

} // namespace
