/*
 * Runs a command line through popen and collects everything it writes to standard output until it
 * ends, together with its exit status.
 */
#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace vn::test {

CommandResult runCommand(const std::string& command) {
    CommandResult result;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "could not start " << command;
        return result;
    }
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        result.output.append(buffer.data(), n);
    }
    const int wait = ::pclose(pipe);
    // pclose gives the wait status; a command ended by a signal counts as -1.
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return result;
}

} // namespace vn::test
