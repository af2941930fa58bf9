#pragma once

#include <string_view>

// The system's requests to end the process, taken as a request to close the window.
//
// A logout, a shutdown or kill send SIGTERM, Ctrl+C in the terminal SIGINT, a terminal
// that closes SIGHUP. Left to the system, each ends the process at once and whatever the
// game holds only in memory is lost. Once closeOnTerminationSignals has run, the first of
// them only notes the request (the handler does nothing else), and vn::Core::run treats it
// as the window's close button: the window is asked to close, its close event reaches the
// listeners and the loop ends after the pass, so the program leaves the way it always
// does. Another of them while the process is leaving changes nothing: a desktop session
// that ends sends SIGTERM and SIGHUP one right after the other. The same signal a second
// time (Ctrl+C again, kill again) ends the process at once, by that signal's default
// action, so that a program that hangs on its way out can still be stopped.
//
// SIGPIPE is ignored for the whole process: a write to a pipe whose reader has gone (the
// standard error stream of a launcher that closed it) fails with EPIPE instead of ending
// the process in the middle of a save.
//
// Blocking waits of the engine end early once a close is requested: a message box closes
// as if its OK had been pressed, and no new box waits for the player.

namespace vn {

// Installs the handlers of SIGTERM, SIGINT and SIGHUP (signals the process was started
// ignoring, as under nohup, stay ignored) and ignores SIGPIPE. Call once, on the main
// thread, before other threads start. The signal mask is left as it is. Programs the
// process starts later get the default actions of the three back when they begin (the
// system resets caught signals on exec); an ignored SIGPIPE would be inherited, so the
// engine's launcher resets it for them.
void closeOnTerminationSignals();

// Whether a close was requested by one of those signals. Once true it stays true: the
// process is on its way out. Any thread.
[[nodiscard]] bool isCloseRequested();

// The name of the first signal that requested the close ("SIGTERM", "SIGINT" or
// "SIGHUP"); empty while none has. Any thread.
[[nodiscard]] std::string_view getCloseSignalName();

} // namespace vn
