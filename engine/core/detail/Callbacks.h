#pragma once

struct GLFWwindow;

// The window callbacks that vn::Core::initializeWindow installs. Each takes the core
// from the window's user pointer and does nothing without one, while the core's
// callbacksBlocked is set, or before the core has its event dispatcher. They run
// inside the main loop's event polling, on the main thread.
namespace vn::callbacks {

// characterTyped(code point); ignored while inputBlocked.
void character(GLFWwindow* window, unsigned int codePoint);
// keyPressed(key) on a press, keyReleased(key) on a release; repeats are ignored, and
// so is everything while inputBlocked.
void keyboardKey(GLFWwindow* window, int key, int scancode, int action, int modifiers);
// mouseButtonPressed / mouseButtonReleased(button); ignored while inputBlocked.
void mouseButton(GLFWwindow* window, int button, int action, int modifiers);
// mouseMoved(x / d, y / d) with d = 2 in high-DPI mode, else 1; on macOS, where the
// position comes in points, both also times the core's content scale (pixels a point).
void mousePosition(GLFWwindow* window, double x, double y);
// focusChanged(focused == 1).
void focus(GLFWwindow* window, int focused);
// windowClose(); the window stays asked to close whatever the listeners do.
void termination(GLFWwindow* window);

// The native full-screen window's notifications (macOS), connected by the platform
// layer: fullScreenEntered(), fullScreenExited(), occlusionChanged(occluded == 1).
void fullScreenEntered(GLFWwindow* window);
void fullScreenExited(GLFWwindow* window);
void occlusion(GLFWwindow* window, int occluded);

} // namespace vn::callbacks
