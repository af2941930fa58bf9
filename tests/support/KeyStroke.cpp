#include "tests/support/KeyStroke.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace vn::test {

void sendKey(GLFWwindow* window, int key, bool pressed) {
    Display* display = glfwGetX11Display();
    const ::Window handle = glfwGetX11Window(window);
    XEvent event{};
    event.xkey.type = pressed ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = handle;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.x = 1;
    event.xkey.y = 1;
    event.xkey.x_root = 1;
    event.xkey.y_root = 1;
    event.xkey.state = 0;
    // On X11 the windowing library's scancode is the X key code.
    event.xkey.keycode = static_cast<unsigned int>(glfwGetKeyScancode(key));
    event.xkey.same_screen = True;
    XSendEvent(display, handle, False, NoEventMask, &event);
    // Once the server has answered, the event waits in the client's queue.
    XSync(display, False);
}

} // namespace vn::test
