#pragma once

struct GLFWwindow;

namespace vn::test {

// Sends the window what a window manager sends when its close button is pressed
// (WM_DELETE_WINDOW) and waits until the display server has sent it back, so that the next
// event poll delivers it.
void requestClose(GLFWwindow* window);

} // namespace vn::test
