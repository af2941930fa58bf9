#pragma once

// The calls of the macOS build that need Cocoa, AppKit or Foundation. They are defined in
// the one Objective-C++ file of this folder, Cocoa.mm, which CMakeLists.txt names; every
// other file here is plain C++. Cocoa.mm also defines vn::getNativeWindow (the window's
// NSWindow) and vn::getLocale of engine/core/Platform.h. Each call obtains the Cocoa objects it needs and releases
// them before it returns. Main thread.

#include "platform/macos/ErrorBox.h"
#include "platform/macos/Screens.h"

#include <optional>
#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace platform::macos {

// The main bundle's resource folder (UTF-8, no trailing slash).
[[nodiscard]] std::string getResourcePath();
// The user's Application Support folder (tilde expanded, no trailing slash).
[[nodiscard]] std::string getApplicationSupportPath();
// The frames of the monitor's screen (vn::getScreen); none without one.
[[nodiscard]] std::optional<ScreenFrames> getScreenFrames(GLFWmonitor* monitor);
// The backing scale factor of the monitor's screen; none without one.
[[nodiscard]] std::optional<double> getBackingScale(GLFWmonitor* monitor);
// A critical alert (icon Error) or an informational one, floating above every window,
// with message as its informative text, caption as its message text and one button
// "OK"; returns when it is pressed.
void showAlert(BoxIcon icon, const std::string& caption, const std::string& message);
// Asks the shared workspace to open the URL; the outcome is not examined.
void openInWorkspace(const std::string& url);
// Routes the NSWindow's did-enter-full-screen, did-exit-full-screen and
// did-change-occlusion-state notifications to vn::callbacks::fullScreenEntered,
// fullScreenExited and occlusion (1 when the visible bit is missing from the occlusion
// state), delivered during the windowing library's event polling, until the window
// closes.
void connectFullScreenNotifications(GLFWwindow* window);

} // namespace platform::macos

namespace vn {

// The NSScreen whose "NSScreenNumber" equals the monitor's display id, first match in
// the order of NSScreen's screens; nil for a null monitor or when none matches.
[[nodiscard]] void* getScreen(GLFWmonitor* monitor);

// The window's NSWindow: excluded from the windows menu, never hidden on deactivation,
// opaque; full screen: collection behaviour 0x10A4 and the full-size content view in its
// style mask; windowed: collection behaviour 0x24. The application's presentation
// options become 0x1100 either way.
void initializeNativeWindow(GLFWwindow* window, bool fullScreen);
// Collection behaviour 0x1024, key and in front, presentation options 0x110A, menu bar
// hidden.
void applyFullScreenPresentation(GLFWwindow* window);
// Presentation options 0x110A, menu bar hidden.
void hideDockAndMenuBar();
// toggleFullScreen: on the window's NSWindow.
void toggleFullScreen(GLFWwindow* window);

} // namespace vn
