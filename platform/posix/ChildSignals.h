#pragma once

#include <signal.h>
#include <spawn.h>

// What the programs this process starts begin with. vn::closeOnTerminationSignals blocks
// SIGTERM, SIGINT and SIGHUP on every thread and ignores SIGPIPE, and a program started
// inherits the mask and the ignored signals of the thread that starts it: left so, it
// would outlive a logout, a closed terminal and kill. So every program started gets the
// mask the process was started with and those four signals at the actions they had then,
// as a program started from the shell has them. Nothing of this applies before
// closeOnTerminationSignals has run.
namespace platform::posix {

// The mask and the four actions as they were before the calling thread changed them.
struct SignalsBefore {
    bool changed = false; // false: nothing to put back
    sigset_t mask;
    struct sigaction actions[4];
};

// Notes what closeOnTerminationSignals changes, before it does: the mask the process was
// started with (the main thread's) and which of the four it was started ignoring. Once, on
// the main thread, before any other thread starts.
void recordStartSignals(const sigset_t& startMask, const sigset_t& startIgnored);

// Sets the calling thread's mask and the four signals' actions as the process started with
// them, for a program about to be run in its place (between fork and exec). What they were
// goes into before, for restoreSignals should the program not start. Does nothing (and
// leaves before.changed false) before recordStartSignals. Async-signal-safe; errno kept.
void useStartSignals(SignalsBefore& before);

// Puts back what useStartSignals changed. Async-signal-safe; errno kept.
void restoreSignals(const SignalsBefore& before);

// Has a program started through posix_spawn with these attributes begin with the start's
// mask and the four signals at their start's actions (other settings of the attributes
// kept). False before recordStartSignals (the attributes unchanged) or when the system
// refused a setting.
bool setStartSignals(posix_spawnattr_t& attributes);

} // namespace platform::posix
