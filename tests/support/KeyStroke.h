#pragma once

struct GLFWwindow;

namespace vn::test {

// Sends the window the X key event that the key (a GLFW key code) gives when it is pressed
// (pressed true) or released, as the display server would deliver it to the window. It
// arrives with the next event poll, through the window's key callback.
void sendKey(GLFWwindow* window, int key, bool pressed);

} // namespace vn::test
