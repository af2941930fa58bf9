#pragma once

#include <functional>

namespace vn::detail {

// True on the main thread: the one that called vn::initialize, or, before that, the one
// that loaded the engine. Only it may call the window system.
[[nodiscard]] bool onMainThread();

// Window calls belong to the main thread, and a process ended from another thread while
// the main thread draws crashes on the way out: a box runs show on the main thread, at
// once when called there, else at the start of the core's next loop pass. A thread that
// raises a fatal box never returns: should the main thread not take it within ten
// seconds (it may be waiting for that thread), the thread ends the process itself,
// without a box, with status 255.
void raiseBox(std::function<void()> show, bool fatal);

// Shows the message boxes that other threads raised since the last call, oldest first;
// a fatal one ends the process here, as on the main thread itself. The core's loop
// calls it every pass. Main thread.
void presentPendingBoxes();

} // namespace vn::detail
