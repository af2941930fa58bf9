#pragma once

struct GLFWwindow;

// The window callbacks that vn::Core::initializeWindow installs. Each takes the core
// from the window's user pointer and does nothing without one; those that dispatch an
// event also do nothing while the core's callbacksBlocked is set, or before the core has
// its event dispatcher. They run inside the main loop's event polling, on the main thread.
namespace vn::callbacks {

// characterTyped(code point); ignored while inputBlocked.
void character(GLFWwindow* window, unsigned int codePoint);
// keyPressed(key) on a press, keyReleased(key) on a release; repeats are ignored, and
// so is everything while inputBlocked.
void keyboardKey(GLFWwindow* window, int key, int scancode, int action, int modifiers);
// mouseButtonPressed / mouseButtonReleased(button); ignored while inputBlocked.
void mouseButton(GLFWwindow* window, int button, int action, int modifiers);
// mouseMoved(the pointer in logical window pixels): on macOS, where the position comes in
// points, times the core's current content scale (pixels a point); then the framebuffer's
// pixels as the renderer's picture shows the logical window in them (Renderer::
// toLogicalWindow): divided by d = 2 in high-DPI mode, else 1, while the framebuffer is the
// size the pass began with.
void mousePosition(GLFWwindow* window, double x, double y);
// focusChanged(focused == 1).
void focus(GLFWwindow* window, int focused);
// windowClose(); the window stays asked to close whatever the listeners do.
void termination(GLFWwindow* window);

// The window's content scale and its framebuffer's size changed (the window went to a
// screen of another density, its screen's density changed, or it was resized): the core
// takes them (Core::setContentScale, Core::setFramebufferSize). Not input: they reach the
// core while callbacksBlocked is set and before it has its event dispatcher, and dispatch
// nothing.
void contentScale(GLFWwindow* window, float xScale, float yScale);
void framebufferSize(GLFWwindow* window, int width, int height);

// The native full-screen window's notifications (macOS), connected by the platform
// layer: fullScreenEntered(), fullScreenExited(), occlusionChanged(occluded == 1).
void fullScreenEntered(GLFWwindow* window);
void fullScreenExited(GLFWwindow* window);
void occlusion(GLFWwindow* window, int occluded);

} // namespace vn::callbacks
