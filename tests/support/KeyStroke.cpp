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

void sendPointer(GLFWwindow* window, int x, int y) {
    Display* display = glfwGetX11Display();
    const ::Window handle = glfwGetX11Window(window);
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = handle;
    event.xmotion.root = DefaultRootWindow(display);
    event.xmotion.subwindow = None;
    event.xmotion.time = CurrentTime;
    event.xmotion.x = x;
    event.xmotion.y = y;
    event.xmotion.x_root = x;
    event.xmotion.y_root = y;
    event.xmotion.state = 0;
    event.xmotion.is_hint = NotifyNormal;
    event.xmotion.same_screen = True;
    XSendEvent(display, handle, False, NoEventMask, &event);
    XSync(display, False);
}

void sendButton(GLFWwindow* window, int button, bool pressed, int x, int y) {
    // X numbers the buttons left, middle, right from 1.
    static constexpr unsigned int xButtons[] = {Button1, Button3, Button2};
    Display* display = glfwGetX11Display();
    const ::Window handle = glfwGetX11Window(window);
    XEvent event{};
    event.xbutton.type = pressed ? ButtonPress : ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = handle;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.subwindow = None;
    event.xbutton.time = CurrentTime;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = x;
    event.xbutton.y_root = y;
    event.xbutton.state = 0;
    event.xbutton.button = button >= 0 && button < 3 ? xButtons[button] : Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, handle, False, NoEventMask, &event);
    XSync(display, False);
}

} // namespace vn::test
