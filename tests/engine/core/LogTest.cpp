#include "engine/core/Log.h"

#include "tests/support/FileFaults.h"
#include "tests/support/KilledChild.h"
#include "tests/support/NonFiles.h"
#include "tests/support/RefusedLocks.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <fmt/chrono.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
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

// Where no log can be opened, the run's lines are lost, nothing throws, and the standard
// error stream says why (a terminal, or a launcher's record, is all that is left): a file
// or a pipe where the Logs folder should be, or a Logs folder that cannot be written.
TEST_F(LogTest, ALogThatCannotBeOpenedIsNamedOnStandardError) {
    const struct {
        const char* logs; // what stands at Logs: "file", "pipe" or "read-only folder"
        const char* line; // {logs} and {log} stand for the folder and the run's log
    } cases[] = {
        {"file", "\"{logs}\" is not a folder: it is left as it is, and this run is not logged."},
        {"pipe", "\"{logs}\" is not a folder: it is left as it is, and this run is not logged."},
        {"read-only folder", "\"{log}\" cannot be opened (Permission denied): this run is not "
                             "logged."},
        // Missing, in a data folder that may not be written: it cannot be made.
        {"missing", "\"{logs}\" cannot be made (Permission denied): this run is not logged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logs);
        std::error_code ignored;
        fs::remove_all(logs(), ignored);
        fs::create_directories(dataHome + "/Glimmerfall");
        std::optional<vn::test::NamedPipe> pipe;
        std::optional<vn::test::ReadOnlyFolder> readOnly;
        if (c.logs == std::string("file")) {
            std::ofstream(logs()) << "the player's";
        } else if (c.logs == std::string("pipe")) {
            pipe.emplace(logs());
        } else if (c.logs == std::string("missing")) {
            readOnly.emplace(dataHome + "/Glimmerfall");
        } else {
            fs::create_directories(logs());
            readOnly.emplace(logs());
        }
        vn::detail::resetLogging();
        StandardErrorCapture capture;
        vn::startLogging("Glimmerfall", "H");
        vn::log<LogLevel::Error>("X", "lost");
        vn::stopLogging();
        vn::log<LogLevel::Info>("Y", "back");
        readOnly.reset();

        std::string line = c.line;
        for (const auto& [name, path] : {std::pair<std::string, std::string>{"{logs}", logs()},
                                         {"{log}", timestamped()}}) {
            if (const auto at = line.find(name); at != std::string::npos) {
                line.replace(at, name.size(), path);
            }
        }
        EXPECT_EQ(capture.str(), "05.03.2024 18:07:09 | Warning | Platform | " + line +
                                     "\n05.03.2024 18:07:09 | Info    | Y | back\n");
        EXPECT_FALSE(pipe && pipe->waitedOn());
        if (pipe) {
            EXPECT_TRUE(fs::is_fifo(logs()));
        } else if (c.logs == std::string("missing")) {
            EXPECT_FALSE(fs::exists(logs()));
        } else if (c.logs == std::string("file")) {
            EXPECT_EQ(contents(logs()), "the player's");
        } else {
            EXPECT_TRUE(fs::is_empty(logs()));
        }
        pipe.reset();
        fs::remove_all(logs(), ignored);
    }
}

// A full disk (a file size limit here, which fails writes as one does) never empties or
// cuts the last run's copy: it is replaced only once the new text is written in full. The
// run's log then stays, and since it cannot hold another line, the standard error stream
// says so. Leftovers of a copy that a killed run was writing go.
TEST_F(LogTest, AFullDiskLeavesTheLastRunsCopyAsItWas) {
    const std::string earlier = "the log of an earlier run\n";
    const std::string leftover =
        logs() + "/Glimmerfall.log." + std::to_string(vn::test::endedProcess()) + ".1.tmp";
    for (const bool fullDuringTheRun : {true, false}) {
        SCOPED_TRACE(fullDuringTheRun ? "full during the run" : "full at its end");
        std::error_code ignored;
        fs::remove_all(logs(), ignored);
        fs::create_directories(logs());
        std::ofstream(lastRun()) << earlier;
        if (fullDuringTheRun) {
            std::ofstream(leftover) << "cut short";
        }
        vn::detail::resetLogging();
        StandardErrorCapture capture;
        vn::startLogging("Glimmerfall", "H");
        {
            std::optional<vn::test::FileSizeLimit> full;
            if (fullDuringTheRun) {
                full.emplace(200);
            }
            for (int line = 0; line < 10; ++line) {
                vn::log<LogLevel::Info>("Run", "line {}", line);
            }
            // Less than the run's log holds: no copy can be written whole.
            const std::uintmax_t size = fs::file_size(timestamped());
            full.reset();
            full.emplace(size / 2);
            vn::stopLogging();
        }

        EXPECT_EQ(contents(lastRun()), earlier) << "left as it was";
        EXPECT_FALSE(fs::exists(leftover));
        ASSERT_TRUE(fs::exists(timestamped())) << "the run's log stays";
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(logs())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"Glimmerfall.log", timestamped().substr(
                                                                       logs().size() + 1)}))
            << "no temporary left";
        const std::string log = contents(timestamped());
        EXPECT_EQ(log.find("line 9") == std::string::npos, fullDuringTheRun) << log;
        EXPECT_EQ(capture.str(), "05.03.2024 18:07:09 | Warning | Platform | This run's log \"" +
                                     timestamped() +
                                     "\" was not written in full (File too large): it stays as "
                                     "it is, and \"" +
                                     lastRun() + "\" is left as it was.\n");
    }
    // With room again, the next run replaces the copy as ever.
    vn::detail::resetLogging();
    vn::startLogging("Glimmerfall", "H");
    vn::log<LogLevel::Info>("Run", "room again");
    vn::stopLogging();
    EXPECT_NE(contents(lastRun()).find("| Run | room again\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(timestamped()));
}

// Where the copy cannot be written for a reason the run's log can hold, it says so there.
TEST_F(LogTest, ACopyThatCannotBeWrittenIsNamedInTheRunsLog) {
    fs::create_directories(logs());
    std::ofstream(lastRun()) << "earlier";
    vn::startLogging("Glimmerfall", "H");
    vn::log<LogLevel::Info>("Run", "clean");
    {
        const vn::test::ReadOnlyFolder readOnly(logs());
        vn::stopLogging();
    }
    EXPECT_EQ(contents(lastRun()), "earlier");
    ASSERT_TRUE(fs::exists(timestamped()));
    const std::string log = contents(timestamped());
    EXPECT_NE(log.find("| Warning | Platform | \"" + lastRun() +
                       "\" was not written (Permission denied): it is left as it was, and this "
                       "run's log stays as \"" +
                       timestamped() + "\".\n"),
              std::string::npos)
        << log;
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
        // Run i started i x 13 days and i hours before this one: the newest first, each of a
        // process that has ended. Every other name carries no process id, as the logs of
        // older versions of the game.
        std::vector<std::string> earlier;
        for (std::size_t i = 1; i <= c.earlier; ++i) {
            const std::time_t start = fixedTime - static_cast<std::time_t>(i) * (13 * 86400 + 3600);
            std::string name = runLogName(start, vn::test::endedProcess());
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

// Two copies of the game on one data folder (where its lock could not be had): a start never
// removes the log another copy is writing, however old its name, whatever its process number
// says (another container's, or another machine's): the running copy holds a lock on it.
// Where the file system takes no locks, a log whose process runs stays.
TEST_F(LogTest, TheLogOfACopyThatRunsIsNeverRemoved) {
    for (const bool locksRefused : {false, true}) {
        SCOPED_TRACE(locksRefused ? "no locks" : "locks");
        vn::detail::resetLogging();
        std::error_code ignored;
        fs::remove_all(logs(), ignored);
        fs::create_directories(logs());
        // Seven earlier runs, the newest first: the two oldest are beyond the five kept.
        std::vector<std::string> earlier;
        for (std::time_t i = 1; i <= 7; ++i) {
            const pid_t writer = i == 7 && locksRefused ? ::getppid() : vn::test::endedProcess();
            earlier.push_back(logs() + runLogName(fixedTime - i * 86400, writer));
            std::ofstream(earlier.back()) << "earlier";
        }
        // The oldest is written by a copy that runs.
        const int running = ::open(earlier.back().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(running, 0);
        ASSERT_EQ(::flock(running, LOCK_EX), 0);
        {
            std::optional<vn::test::RefusedLocks> refused;
            if (locksRefused) {
                refused.emplace();
            }
            vn::startLogging("Glimmerfall", "H");
            vn::stopLogging();
        }
        ::close(running);
        EXPECT_TRUE(fs::exists(earlier[6])) << "removed while it was written";
        EXPECT_FALSE(fs::exists(earlier[5]));
        EXPECT_TRUE(fs::exists(earlier[4]));
    }
}

// The run's log is locked while it is written, so that a start of another copy leaves it.
TEST_F(LogTest, TheRunsLogIsLockedWhileItIsWritten) {
    vn::startLogging("Glimmerfall", "H");
    const int other = ::open(timestamped().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    vn::log<LogLevel::Error>("Run", "kept");
    vn::stopLogging();
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "let go when the log closes";
    ::close(other);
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
