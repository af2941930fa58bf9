#pragma once

namespace vn::detail {

// True on the main thread: the one that called vn::initialize, or, before that, the one
// that loaded the engine. Only it may call the window system.
[[nodiscard]] bool onMainThread();

// Shows the message boxes that other threads raised since the last call, oldest first;
// a fatal one ends the process here, as on the main thread itself. The core's loop
// calls it every pass. Main thread.
void presentPendingBoxes();

} // namespace vn::detail
