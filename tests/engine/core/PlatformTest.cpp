#include "engine/core/Platform.h"

#include "engine/core/Log.h"
#include "platform/linux/MessageBox.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::linux::BoxIcon;

struct Box {
    BoxIcon icon;
    std::string caption;
    std::string message;
};

// Records boxes instead of showing them, for the lifetime of the object.
class BoxRecorder {
public:
    BoxRecorder() {
        previous = platform::linux::setBoxPresenter(
            [this](BoxIcon icon, const std::string& caption, const std::string& message) {
                boxes.push_back({icon, caption, message});
            });
    }
    ~BoxRecorder() { platform::linux::setBoxPresenter(previous); }
    std::vector<Box> boxes;

private:
    platform::linux::BoxPresenter previous;
};

using vn::test::StandardErrorCapture;

TEST(PlatformTest, WritablePathCreatesTheFolderAndMissingParents) {
    vn::test::TemporaryFolder folder;
    const std::string base = folder.file("new/user/share");
    vn::test::EnvironmentOverride xdg("XDG_DATA_HOME", base.c_str());

    EXPECT_EQ(vn::getWritablePath("/Glimmerfall", "/Video"), base + "/Glimmerfall/Video");
    EXPECT_TRUE(fs::is_directory(base + "/Glimmerfall"));
    EXPECT_FALSE(fs::exists(base + "/Glimmerfall/Video"));
    EXPECT_EQ(vn::getWritablePath("/Glimmerfall/Logs", "/x.log"), base + "/Glimmerfall/Logs/x.log");
    EXPECT_TRUE(fs::is_directory(base + "/Glimmerfall/Logs"));
}

TEST(PlatformTest, ReadFile) {
    vn::test::TemporaryFolder folder;
    folder.write("ten", "0123456789");
    folder.write("empty", "");
    const std::vector<char> untouched = {'k', 'e', 'p', 't'};

    std::vector<char> out = untouched;
    vn::readFile(out, folder.file("ten"), true);
    EXPECT_EQ(std::string(out.begin(), out.end()), "0123456789");

    out = untouched;
    vn::readFile(out, folder.file("ten"), false);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(out.back(), '\0');
    EXPECT_STREQ(out.data(), "0123456789");

    for (const char* name : {"missing", "empty", ""}) {
        for (bool raw : {true, false}) {
            out = untouched;
            vn::readFile(out, folder.file(name), raw);
            EXPECT_EQ(out, untouched) << "'" << name << "' raw " << raw;
        }
    }
}

TEST(PlatformTest, FileExistsOnlyForReadableFiles) {
    vn::test::TemporaryFolder folder;
    folder.write("file", "x");
    folder.write("locked", "x");
    ::chmod(folder.file("locked").c_str(), 0);
    EXPECT_TRUE(vn::fileExists(folder.file("file")));
    EXPECT_FALSE(vn::fileExists(folder.file("missing")));
    EXPECT_FALSE(vn::fileExists(folder.path()));
    if (::geteuid() != 0) { // root reads anything
        EXPECT_FALSE(vn::fileExists(folder.file("locked")));
    }
}

TEST(PlatformTest, FolderExistsOnlyForFolders) {
    vn::test::TemporaryFolder folder;
    folder.write("file", "x");
    EXPECT_TRUE(vn::folderExists(folder.path()));
    EXPECT_FALSE(vn::folderExists(folder.file("file")));
    EXPECT_FALSE(vn::folderExists(folder.file("missing")));
    EXPECT_FALSE(vn::folderExists(folder.file("file/below")));
}

TEST(PlatformTest, ScalarFunctions) {
    EXPECT_EQ(vn::clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(vn::clamp(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(vn::clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(vn::lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(vn::lerp(2.0f, 4.0f, 1.0f), 4.0f);
}

TEST(PlatformTest, SeedingRepeatsTheSequence) {
    vn::seed(7);
    const auto first = {vn::getGenerator()(), vn::getGenerator()(), vn::getGenerator()()};
    vn::seed(7);
    const auto second = {vn::getGenerator()(), vn::getGenerator()(), vn::getGenerator()()};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin()));
    std::mt19937 reference(7);
    vn::seed(7);
    EXPECT_EQ(vn::getGenerator()(), reference());
}

TEST(PlatformTest, BlockingTaskRunsAtOnceOnTheCallingThread) {
    std::thread::id ranOn;
    void* argument = reinterpret_cast<void*>(1);
    vn::performBlockingAsyncTask([&](void* data) {
        ranOn = std::this_thread::get_id();
        argument = data;
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(argument, nullptr);
}

TEST(PlatformTest, NonFatalErrorLogsShowsAndReturns) {
    BoxRecorder recorder;
    StandardErrorCapture capture;
    vn::showError("Stats", "The progress file is damaged.", false, nullptr);

    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(recorder.boxes[0].caption, vn::getGameName());
    EXPECT_EQ(recorder.boxes[0].message, "The progress file is damaged.");
    EXPECT_NE(capture.str().find("| Error   | Stats | The progress file is damaged.\n"),
              std::string::npos);
}

TEST(PlatformTest, MessageShowsAnInformationBoxWithoutLogging) {
    BoxRecorder recorder;
    StandardErrorCapture capture;
    vn::showMessage("Ignored", "Saved.");
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(recorder.boxes[0].message, "Saved.");
    EXPECT_EQ(capture.str(), "");
}

TEST(PlatformTestDeathTest, FatalErrorEndsTheProcessWithStatus255) {
    EXPECT_EXIT(vn::showError("Platform", "Window creation failed.", true, nullptr),
                testing::ExitedWithCode(255), "Error   \\| Platform \\| Window creation failed\\.");
}

TEST(PlatformTestDeathTest, WindowingLibraryThatCannotStartIsFatal) {
    EXPECT_EXIT(
        {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            vn::initialize("Glimmerfall");
        },
        testing::ExitedWithCode(255),
        "An error occurred \\([0-9]+\\): .*Platform \\| GLFW initialization failed\\.");
}

TEST(PlatformTest, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
    vn::test::TemporaryFolder folder;
    const std::string record = folder.file("argv");
    const std::string witness = folder.file("witness");
    folder.write("xdg-open", "#!/bin/sh\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                 record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n");
    ::chmod(folder.file("xdg-open").c_str(), 0755);
    const std::string path = folder.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    vn::test::EnvironmentOverride pathOverride("PATH", path.c_str());

    const std::string url = "https://example.com/a b?q=$(touch " + witness + ");touch " + witness +
                            "&x=`touch " + witness + "`|cat '\"";
    vn::openURL(url);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(record));
    EXPECT_EQ(folder.read("argv"), url + "\n");
    EXPECT_FALSE(fs::exists(witness));
}

TEST(PlatformTest, OpenUrlStartsTheProgramWithNoSignalBlockedAndSigpipeAtItsDefault) {
    vn::test::TemporaryFolder folder;
    const std::string record = folder.file("mask");
    // The signals blocked and ignored in the program started: bash passes on the mask it
    // was started with (dash, /bin/sh, clears it), and grep, in its place, reads its own.
    folder.write("xdg-open", "#!/bin/bash\ngrep -E '^Sig(Blk|Ign):' /proc/self/status > '" +
                                 record + ".tmp'\nexec mv '" + record + ".tmp' '" + record +
                                 "'\n");
    ::chmod(folder.file("xdg-open").c_str(), 0755);
    const std::string path = folder.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    vn::test::EnvironmentOverride pathOverride("PATH", path.c_str());

    // As the game: SIGPIPE ignored (vn::closeOnTerminationSignals), which a program started
    // would inherit.
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    // From a thread that blocks the signals that end a process, as SDL's threads do.
    std::thread([] {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&blocked, number);
        }
        ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
        vn::openURL("https://example.com/");
    }).join();
    ::signal(SIGPIPE, previous);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string masks = folder.read("mask");
    ASSERT_EQ(masks.rfind("SigBlk:\t0000000000000000\nSigIgn:\t", 0), 0u) << masks;
    const unsigned long ignored = std::stoul(masks.substr(masks.rfind('\t') + 1), nullptr, 16);
    EXPECT_EQ(ignored & (1ul << (SIGPIPE - 1)), 0ul) << masks;
}

} // namespace
