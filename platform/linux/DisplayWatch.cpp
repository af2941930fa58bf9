// The loss of the X server, for every connection of the process.
#include "engine/core/DisplayLoss.h"
#include "engine/core/detail/DisplayWatch.h"

#include <X11/Xlib.h>

#include <string>

namespace vn::detail {

namespace {

// Xlib calls this when a connection breaks (the server ended, the network dropped), on the
// thread whose call found it, and ends the process should it return. It never returns:
// the game leaves from here, without another call on any display.
int onConnectionLost(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    vn::leaveWithoutDisplay(name != nullptr ? std::string(name) : std::string());
}

} // namespace

void watchDisplayLoss() {
    XSetIOErrorHandler(onConnectionLost);
}

} // namespace vn::detail
