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
// that ends sends SIGTERM and SIGHUP one right after the other. SIGTERM or SIGINT a second
// time (Ctrl+C again, kill again) ends the process at once, by that signal's default
// action, so that a program that hangs on its way out can still be stopped. SIGHUP never
// does: a terminal that closes sends it twice (the shell passes the hang-up on to its jobs,
// then the system sends its own), and nobody insists through it. The signals are blocked on
// every thread and taken by one thread of their own, one at a time, so the first one sent
// is the one noted (two that arrive together are taken lower number first: SIGHUP, SIGINT,
// SIGTERM).
//
// SIGPIPE is ignored for the whole process: a write to a pipe whose reader has gone (the
// standard error stream of a launcher that closed it) fails with EPIPE instead of ending
// the process in the middle of a save.
//
// Blocking waits of the engine end early once a close is requested: a message box closes
// as if its OK had been pressed, and no new box waits for the player.

namespace vn {

// Takes SIGTERM, SIGINT and SIGHUP (signals the process was started ignoring, as under
// nohup, stay ignored) and ignores SIGPIPE. Call once, on the main thread, before other
// threads start: it blocks the three on the calling thread, so that every thread started
// from then on has them blocked, and starts the thread that takes them. A signal sent to
// the process reaches it; one sent to a single thread of the process (raise, pthread_kill)
// stays pending there. Every program the process starts, by the engine or by a library
// it loads (SDL's boxes through zenity, libdbus's dbus-launch), begins with the mask the
// process was started with and these four signals at the actions they had then, as a
// program started from the shell; so does a child of fork that runs no program, which
// takes the close signals only if it calls this function itself.
void closeOnTerminationSignals();

// Whether a close was requested by one of those signals. Once true it stays true: the
// process is on its way out. Any thread.
[[nodiscard]] bool isCloseRequested();

// The name of the first signal that requested the close ("SIGTERM", "SIGINT" or
// "SIGHUP"); empty while none has. Any thread.
[[nodiscard]] std::string_view getCloseSignalName();

} // namespace vn
