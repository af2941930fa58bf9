#pragma once

struct GLFWwindow;

namespace vn::test {

// Sends the window the X key event that the key (a GLFW key code) gives when it is pressed
// (pressed true) or released, as the display server would deliver it to the window. It
// arrives with the next event poll, through the window's key callback.
void sendKey(GLFWwindow* window, int key, bool pressed);

// Sends the window the pointer moving to (x, y) in window pixels, and a mouse button (0
// the left, 1 the right, 2 the middle, as GLFW numbers them) pressed or released there,
// as the display server would deliver them; they arrive with the next event poll.
void sendPointer(GLFWwindow* window, int x, int y);
void sendButton(GLFWwindow* window, int button, bool pressed, int x, int y);

} // namespace vn::test
