#pragma once

struct GLFWwindow;

namespace vn::test {

// Sends the window what a window manager sends when its close button is pressed
// (WM_DELETE_WINDOW) and waits until the display server has sent it back, so that the next
// event poll delivers it.
void requestClose(GLFWwindow* window);

// Sends the signal to this process, as kill does from outside, and waits until the thread
// that takes the close signals (vn::closeOnTerminationSignals) has taken it: until a close
// is requested (at most 5 s) when none was, else a tenth of a second. A repeat that ends
// the process does so meanwhile.
void sendToThisProcess(int number);

} // namespace vn::test
