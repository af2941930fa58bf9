// The handlers of SIGTERM, SIGINT and SIGHUP: the first signal only notes a request to
// close, a second one ends the process by its default action. Each case runs in a child
// process of its own (the request lasts for the rest of a process), which an alarm ends
// should it hang.
#include "engine/core/CloseRequest.h"

#include "platform/posix/CloseRequest.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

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

struct SignalPair {
    int first;
    int second;
    const char* firstName;
    const char* secondName;
};

void PrintTo(const SignalPair& pair, std::ostream* out) {
    *out << pair.firstName << " then " << pair.secondName;
}

class CloseRequestTestDeathTest : public testing::TestWithParam<SignalPair> {};

TEST_P(CloseRequestTestDeathTest, FirstSignalRequestsTheCloseAndASecondEndsTheProcess) {
    const SignalPair pair = GetParam();
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::closeOnTerminationSignals();
            report("before: " + state());
            ::raise(pair.first);
            report("after the first: " + state());
            ::raise(pair.second);
            report("still running");
            std::exit(0);
        },
        testing::KilledBySignal(pair.second),
        "before: not requested, asleep\nafter the first: requested by " +
            std::string(pair.firstName) + ", woken\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseRequestTestDeathTest,
                         testing::Values(SignalPair{SIGTERM, SIGTERM, "SIGTERM", "SIGTERM"},
                                         SignalPair{SIGINT, SIGINT, "SIGINT", "SIGINT"},
                                         SignalPair{SIGHUP, SIGHUP, "SIGHUP", "SIGHUP"},
                                         SignalPair{SIGINT, SIGTERM, "SIGINT", "SIGTERM"},
                                         SignalPair{SIGHUP, SIGINT, "SIGHUP", "SIGINT"}),
                         [](const testing::TestParamInfo<SignalPair>& info) {
                             // "SIGINT" and "SIGTERM" give "INTThenTERM".
                             return std::string(info.param.firstName + 3) + "Then" +
                                    (info.param.secondName + 3);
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
