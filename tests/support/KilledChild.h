#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace vn::test {

// For tests of what survives a kill: calls work(1), work(2), ... in a forked child until it
// is killed. Returns once work(1) is complete, so that a kill lands on a later call; -1
// (with a test failure) when no child could be started.
pid_t repeatInChild(const std::function<void(long)>& work);

// Waits for wait, kills child with SIGKILL and reaps it; returns its wait status.
int killChildAfter(pid_t child, std::chrono::microseconds wait);

// The id of a child process that has ended and been reaped: free until the system hands it
// out again (the writer of a leftover file that is no longer running).
pid_t endedProcess();

} // namespace vn::test
