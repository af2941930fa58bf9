#pragma once

// The native full-screen calls of macOS, on the Cocoa calls of Cocoa.h. Main thread.

struct GLFWwindow;

namespace platform::macos {

// Whether a window whose NSWindow reports occlusionState is fully covered: the visible
// bit is missing.
[[nodiscard]] bool isOccluded(unsigned long occlusionState);

// Routes the window's full-screen entered and exited notifications and its occlusion
// changes to vn::callbacks::fullScreenEntered, fullScreenExited and occlusion (1 when
// isOccluded), until the window closes.
void connectFullScreenNotifications(GLFWwindow* window);

} // namespace platform::macos

namespace vn {

// Kept out of the windows menu, never hidden on deactivation, opaque. Full screen: the
// system may move it into a full-screen space of its own (fullScreenCollection), and its
// content view takes the whole window; windowed: no full screen is offered
// (windowedCollection). Either way the application's presentation becomes
// plainPresentation (CocoaFlags.h).
void initializeNativeWindow(GLFWwindow* window, bool fullScreen);
// Once the window is in full screen: presentedCollection (without the full-screen-primary
// bit), key window in front, dock and menu bar hidden (fullScreenPresentation). The player
// can still take the window out of full screen; the core then calls
// initializeNativeWindow again and asks for full screen about a second later.
void applyFullScreenPresentation(GLFWwindow* window);
// fullScreenPresentation again, menu bar hidden.
void hideDockAndMenuBar();
// Asks the system to move the window into full screen or out of it.
void toggleFullScreen(GLFWwindow* window);

} // namespace vn
