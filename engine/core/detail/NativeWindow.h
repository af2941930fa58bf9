#pragma once

#include <functional>
#include <memory>

struct GLFWwindow;

namespace vn::detail {

// The system calls behind native full-screen presentation, one per window operation.
// Only macOS has them; the platform layer gives the core an object of its own (see
// createNativeWindow), tests give it a fake. Main thread.
class NativeWindow {
public:
    NativeWindow() = default;
    virtual ~NativeWindow() = default;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // Routes the window's full-screen entered and exited notifications and its
    // occlusion changes to vn::callbacks, from inside the windowing library's event
    // polling. Called once per window, when the core creates it.
    virtual void connectNotifications(GLFWwindow* window) = 0;
    // Sets the window up for the game: kept out of the window menu, opaque, never
    // hidden on deactivation. fullScreen: the window may enter a full-screen space of its
    // own; otherwise the system offers no full screen for it.
    virtual void initializeNativeWindow(GLFWwindow* window, bool fullScreen) = 0;
    // The window has entered full screen: its collection behaviour loses the
    // full-screen-primary bit, it comes to the front as key window, dock and menu bar
    // hidden. The player can still take it out of full screen (its button, a key
    // combination): the exit notification reaches the core, which sets the window up for
    // full screen again and asks again about a second later.
    virtual void applyFullScreenPresentation(GLFWwindow* window) = 0;
    virtual void hideDockAndMenuBar() = 0;
    // Asks the system to move the window into full screen or out of it.
    virtual void toggleFullScreen(GLFWwindow* window) = 0;
};

// The platform's native window calls, or null where the system has no native full
// screen. Defined by the platform layer (platform/<system>/).
[[nodiscard]] std::unique_ptr<NativeWindow> platformNativeWindow();

// What a core's window uses: the replacement's object when one is set, else the
// platform's. Null means no native full screen: the full-screen window is then created
// on its monitor.
[[nodiscard]] std::unique_ptr<NativeWindow> createNativeWindow();

// Tests give the windows created from now on a fake; an empty function restores the
// platform's calls. Main thread.
void replaceNativeWindow(std::function<std::unique_ptr<NativeWindow>()> factory);

} // namespace vn::detail
