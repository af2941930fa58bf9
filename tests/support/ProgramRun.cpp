/*
 * Starts a program as a child process through posix_spawn, with the given environment and only its
 * own path as argument, and either pipes its standard error back or starts it with no standard
 * streams open. For Permissions::bits the constructor starts it from a short-lived thread that
 * first calls startProgramsHeldToPermissionBits, then checks the child with
 * passesOverPermissionBits. standardError drains the pipe into written, and waitForEnd polls
 * waitpid while draining. The destructor kills and reaps the child unless waitForEnd saw it end.
 * environmentWith puts a caller's entries ahead of the inherited ones.
 */
#include "tests/support/ProgramRun.h"

#include "tests/support/FileFaults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace vn::test {

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& environment,
                       Permissions permissions, Streams streams) {
    if (permissions == Permissions::asThisProcess) {
        start(program, environment, streams);
        return;
    }
    // What the program may gain is bounded by the starting thread's own sets: a thread of
    // its own gives the capabilities up for good and starts it; this one keeps them.
    std::string failure;
    // The lambda captures by reference and join waits for it, so failure and pid are settled
    // before the checks below read them.
    std::thread([&] {
        failure = startProgramsHeldToPermissionBits();
        if (failure.empty()) {
            start(program, environment, streams);
        }
    }).join();
    if (!failure.empty()) {
        ADD_FAILURE() << "cannot start " << program << " held to the permission bits: " << failure;
    } else if (pid > 0 && passesOverPermissionBits(pid)) {
        ADD_FAILURE() << program << " runs with a capability that passes over the permission "
                      << "bits: it is not held to them as a player's program is";
    }
}

void ProgramRun::start(const std::string& program, const std::vector<std::string>& environment,
                       Streams streams) {
    int pipeEnds[2];
    // Both ends are close-on-exec, so the child holds no pipe end of its own; dup2 below gives it
    // a copy of the write end on descriptor 2, which dup2 leaves open across exec.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    errors = pipeEnds[0];
    ::fcntl(errors, F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input gets no action here, so the child shares this process's.
    if (streams == Streams::piped) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            posix_spawn_file_actions_addclose(&actions, stream);
        }
    }
    // As a terminal starts a program, whatever this process was started with: the signals
    // that end a program at their default actions, none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ending, number);
    }
    sigset_t none;
    sigemptyset(&none);
    // Without the flags set below, the default and mask given here are not applied.
    posix_spawnattr_setsigdefault(&attributes, &ending);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // posix_spawn takes char* const arrays but does not write through them, which is why the
    // const_cast is needed.
    std::vector<char*> arguments = {const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> variables;
    for (const std::string& variable : environment) {
        variables.push_back(const_cast<char*>(variable.c_str()));
    }
    variables.push_back(nullptr);
    // The path is used as given, with no PATH search, and failure comes back as an error number
    // rather than through errno.
    if (posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments.data(),
                    variables.data()) != 0) {
        ADD_FAILURE() << "cannot start " << program;
        pid = -1;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
}

ProgramRun::~ProgramRun() {
    // ended is set only by waitForEnd; otherwise the child gets SIGKILL and is reaped so no zombie
    // is left.
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (errors >= 0) {
        ::close(errors);
    }
}

const std::string& ProgramRun::standardError() {
    char buffer[4096];
    ssize_t count = 0;
    // Ends when read returns 0 (no writer left) or -1 (nothing yet, or a closed descriptor); each
    // call adds to written, so it returns everything so far.
    while (errors >= 0 && (count = ::read(errors, buffer, sizeof buffer)) > 0) {
        written.append(buffer, static_cast<std::size_t>(count));
    }
    return written;
}

void ProgramRun::closeStandardError() {
    if (errors >= 0) {
        ::close(errors);
        // Marks the descriptor gone, so standardError stops reading and the destructor does not
        // close it twice.
        errors = -1;
    }
}

int ProgramRun::waitForEnd(std::chrono::milliseconds wait) {
    if (pid <= 0) {
        return -1;
    }
    // A wait of 0 ms makes the deadline now, so the loop never runs and -1 comes back without a
    // single poll.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs; once it has returned pid the child
        // is reaped and cannot be waited for again.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            // A last drain picks up what the program wrote just before it ended.
            standardError();
            return status;
        }
        standardError();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::vector<std::string> environmentWith(std::vector<std::string> own) {
    std::vector<std::string> environment = std::move(own);
    const std::size_t ownCount = environment.size();
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // The name keeps its '=', so own "PATH=/x" replaces an inherited "PATH=..." but not
        // "PATHS=...". An entry without '=' gives an empty name, which matches every own entry.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        // Only the first ownCount entries are compared, so inherited entries appended meanwhile
        // never hide later ones.
        if (std::none_of(environment.begin(), environment.begin() + static_cast<long>(ownCount),
                         [&name](const std::string& given) { return given.rfind(name, 0) == 0; })) {
            environment.push_back(entry);
        }
    }
    return environment;
}

} // namespace vn::test
