#include "tests/support/CloseRequest.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace vn::test {

void requestClose(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    const ::Window handle = glfwGetX11Window(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = handle;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, handle, False, NoEventMask, &event);
    // Wait for the server's round trip: the event comes back before the sync's reply, so it
    // is in the queue when this returns and the next poll sees it even on a loaded machine.
    XSync(display, False);
}

} // namespace vn::test
