#include "engine/core/Log.h"

#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vn::LogLevel;

// 5 March 2024, 18:07:09 UTC.
constexpr std::time_t fixedTime = 1709662029;

class LogTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        folder = new vn::test::TemporaryFolder();
        // Below a parent that does not exist yet: the first run must still be logged.
        dataHome = folder->file("fresh/account/share");
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override {
        vn::detail::resetLogging();
        vn::detail::setLogClock([] { return fixedTime; });
        std::error_code ignored;
        fs::remove_all(logs(), ignored);
    }
    void TearDown() override {
        vn::stopLogging();
        vn::detail::resetLogging();
        vn::detail::setLogClock({});
    }

    static std::string logs() { return dataHome + "/Glimmerfall/Logs"; }
    static std::string timestamped() { return logs() + "/Glimmerfall-05-03-2024-18-07-09.log"; }
    static std::string lastRun() { return logs() + "/Glimmerfall.log"; }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static vn::test::TemporaryFolder* folder;
    static std::string dataHome;
};

vn::test::TemporaryFolder* LogTest::folder = nullptr;
std::string LogTest::dataHome;

using vn::test::StandardErrorCapture;

TEST_F(LogTest, LinesCarryTimeLevelCategoryAndMessage) {
    StandardErrorCapture capture;
    vn::log<LogLevel::Info>("Platform", "plain");
    vn::log<LogLevel::Warning>("Stats", "{} of {}", 3, "four");
    vn::log<LogLevel::Error>("Asset Manager", "missing \"{}\"", "@Fonts/Title.vnf");
    EXPECT_EQ(capture.str(), "05.03.2024 18:07:09 | Info    | Platform | plain\n"
                             "05.03.2024 18:07:09 | Warning | Stats | 3 of four\n"
                             "05.03.2024 18:07:09 | Error   | Asset Manager | missing "
                             "\"@Fonts/Title.vnf\"\n");
}

TEST_F(LogTest, OnlyOneTrailingNewlineIsDropped) {
    StandardErrorCapture capture;
    vn::log<LogLevel::Info>("A", "one\n");
    vn::log<LogLevel::Info>("B", "two\n\n");
    vn::log<LogLevel::Info>("C", "");
    EXPECT_EQ(capture.str(), "05.03.2024 18:07:09 | Info    | A | one\n"
                             "05.03.2024 18:07:09 | Info    | B | two\n\n"
                             "05.03.2024 18:07:09 | Info    | C | \n");
}

TEST_F(LogTest, MismatchedFormatThrows) {
    StandardErrorCapture capture;
    EXPECT_THROW(vn::log<LogLevel::Info>("A", "{} {}", 1), fmt::format_error);
    EXPECT_EQ(capture.str(), "");
}

TEST_F(LogTest, CleanRunLeavesOnlyTheLastRunCopy) {
    vn::startLogging("Glimmerfall", "Glimmerfall Prologue");
    vn::log<LogLevel::Info>("Glimmerfall", "Version {}{}", "1.1.0", " (Demo)");
    vn::log<LogLevel::Warning>("Stats", "odd");
    ASSERT_TRUE(fs::exists(timestamped()));
    vn::stopLogging();

    EXPECT_FALSE(fs::exists(timestamped()));
    EXPECT_EQ(contents(lastRun()),
              "\nGlimmerfall Prologue\n--------------------\n\n"
              "05.03.2024 18:07:09 | Info    | Platform | Linux\n"
              "05.03.2024 18:07:09 | Info    | Glimmerfall | Version 1.1.0 (Demo)\n"
              "05.03.2024 18:07:09 | Warning | Stats | odd\n");
}

TEST_F(LogTest, RunWithAnErrorKeepsItsTimestampedFile) {
    vn::startLogging("Glimmerfall", "Glimmerfall Prologue");
    vn::log<LogLevel::Error>("Stats", "broken");
    vn::stopLogging();

    ASSERT_TRUE(fs::exists(timestamped()));
    EXPECT_EQ(contents(timestamped()), contents(lastRun()));
    EXPECT_NE(contents(lastRun()).find("| Error   | Stats | broken\n"), std::string::npos);
}

TEST_F(LogTest, ExplicitErrorMarkKeepsTheFile) {
    vn::startLogging("Glimmerfall", "H");
    vn::setLogErrorOccurred();
    vn::stopLogging();
    EXPECT_TRUE(fs::exists(timestamped()));
}

TEST_F(LogTest, SecondStartIsIgnored) {
    vn::startLogging("Glimmerfall", "First");
    vn::detail::setLogClock([] { return fixedTime + 60; });
    vn::startLogging("Glimmerfall", "Second");
    vn::stopLogging();
    EXPECT_EQ(contents(lastRun()).substr(0, 14), "\nFirst\n-----\n\n");
    EXPECT_FALSE(fs::exists(logs() + "/Glimmerfall-05-03-2024-18-08-09.log"));
}

TEST_F(LogTest, StopGivesStandardErrorItsBufferBack) {
    std::streambuf* before = std::cerr.rdbuf();
    vn::startLogging("Glimmerfall", "H");
    EXPECT_NE(std::cerr.rdbuf(), before);
    vn::stopLogging();
    EXPECT_EQ(std::cerr.rdbuf(), before);

    StandardErrorCapture capture;
    vn::log<LogLevel::Info>("After", "still written");
    EXPECT_EQ(capture.str(), "05.03.2024 18:07:09 | Info    | After | still written\n");
}

TEST_F(LogTest, UnwritableFolderLosesTheLogQuietly) {
    // A file where the Logs folder should be: nothing can be opened, nothing throws.
    fs::create_directories(dataHome + "/Glimmerfall");
    { std::ofstream blocker(logs()); }
    StandardErrorCapture capture;
    vn::startLogging("Glimmerfall", "H");
    vn::log<LogLevel::Error>("X", "lost");
    vn::stopLogging();
    vn::log<LogLevel::Info>("Y", "back");
    EXPECT_EQ(capture.str(), "05.03.2024 18:07:09 | Info    | Y | back\n");
    EXPECT_TRUE(fs::is_regular_file(logs()));
    fs::remove(logs());
}

TEST_F(LogTest, LinesFromSeveralThreadsArriveWholeAndOnce) {
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 2000;
    vn::startLogging("Glimmerfall", "H");
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < linesPerThread; ++i) {
                vn::log<LogLevel::Info>("Thread", "{} {}", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    vn::stopLogging();

    // Each thread's lines in its own order; nothing else but the header and the first line.
    std::istringstream lines(contents(lastRun()));
    std::string line;
    std::vector<int> next(threadCount, 0);
    int logged = 0;
    const std::string prefix = "05.03.2024 18:07:09 | Info    | Thread | ";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        int thread = -1;
        int index = -1;
        ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "%d %d", &thread, &index), 2) << line;
        ASSERT_TRUE(thread >= 0 && thread < threadCount) << line;
        ASSERT_EQ(line, prefix + std::to_string(thread) + " " + std::to_string(index));
        EXPECT_EQ(index, next[thread]) << line;
        next[thread] = index + 1;
        ++logged;
    }
    EXPECT_EQ(logged, threadCount * linesPerThread);
}

} // namespace
