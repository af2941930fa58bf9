#pragma once

#include <functional>
#include <string>

// The display going away under the running game: the X server ends with the session, or a
// remote display drops. Nothing can be drawn or shown any more, and every further call on
// the display fails the same way, so the game cannot take its usual way out (the window
// and the windowing library are closed through the display). It takes the loss as a
// request to close that can no longer draw: the system layer calls leaveWithoutDisplay
// on the thread that found the loss, in place of the windowing library's own handling,
// which would end the process at once with nothing saved.

namespace vn {

// What the program does before it ends without its display: the parts of its way out that
// need none (saves, closing the log, letting go of its files). It runs on the thread that
// found the loss, which may be inside any call on the display, so it touches no window,
// monitor, cursor or box (the engine's boxes write their text to the terminal and show
// nothing once the display is lost), and it must not wait for the main thread. Replaces
// the action set before; an empty one leaves the default, which only stops the log (see
// vn::stopLogging): the program has nothing to save. status: the exit status the process
// ends with afterwards (1 for a program that was refusing to run, say). Main thread, while
// no display call can fail (before the window opens, after the windowing library is gone,
// before a box is shown).
void setDisplayLostAction(std::function<void()> action, int status = 0);

// True once the display is lost: the process is on its way out. Any thread.
[[nodiscard]] bool isDisplayLost();

// Takes the loss of the display named display (":0", "host:10.0"; may be empty): logs it
// (Warning, "Platform"; that the game saves only when it has an action), runs the program's
// action and ends the process with the status set with it (0 by default),
// with no exit handler and no destructor run (they would close the window). Never
// returns. Another thread that calls it meanwhile waits until the process ends; a call
// from the action itself (a call on the display that the action should not have made)
// ends the process at once, with status 1.
[[noreturn]] void leaveWithoutDisplay(const std::string& display);

} // namespace vn
