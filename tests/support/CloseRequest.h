#pragma once

struct GLFWwindow;

namespace vn::test {

// Sends the window what a window manager sends when its close button is pressed
// (WM_DELETE_WINDOW). It arrives with the next event poll, from the display server.
void requestClose(GLFWwindow* window);

} // namespace vn::test
