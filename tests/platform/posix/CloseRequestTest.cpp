// The handlers of SIGTERM, SIGINT and SIGHUP: the first signal only notes a request to
// close, another of them changes nothing, and the same one again ends the process by its
// default action; SIGPIPE is ignored. Each case runs in a child process of its own (the
// request lasts for the rest of a process), which an alarm ends should it hang.
#include "engine/core/CloseRequest.h"

#include "platform/posix/CloseRequest.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A child that still runs after this many seconds has hung.
constexpr unsigned childLimit = 20;

// Whether the descriptor of the request is readable now.
bool woken() {
    pollfd watched{platform::posix::closeRequestDescriptor(), POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

// What the process knows of a request: whether there is one, by which signal, and
// whether a wait on the descriptor would end.
std::string state() {
    const std::string wait = woken() ? ", woken" : ", asleep";
    if (!vn::isCloseRequested()) {
        return "not requested" + wait;
    }
    return "requested by " + std::string(vn::getCloseSignalName()) + wait;
}

const char* nameOf(int number) {
    switch (number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "SIGHUP";
    }
}

// Signals raised one after the other, and the one that ends the process (0: none does).
struct Sequence {
    std::vector<int> signals;
    int fatal;
};

void PrintTo(const Sequence& sequence, std::ostream* out) {
    for (std::size_t i = 0; i < sequence.signals.size(); ++i) {
        *out << (i > 0 ? " then " : "") << nameOf(sequence.signals[i]);
    }
}

class CloseRequestTestDeathTest : public testing::TestWithParam<Sequence> {};

TEST_P(CloseRequestTestDeathTest, OnlyARepeatedSignalEndsTheProcess) {
    const Sequence sequence = GetParam();
    const std::string first = nameOf(sequence.signals.front());
    // A line for each signal that the process lives through: up to the first repeat.
    std::string expected = "before: not requested, asleep\n";
    std::vector<int> seen;
    for (const int number : sequence.signals) {
        if (std::find(seen.begin(), seen.end(), number) != seen.end()) {
            break;
        }
        seen.push_back(number);
        expected += "after " + std::string(nameOf(number)) + ": requested by " + first +
                    ", woken\n";
    }
    const auto run = [&sequence] {
        ::alarm(childLimit);
        vn::closeOnTerminationSignals();
        report("before: " + state());
        for (const int number : sequence.signals) {
            ::raise(number);
            report("after " + std::string(nameOf(number)) + ": " + state());
        }
        std::exit(0);
    };
    if (sequence.fatal != 0) {
        EXPECT_EXIT(run(), testing::KilledBySignal(sequence.fatal), expected);
    } else {
        EXPECT_EXIT(run(), testing::ExitedWithCode(0), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CloseRequestTestDeathTest,
    testing::Values(
        // The same signal twice: Ctrl+C again, kill again.
        Sequence{{SIGTERM, SIGTERM}, SIGTERM}, Sequence{{SIGINT, SIGINT}, SIGINT},
        Sequence{{SIGHUP, SIGHUP}, SIGHUP},
        // A session that ends: SIGTERM and SIGHUP together, in either order.
        Sequence{{SIGTERM, SIGHUP}, 0}, Sequence{{SIGHUP, SIGTERM}, 0},
        Sequence{{SIGINT, SIGTERM, SIGHUP}, 0},
        // After those, a repeat of either still ends it.
        Sequence{{SIGTERM, SIGHUP, SIGHUP}, SIGHUP}, Sequence{{SIGTERM, SIGHUP, SIGTERM}, SIGTERM}),
    [](const testing::TestParamInfo<Sequence>& info) {
        // SIGTERM then SIGHUP gives "TERMThenHUP".
        std::string name;
        for (const int number : info.param.signals) {
            name += (name.empty() ? "" : "Then") + std::string(nameOf(number) + 3);
        }
        return name;
    });

TEST(CloseRequestTestDeathTest, ASignalIgnoredAtStartStaysIgnored) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            // As under nohup: the terminal's hang-up is not for this process.
            ::signal(SIGHUP, SIG_IGN);
            vn::closeOnTerminationSignals();
            ::raise(SIGHUP);
            report("after SIGHUP: " + state());
            ::raise(SIGTERM);
            report("after SIGTERM: " + state());
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "after SIGHUP: not requested, asleep\nafter SIGTERM: requested by SIGTERM, woken\n");
}

// A handler that does nothing, as a library's that only notes the signal for its own loop.
void noteOnly(int) {}

TEST(CloseRequestTestDeathTest, ALibraryStartedWhileLeavingDoesNotTakeTheSecondSignal) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::closeOnTerminationSignals();
            ::raise(SIGINT);
            // What SDL does as it starts, unless told not to: its handler wherever it finds
            // the default action.
            struct sigaction current {};
            ::sigaction(SIGINT, nullptr, &current);
            if (current.sa_handler == SIG_DFL) {
                ::signal(SIGINT, noteOnly);
            }
            ::raise(SIGINT);
            report("still running");
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(CloseRequestTestDeathTest, SigpipeIsIgnoredAndAWriteToAClosedPipeFails) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::closeOnTerminationSignals();
            ::raise(SIGPIPE);
            int ends[2];
            if (::pipe(ends) != 0) {
                std::exit(2);
            }
            ::close(ends[0]);
            const char byte = 0;
            const ssize_t written = ::write(ends[1], &byte, 1);
            report("write gave " + std::to_string(written) +
                   (written < 0 && errno == EPIPE ? ", EPIPE, " : ", ") + state());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "write gave -1, EPIPE, not requested, asleep\n");
}

// The handler runs on a worker; the main thread only waits on the descriptor.
[[noreturn]] void waitForASignalToAWorker() {
    ::alarm(childLimit);
    vn::closeOnTerminationSignals();
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::pthread_kill(::pthread_self(), SIGTERM);
    });
    pollfd watched{platform::posix::closeRequestDescriptor(), POLLIN, 0};
    const int ready = ::poll(&watched, 1, 10000);
    worker.join();
    report("poll gave " + std::to_string(ready) + ", " + state());
    std::exit(0);
}

TEST(CloseRequestTestDeathTest, ASignalToAnotherThreadWakesAWaitOnTheDescriptor) {
    EXPECT_EXIT(waitForASignalToAWorker(), testing::ExitedWithCode(0),
                "poll gave 1, requested by SIGTERM, woken\n");
}

} // namespace
