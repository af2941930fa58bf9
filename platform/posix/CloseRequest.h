#pragma once

// What the system layers' blocking waits need of vn::closeOnTerminationSignals
// (engine/core/CloseRequest.h).
namespace platform::posix {

// A descriptor that turns readable when a close is requested and stays readable for the
// rest of the process, for a wait that poll(2)s beside its own descriptors: it never has
// to wake up on a timer to look at vn::isCloseRequested. -1 until
// vn::closeOnTerminationSignals has run, and then also when the system gave no pipe (the
// signals are still caught; only such waits are not woken). Not to be read or closed.
// Any thread.
[[nodiscard]] int closeRequestDescriptor();

} // namespace platform::posix
