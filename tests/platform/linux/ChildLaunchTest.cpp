// Programs started by a process that takes the close signals (vn::closeOnTerminationSignals),
// the ways the game's libraries start theirs, from a thread that blocks what SDL's threads
// block: each begins with the mask the process was started with and SIGTERM, SIGINT, SIGHUP
// and SIGPIPE at the actions it was started with, as a program started from the shell. The
// program started is the shell, which says what it was given in MARK and then becomes cat
// (no fork, so the mask stays as given), which shows its own signals (/proc/self/status).
// Each case runs in a child process of its own (the close signals are taken for the rest of
// a process), which an alarm ends should it hang.
#include "engine/core/CloseRequest.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

extern char** environ;

namespace {

constexpr unsigned childLimit = 20;

const char* const shell = "/bin/sh";
const char* const script = "echo \"$MARK\"; exec cat /proc/self/status";
char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                      const_cast<char*>(script), nullptr};

// The signals a test looks at, by name.
struct Named {
    int number;
    const char* name;
};
constexpr Named watched[] = {{SIGHUP, "HUP"},   {SIGINT, "INT"},   {SIGQUIT, "QUIT"},
                             {SIGUSR2, "USR2"}, {SIGPIPE, "PIPE"}, {SIGALRM, "ALRM"},
                             {SIGTERM, "TERM"}, {SIGCHLD, "CHLD"}, {SIGWINCH, "WINCH"}};

// The watched signals whose bits are set in a "SigBlk:" or "SigIgn:" value of
// /proc/PID/status, by name.
std::string namesIn(unsigned long long bits) {
    std::string names;
    for (const Named& signal : watched) {
        if ((bits >> (signal.number - 1) & 1) != 0) {
            names += names.empty() ? signal.name : std::string(" ") + signal.name;
        }
    }
    return names.empty() ? "none" : names;
}

// "MARK, blocked: ..., ignored: ..." from what the started program wrote.
std::string summary(const std::string& written) {
    std::istringstream lines(written);
    std::string mark;
    std::getline(lines, mark);
    std::string blocked = "?";
    std::string ignored = "?";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("SigBlk:", 0) == 0) {
            blocked = namesIn(std::stoull(line.substr(7), nullptr, 16));
        } else if (line.rfind("SigIgn:", 0) == 0) {
            ignored = namesIn(std::stoull(line.substr(7), nullptr, 16));
        }
    }
    return mark + ", blocked: " + blocked + ", ignored: " + ignored;
}

// The child's standard output onto output, in a child between fork and exec.
void outputTo(int output) {
    ::dup2(output, STDOUT_FILENO);
    ::close(output);
}

// How a program is started; each returns the child's number (-1: none).
pid_t forkThenExecvp(int output) {
    // SDL's message box through zenity.
    const pid_t child = ::fork();
    if (child == 0) {
        outputTo(output);
        ::execvp("sh", argv);
        ::_exit(127);
    }
    return child;
}

pid_t forkPutMaskBackThenExecv(int output) {
    // libdbus starting dbus-launch: SIGCHLD blocked around the fork, the thread's mask put
    // back in the child just before the exec.
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &child, &before);
    const pid_t started = ::fork();
    if (started == 0) {
        outputTo(output);
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        ::execv(shell, argv);
        ::_exit(127);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
}

pid_t vforkThenExeclp(int output) {
    // SDL opening a URL.
    const pid_t child = ::vfork();
    if (child == 0) {
        ::dup2(output, STDOUT_FILENO);
        ::execlp("sh", "sh", "-c", script, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

pid_t forkThenExecleWithItsOwnEnvironment(int output) {
    const pid_t child = ::fork();
    if (child == 0) {
        outputTo(output);
        char* const environment[] = {const_cast<char*>("MARK=given"), nullptr};
        ::execle(shell, "sh", "-c", script, static_cast<char*>(nullptr), environment);
        ::_exit(127);
    }
    return child;
}

pid_t spawn(int output, const posix_spawnattr_t* attributes) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    pid_t child = -1;
    const int failed = ::posix_spawnp(&child, "sh", &actions, attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

pid_t posixSpawnp(int output) {
    return spawn(output, nullptr);
}

pid_t posixSpawnpWithTheThreadsMask(int output) {
    // As the C library's system() asks: the calling thread's mask, passed on explicitly.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    const pid_t child = spawn(output, &attributes);
    posix_spawnattr_destroy(&attributes);
    return child;
}

pid_t forkWithoutExec(int output) {
    // A babysitter: the child goes on with the process's code and never runs a program.
    const pid_t child = ::fork();
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::string text = "inherited\n";
        for (std::string line; std::getline(status, line);) {
            text += line + "\n";
        }
        [[maybe_unused]] const ssize_t written = ::write(output, text.data(), text.size());
        ::_exit(0);
    }
    return child;
}

struct Launch {
    const char* name;
    pid_t (*start)(int output);
    const char* mark; // what MARK the program is to see
};

void PrintTo(const Launch& launch, std::ostream* out) {
    *out << launch.name;
}

// What the process was started with, before it took the close signals.
struct Start {
    const char* name;
    bool nohup;        // SIGHUP ignored, as under nohup
    bool usr2Blocked;  // SIGUSR2 blocked
    const char* blocked;
    const char* ignored;
};

void PrintTo(const Start& start, std::ostream* out) {
    *out << start.name;
}

// Sets the start's signals, takes the close signals, and starts the program from a thread
// that blocks what SDL's threads block; reports its summary.
[[noreturn]] void launchFromAThread(const Start& start, const Launch& launch) {
    ::alarm(childLimit);
    sigset_t mask;
    sigemptyset(&mask);
    if (start.usr2Blocked) {
        sigaddset(&mask, SIGUSR2);
    }
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    for (const Named& signal : watched) {
        ::signal(signal.number, SIG_DFL);
    }
    if (start.nohup) {
        ::signal(SIGHUP, SIG_IGN);
    }
    ::setenv("MARK", "inherited", 1);
    vn::closeOnTerminationSignals();

    std::string written;
    std::thread([&launch, &written] {
        sigset_t likeSdl;
        sigemptyset(&likeSdl);
        for (const int number :
             {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD, SIGWINCH}) {
            sigaddset(&likeSdl, number);
        }
        ::pthread_sigmask(SIG_BLOCK, &likeSdl, nullptr);
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        const pid_t child = launch.start(ends[1]);
        ::close(ends[1]);
        char buffer[4096];
        for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
            written.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(ends[0]);
        if (child > 0) {
            ::waitpid(child, nullptr, 0);
        }
    }).join();
    std::fprintf(stderr, "%s\n", summary(written).c_str());
    std::exit(0);
}

class ChildLaunchTestDeathTest : public testing::TestWithParam<std::tuple<Start, Launch>> {};

TEST_P(ChildLaunchTestDeathTest, TheProgramStartsWithTheSignalsTheProcessStartedWith) {
    const auto& [start, launch] = GetParam();
    EXPECT_EXIT(launchFromAThread(start, launch), testing::ExitedWithCode(0),
                std::string(launch.mark) + ", blocked: " + start.blocked +
                    ", ignored: " + start.ignored + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Launches, ChildLaunchTestDeathTest,
    testing::Combine(
        testing::Values(Start{"FromAShell", false, false, "none", "none"},
                        Start{"UnderNohupWithUsr2Blocked", true, true, "USR2", "HUP"}),
        testing::Values(Launch{"ForkThenExecvp", forkThenExecvp, "inherited"},
                        Launch{"ForkPutMaskBackThenExecv", forkPutMaskBackThenExecv, "inherited"},
                        Launch{"VforkThenExeclp", vforkThenExeclp, "inherited"},
                        Launch{"ForkThenExecle", forkThenExecleWithItsOwnEnvironment, "given"},
                        Launch{"PosixSpawnp", posixSpawnp, "inherited"},
                        Launch{"PosixSpawnpWithTheThreadsMask", posixSpawnpWithTheThreadsMask,
                               "inherited"},
                        Launch{"ForkWithoutExec", forkWithoutExec, "inherited"})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

} // namespace
