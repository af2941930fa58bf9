#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vn::test {

// A program started as a child process, its standard error read through a pipe and its
// standard output thrown away; SIGTERM, SIGINT and SIGHUP start at their default actions,
// and no signal is blocked. Killed and reaped when the object goes, unless it ended.
class ProgramRun {
public:
    // What the program may do with files beside what their permission bits allow.
    enum class Permissions {
        asThisProcess, // what this process may (as root: anything)
        // Held to the permission bits, as a player's program is, even when this process
        // runs as root: the program starts without the capabilities that pass over them
        // (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) and cannot gain them. A test
        // failure, saying so, when it has them all the same.
        bits,
    };

    // What the program's standard streams are.
    enum class Streams {
        piped,  // output to nothing, standard error to this object, input as this process's
        closed, // none open, as some launchers and services start programs
    };

    // environment: "NAME=value" entries, the program's whole environment.
    ProgramRun(const std::string& program, const std::vector<std::string>& environment,
               Permissions permissions = Permissions::asThisProcess,
               Streams streams = Streams::piped);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // What the program wrote to its standard error so far.
    const std::string& standardError();

    // Stops reading the program's standard error and closes this end of its pipe, as a
    // launcher that goes away: the program's next write there finds no reader (EPIPE, or
    // SIGPIPE where that is not ignored).
    void closeStandardError();

    // The wait status once the program has ended within wait; -1 when it has not.
    int waitForEnd(std::chrono::milliseconds wait);

    pid_t pid = -1; // -1 when it could not be started (with a test failure)

private:
    void start(const std::string& program, const std::vector<std::string>& environment,
               Streams streams);

    int errors = -1;
    std::string written;
    bool ended = false;
};

// This process's environment with the entries of own in place of those of the same names.
[[nodiscard]] std::vector<std::string> environmentWith(std::vector<std::string> own);

} // namespace vn::test
