// A program started with standard streams closed gets the null device on each of them, and
// keeps the ones it was given. Each case runs in a child process of its own, which closes
// its streams first.
#include "engine/core/StandardStreams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What stands on a descriptor: "null" for the null device, "closed", or "other".
std::string kindOf(int descriptor) {
    struct stat info {};
    struct stat null {};
    if (::fstat(descriptor, &info) != 0) {
        return "closed";
    }
    if (::stat("/dev/null", &null) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == null.st_rdev) {
        return "null";
    }
    return "other";
}

// The streams closed, the function called, then what each of 0 to 3 holds, written to a
// pipe that sits at 9 (the child has no standard error stream to say it on), and whether
// the stream opened for writing can be written.
struct Case {
    std::vector<int> closed;
    std::string expected;
};

class StandardStreamsTest : public testing::TestWithParam<Case> {};

TEST_P(StandardStreamsTest, OnlyClosedStreamsGetTheNullDevice) {
    const Case& given = GetParam();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(ends[1], 9);
        ::close(ends[0]);
        ::close(ends[1]);
        // Something of its own at 3 and at 0 to 2 that stay open: another file, never the null
        // device.
        for (const int stream : {0, 1, 2, 3}) {
            ::dup2(9, stream);
        }
        for (const int stream : given.closed) {
            ::close(stream);
        }
        const bool complete = vn::openClosedStandardStreams();
        std::string report = complete ? "complete:" : "incomplete:";
        for (const int stream : {0, 1, 2, 3}) {
            report += " " + kindOf(stream);
        }
        // The null device takes what is written to it.
        if (kindOf(2) == "null") {
            report += ::write(2, "x", 1) == 1 ? ", 2 writable" : ", 2 refuses";
        }
        [[maybe_unused]] const ssize_t written = ::write(9, report.data(), report.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string report;
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(report, given.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StandardStreamsTest,
    testing::Values(Case{{}, "complete: other other other other"},
                    Case{{0, 1, 2}, "complete: null null null other, 2 writable"},
                    Case{{2}, "complete: other other null other, 2 writable"},
                    Case{{0}, "complete: null other other other"},
                    // A gap below an open stream, and the first file after them.
                    Case{{1, 3}, "complete: other null other closed"}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = "Closed";
        for (const int stream : info.param.closed) {
            name += std::to_string(stream);
        }
        return info.param.closed.empty() ? std::string("NoneClosed") : name;
    });

} // namespace
