#include "tests/support/CloseRequest.h"

#include "engine/core/CloseRequest.h"
#include "platform/posix/CloseRequest.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

void sendToThisProcess(int number) {
    using namespace std::chrono_literals;
    const bool requested = vn::isCloseRequested();
    ::kill(::getpid(), number);
    if (requested) {
        std::this_thread::sleep_for(100ms);
        return;
    }
    // Noted, and the waits on the descriptor woken (the byte follows the note).
    const auto taken = [] {
        pollfd wake{platform::posix::closeRequestDescriptor(), POLLIN, 0};
        return vn::isCloseRequested() &&
               (wake.fd < 0 || (::poll(&wake, 1, 0) == 1 && (wake.revents & POLLIN) != 0));
    };
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!taken() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
}

} // namespace vn::test
