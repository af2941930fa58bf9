#include "engine/core/Log.h"

#include "tests/support/NonFiles.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <fmt/chrono.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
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
    // This process's log of a run started at fixedTime.
    static std::string timestamped() { return logs() + runLogName(fixedTime, ::getpid()); }
    static std::string runLogName(std::time_t start, pid_t pid) {
        return fmt::format("/Glimmerfall-{:%d-%m-%Y-%H-%M-%S}-{}.log", fmt::gmtime(start), pid);
    }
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
    EXPECT_FALSE(fs::exists(logs() + runLogName(fixedTime + 60, ::getpid())));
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

// Two runs started in the same second, as two copies of the game on two data folders of
// one account can be, or a run and the one after a quick kill: each keeps a log of its own.
TEST_F(LogTest, RunsStartedInTheSameSecondWriteLogsOfTheirOwn) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        vn::startLogging("Glimmerfall", "H");
        vn::log<LogLevel::Error>("Run", "child");
        vn::stopLogging();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    vn::startLogging("Glimmerfall", "H");
    vn::log<LogLevel::Error>("Run", "parent");
    vn::stopLogging();

    const std::string childLog = contents(logs() + runLogName(fixedTime, child));
    const std::string parentLog = contents(timestamped());
    EXPECT_NE(childLog.find("| Run | child\n"), std::string::npos) << childLog;
    EXPECT_EQ(childLog.find("parent"), std::string::npos) << childLog;
    EXPECT_NE(parentLog.find("| Run | parent\n"), std::string::npos) << parentLog;
    EXPECT_EQ(parentLog.find("child"), std::string::npos) << parentLog;
}

// Killed runs and runs with an error leave their logs; a new run keeps the newest few of
// them, by the start time in their names (which do not sort by time as text), and leaves
// every other file alone.
TEST_F(LogTest, ANewRunKeepsOnlyTheNewestLogsOfEarlierRuns) {
    const std::set<std::string> others = {
        "Glimmerfall.log",                        // the last run's copy
        "Engine.log",                             // the system report
        "Glimmerfall-notes.log",                  // a player's own file
        "Glimmerfall-05-03-2024-18-07-09-7.txt",  // not a log
        "Glimmerfall-5-3-2024-18-07-09.log",      // not the game's way of writing a time
        "Glimmerfall-01-01-2020-00-00-00-1-2.log", // one number too many
        "Other-01-01-2020-00-00-00-1.log",        // another game's
    };
    const struct {
        std::size_t earlier;
        std::size_t kept;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 5}, {6, 5}, {12, 5}};
    static_assert(vn::keptRunLogs == 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier);
        vn::detail::resetLogging();
        std::error_code ignored;
        fs::remove_all(logs(), ignored);
        fs::create_directories(logs() + "/Glimmerfall-01-01-2000-00-00-00-1.log"); // a folder
        for (const std::string& name : others) {
            std::ofstream(logs() + "/" + name) << "kept";
        }
        // Run i started i x 13 days and i hours before this one: the newest first. Every
        // other name carries no process id, as the logs of older versions of the game.
        std::vector<std::string> earlier;
        for (std::size_t i = 1; i <= c.earlier; ++i) {
            const std::time_t start = fixedTime - static_cast<std::time_t>(i) * (13 * 86400 + 3600);
            std::string name = runLogName(start, 4000 + static_cast<pid_t>(i));
            if (i % 2 == 0) {
                const std::size_t pid = name.rfind('-');
                name.erase(pid, name.rfind('.') - pid);
            }
            earlier.push_back(name.substr(1));
            std::ofstream(logs() + name) << "earlier";
        }

        vn::startLogging("Glimmerfall", "H");
        vn::stopLogging();

        std::set<std::string> expected = others;
        expected.insert("Glimmerfall-01-01-2000-00-00-00-1.log");
        expected.insert(earlier.begin(), earlier.begin() + static_cast<long>(c.kept));
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(logs())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, expected);
        for (const std::string& name : others) {
            if (name != "Glimmerfall.log") {
                EXPECT_EQ(contents(logs() + "/" + name), "kept") << name;
            }
        }
        // Each removal is in the run's log.
        const std::string log = contents(lastRun());
        for (std::size_t i = c.kept; i < earlier.size(); ++i) {
            EXPECT_NE(log.find("| Info    | Platform | Removed the old log \"" + logs() + "/" +
                               earlier[i] + "\".\n"),
                      std::string::npos)
                << log;
        }
    }
}

// A pipe in place of the last run's copy: the run neither waits on it nor writes through
// it; the run's own log says so and stays, being the only copy.
TEST_F(LogTest, APipeInPlaceOfTheCopyIsLeftAloneAndTheRunsLogStays) {
    fs::create_directories(logs());
    const vn::test::NamedPipe pipe(lastRun());
    vn::startLogging("Glimmerfall", "H");
    vn::log<LogLevel::Info>("Run", "clean");
    vn::stopLogging();

    EXPECT_TRUE(fs::is_fifo(lastRun()));
    ASSERT_TRUE(fs::exists(timestamped()));
    const std::string log = contents(timestamped());
    EXPECT_NE(log.find("| Info    | Run | clean\n"), std::string::npos) << log;
    EXPECT_NE(log.find("| Warning | Platform | \"" + lastRun() +
                       "\" is not a file: it is left as it is, and this run's log stays as \"" +
                       timestamped() + "\".\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(pipe.waitedOn());
}

// A pipe where the run's log goes: named on the standard error stream as it was, left as
// it is; the run's lines are lost, and there is no copy of them.
TEST_F(LogTest, APipeInPlaceOfTheRunsLogIsNamedAndLeftAlone) {
    fs::create_directories(logs());
    const vn::test::NamedPipe pipe(timestamped());
    StandardErrorCapture capture;
    vn::startLogging("Glimmerfall", "H");
    vn::log<LogLevel::Error>("Run", "lost");
    vn::stopLogging();

    EXPECT_EQ(capture.str(), "05.03.2024 18:07:09 | Warning | Platform | \"" + timestamped() +
                                 "\" is not a file: this run is not logged.\n");
    EXPECT_TRUE(fs::is_fifo(timestamped()));
    EXPECT_FALSE(fs::exists(lastRun()));
    EXPECT_FALSE(pipe.waitedOn());
}

} // namespace
