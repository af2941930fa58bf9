#pragma once

namespace vn::detail {

// Has the system layer take the loss of the display as vn::leaveWithoutDisplay
// (engine/core/DisplayLoss.h). Linux: Xlib's handler of a broken connection, for every
// connection of the process (the windowing library's and the boxes'). macOS: nothing; the
// window server outlives the programs of a session, which the system asks to quit.
// Called by vn::initialize before the windowing library connects. Main thread.
void watchDisplayLoss();

} // namespace vn::detail
