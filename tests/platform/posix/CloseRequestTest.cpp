// The handlers of SIGTERM, SIGINT and SIGHUP: the first signal only notes a request to
// close, another of them changes nothing, and SIGTERM or SIGINT again ends the process by
// its default action (SIGHUP again never does); SIGPIPE is ignored. They are sent to the
// process, as kill does from outside. Each case runs in a child process of its own (the
// request lasts for the rest of a process), which an alarm ends should it hang.
#include "engine/core/CloseRequest.h"

#include "platform/posix/CloseRequest.h"
#include "tests/support/CloseRequest.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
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
        if (number != SIGHUP && std::find(seen.begin(), seen.end(), number) != seen.end()) {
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
            vn::test::sendToThisProcess(number);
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
        // A terminal that closes: the shell's hang-up and the system's, and more of them.
        Sequence{{SIGHUP, SIGHUP}, 0}, Sequence{{SIGHUP, SIGHUP, SIGHUP}, 0},
        // A session that ends: SIGTERM and SIGHUP together, in either order.
        Sequence{{SIGTERM, SIGHUP}, 0}, Sequence{{SIGHUP, SIGTERM}, 0},
        Sequence{{SIGINT, SIGTERM, SIGHUP}, 0},
        // A logout with the game in a terminal: SIGTERM, and the terminal's two hang-ups.
        Sequence{{SIGTERM, SIGHUP, SIGHUP}, 0},
        // After any of those, Ctrl+C or kill again still ends it.
        Sequence{{SIGTERM, SIGHUP, SIGTERM}, SIGTERM}, Sequence{{SIGHUP, SIGHUP, SIGINT, SIGINT}, SIGINT}),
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
            ::kill(::getpid(), SIGHUP);
            report("after SIGHUP: " + state());
            vn::test::sendToThisProcess(SIGTERM);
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
            vn::test::sendToThisProcess(SIGINT);
            // What SDL does as it starts, unless told not to: its handler wherever it finds
            // the default action.
            struct sigaction current {};
            ::sigaction(SIGINT, nullptr, &current);
            if (current.sa_handler == SIG_DFL) {
                ::signal(SIGINT, noteOnly);
            }
            vn::test::sendToThisProcess(SIGINT);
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

// A signal sent by another thread of the process, as by any other process: a wait of the
// main thread on the descriptor ends with the request, and is not interrupted on the way
// (no thread but the one that takes the signals sees them).
[[noreturn]] void waitForASignalFromAWorker() {
    ::alarm(childLimit);
    vn::closeOnTerminationSignals();
    std::thread worker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(::getpid(), SIGTERM);
    });
    pollfd watched{platform::posix::closeRequestDescriptor(), POLLIN, 0};
    const int ready = ::poll(&watched, 1, 10000);
    const bool interrupted = ready < 0 && errno == EINTR;
    worker.join();
    report("poll gave " + std::to_string(ready) + (interrupted ? ", interrupted, " : ", ") +
           state());
    std::exit(0);
}

TEST(CloseRequestTestDeathTest, ASignalFromAnotherThreadWakesAWaitOnTheDescriptor) {
    EXPECT_EXIT(waitForASignalFromAWorker(), testing::ExitedWithCode(0),
                "poll gave 1, requested by SIGTERM, woken\n");
}

// How a forked child that runs no program (a babysitter) ended at SIGTERM, sent from
// outside within a few seconds of its start: "killed by SIGTERM", "exited N" or "still
// running" (then killed).
std::string endOfChildAtSigterm(pid_t child, int ready) {
    char byte = 0;
    if (::read(ready, &byte, 1) != 1) {
        return "never ready";
    }
    ::kill(child, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            if (WIFSIGNALED(status)) {
                return WTERMSIG(status) == SIGTERM ? "killed by SIGTERM" : "killed";
            }
            return "exited " + std::to_string(WEXITSTATUS(status));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return "still running";
}

// A child forked from a thread of the process, which goes on with the process's code; when
// takesSignals, it takes the close signals itself, and exits 0 once a close is requested in
// it (1 when it waits in vain).
pid_t forkFromAThread(int ready, bool takesSignals) {
    pid_t child = -1;
    std::thread([&child, ready, takesSignals] {
        child = ::fork();
        if (child != 0) {
            return;
        }
        if (takesSignals) {
            vn::closeOnTerminationSignals();
        }
        const char byte = 1;
        [[maybe_unused]] const ssize_t told = ::write(ready, &byte, 1);
        if (takesSignals) {
            pollfd watched{platform::posix::closeRequestDescriptor(), POLLIN, 0};
            const bool requested = ::poll(&watched, 1, 5000) == 1 && vn::isCloseRequested();
            ::_exit(requested ? 0 : 1);
        }
        for (;;) {
            ::pause();
        }
    }).join();
    return child;
}

// The child of a fork is a process of its own, whichever thread forks: SIGTERM ends it as
// it ends a program started from the shell, or, once it takes the close signals itself,
// asks it to close; neither tells this process that a close was requested.
TEST(CloseRequestTestDeathTest, AForkedChildTakesSignalsAsAProcessOfItsOwn) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::closeOnTerminationSignals();
            for (const bool takesSignals : {false, true}) {
                int ready[2];
                if (::pipe(ready) != 0) {
                    std::exit(2);
                }
                const pid_t child = forkFromAThread(ready[1], takesSignals);
                const std::string end = endOfChildAtSigterm(child, ready[0]);
                ::close(ready[0]);
                ::close(ready[1]);
                report(std::string(takesSignals ? "taking the signals" : "babysitter") + ": " +
                       end + "; this process: " + state());
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "babysitter: killed by SIGTERM; this process: not requested, asleep\n"
        "taking the signals: exited 0; this process: not requested, asleep\n");
}

// SIGHUP and SIGTERM sent to the process one right after the other, as `kill -HUP; kill
// -TERM` does, while threads of its own wait beside the main thread (the system hands a
// signal for the process to whichever thread can take it at once): the request names the
// first. Several processes, since one order may come out right by chance.
TEST(CloseRequestTest, TheFirstOfTwoSignalsSentAtOnceIsTheOneNoted) {
    constexpr int runs = 12;
    int named = 0;
    std::string seen;
    for (int run = 0; run < runs; ++run) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(childLimit);
            ::close(ends[0]);
            vn::closeOnTerminationSignals();
            std::vector<std::thread> workers;
            for (int i = 0; i < 4; ++i) {
                workers.emplace_back([] {
                    pollfd watched{platform::posix::closeRequestDescriptor(), POLLIN, 0};
                    while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
                    }
                });
            }
            const char ready = 'r';
            [[maybe_unused]] const ssize_t told = ::write(ends[1], &ready, 1);
            pollfd watched{platform::posix::closeRequestDescriptor(), POLLIN, 0};
            while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
            }
            for (std::thread& worker : workers) {
                worker.join();
            }
            // Whatever comes meanwhile has been handled once the workers are back.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::string name(vn::getCloseSignalName());
            [[maybe_unused]] const ssize_t written = ::write(ends[1], name.data(), name.size());
            ::_exit(0);
        }
        ::close(ends[1]);
        char ready = 0;
        ASSERT_EQ(::read(ends[0], &ready, 1), 1);
        // The waits have begun.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(child, SIGHUP);
        ::kill(child, SIGTERM);
        char name[16] = {};
        const ssize_t count = ::read(ends[0], name, sizeof name - 1);
        ::close(ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        const std::string noted(name, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        named += noted == "SIGHUP";
        seen += noted + " ";
    }
    EXPECT_EQ(named, runs) << "noted: " << seen;
}

} // namespace
