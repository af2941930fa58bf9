#pragma once

#include <string>

namespace vn::test {

// A command line run by /bin/sh: its exit status (-1 when it did not exit) and what it
// wrote to its standard output.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs command through /bin/sh and waits for it; a command that cannot be started is a
// test failure.
CommandResult runCommand(const std::string& command);

} // namespace vn::test
