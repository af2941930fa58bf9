#pragma once

// The calls of the macOS build that need Cocoa, AppKit, Foundation or the windowing
// library's Cocoa access (glfwGetCocoaWindow, glfwGetCocoaMonitor). They are defined in
// the one Objective-C++ file of this folder, Cocoa.mm, which CMakeLists.txt names; every
// other file here is plain C++, built and tested on every system against a recording
// double of these calls. Each call does one thing, with the values it is given; the
// choices (which bits, in which order) are made by the callers.
//
// Objects. Cocoa.mm is compiled with automatic reference counting (-fobjc-arc, which
// CMakeLists.txt sets) and wraps the body of every call in an @autoreleasepool of its own,
// on whichever thread: no Cocoa object that a call obtains outlives the call. The one
// exception is observeWindow, whose registrations stay until the window closes.
//
// Warnings. Cocoa.mm is compiled with the engine's warnings (-Wall -Wextra), which the
// presets tests, tsan, fuzz and benchmarks turn into errors (-Werror,
// GLIMMERFALL_WARNINGS_AS_ERRORS): it compiles without a warning against the SDK of the
// build, deprecations included.
//
// Threads. The calls under "Any thread" are also reached from threads other than the main
// one: the menu's loader thread reads the settings and the progress through
// vn::getWritablePath, and vn::getAssetsPath and the system report's facts are promised to
// any thread. Cocoa.mm makes them with Foundation and the C library only (NSBundle,
// NSSearchPathForDirectoriesInDomains, NSString, NSLocale, NSProcessInfo, sysctlbyname),
// never with AppKit; the game's threads have no autorelease pool but the one of each call
// (above). The plain C++ side makes them one at a time (FoundationLock.h).
// Cocoa is in its multithreaded mode before the game starts a thread: vn::initialize
// initialises GLFW, whose Cocoa start-up detaches an NSThread for that purpose. The other
// calls work on AppKit (screens, windows, alerts, the workspace, the application) and are
// made on the main thread only.

#include "engine/core/detail/SystemFacts.h"
#include "platform/macos/ErrorBox.h"
#include "platform/macos/Screens.h"

#include <cstdint>
#include <optional>
#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace platform::macos {

// Paths. Any thread.

// The main bundle's resourcePath (UTF-8, no trailing slash).
[[nodiscard]] std::string getResourcePath();
// The first entry of NSSearchPathForDirectoriesInDomains for the Application Support
// folder in the user domain, tilde expanded (UTF-8, no trailing slash).
[[nodiscard]] std::string getApplicationSupportPath();

// The locale and the machine. Any thread.

// The localeIdentifier of NSLocale's currentLocale (UTF-8), for instance "cs_CZ".
[[nodiscard]] std::string getLocaleIdentifier();
// NSProcessInfo's operatingSystemVersion (major, minor, patch; build 0).
[[nodiscard]] vn::SystemVersion getProductVersion();
// The processor's name (sysctl machdep.cpu.brand_string); empty when unknown.
[[nodiscard]] std::string getProcessorName();
// NSProcessInfo's physicalMemory in bytes.
[[nodiscard]] std::uint64_t getPhysicalMemory();

// Screens. Main thread.

// The frame and visibleFrame of the monitor's screen (vn::getScreen); none without one.
[[nodiscard]] std::optional<ScreenFrames> getScreenFrames(GLFWmonitor* monitor);
// The backingScaleFactor of the monitor's screen; none without one.
[[nodiscard]] std::optional<double> getBackingScale(GLFWmonitor* monitor);

// Boxes and URLs. Main thread.

// Runs an NSAlert modally: critical style (2) for BoxIcon::Error, informational (1)
// otherwise; caption as its message text, message as its informative text, one button
// "OK", its window a floating panel. Returns when the button is pressed, or as if it had
// been once the system asks the game to close: the modal session looks at
// vn::isCloseRequested (engine/core/CloseRequest.h) at least every 100 ms, from a timer in
// the modal panel run-loop mode, and aborts itself then.
void showAlert(BoxIcon icon, const std::string& caption, const std::string& message);
// NSURL URLWithString: of the text, opened by the shared NSWorkspace (openURL:); the
// outcome is not examined.
void openInWorkspace(const std::string& url);

// Windows. Each works on the window's NSWindow (glfwGetCocoaWindow). Main thread.

// The window's NSWindow.
[[nodiscard]] void* getCocoaWindow(GLFWwindow* window);
// setExcludedFromWindowsMenu: YES, setHidesOnDeactivate: NO, setOpaque: YES.
void setUpWindow(GLFWwindow* window);
// setCollectionBehavior: with behaviour (see CocoaFlags.h).
void setCollectionBehavior(GLFWwindow* window, unsigned long behaviour);
// setStyleMask: with the window's styleMask and the bits added.
void addToStyleMask(GLFWwindow* window, unsigned long bits);
// makeKeyAndOrderFront: nil.
void makeKeyAndOrderFront(GLFWwindow* window);
// toggleFullScreen: nil.
void toggleWindowFullScreen(GLFWwindow* window);
// The shared NSApplication's setPresentationOptions: with options (see CocoaFlags.h).
void setPresentationOptions(unsigned long options);
// NSMenu setMenuBarVisible:.
void setMenuBarVisible(bool visible);

// What the NSWindow's notifications call, with the window they were observed on.
struct WindowObserver {
    void (*enteredFullScreen)(GLFWwindow* window) = nullptr;
    void (*exitedFullScreen)(GLFWwindow* window) = nullptr;
    // With the NSWindow's occlusionState.
    void (*occlusionChanged)(GLFWwindow* window, unsigned long occlusionState) = nullptr;
};
// Observes the window's NSWindowDidEnterFullScreenNotification,
// NSWindowDidExitFullScreenNotification and NSWindowDidChangeOcclusionStateNotification,
// calling the observer's functions as they are posted. Each is registered with the default
// NSNotificationCenter (addObserverForName:object:queue:usingBlock:, the NSWindow as the
// object) on no queue (nil): the block runs at once on the posting thread, which for these
// notifications is the main thread, as AppKit handles the window's events inside the
// windowing library's event polling. Unlike the other calls, this one keeps what it made:
// the registrations stay, held by Cocoa.mm, until the window's
// NSWindowWillCloseNotification, which removes them. glfwDestroyWindow closes the NSWindow,
// so nothing is called for a destroyed window.
void observeWindow(GLFWwindow* window, const WindowObserver& observer);

} // namespace platform::macos

namespace vn {

// The NSScreen whose "NSScreenNumber" (unsignedIntValue) equals the monitor's display id
// (glfwGetCocoaMonitor), first match in the order of NSScreen's screens; nil for a null
// monitor or when none matches. Main thread.
[[nodiscard]] void* getScreen(GLFWmonitor* monitor);

} // namespace vn
