#pragma once

#include "engine/core/Timer.h"

struct GLFWwindow;

namespace vn {
class EventDispatcher;
}

namespace vn::detail {

class NativeWindow;

// Keeps a full-screen window in the system's native full screen (macOS): the system
// may refuse the first request or undo it later (window button, key combination,
// another space covering the window), so the request is repeated about once a second
// until the window reports that it is there.
//
//   requested --first frame--> waiting --entered--> applied
//                                 ^                    |
//                                 +------exited--------+ (set up again, timer restarted)
//
// In windowed mode nothing is requested and the exit and occlusion listeners do
// nothing. The clock is the engine's (vn::detail::setClock). Main thread.
class FullScreenPresentation {
public:
    // native and window must outlive this object. fullScreen: the core's window mode.
    FullScreenPresentation(NativeWindow& native, GLFWwindow* window, bool fullScreen);

    // Once the window is shown: sets the window up for its mode, attaches the three
    // listeners to the dispatcher under owner and, in full-screen mode, sends the
    // first request.
    void start(EventDispatcher& events, void* owner);

    // Every frame right after the window events were polled: fullScreenActive takes
    // fullScreenApplied as it is now; in full-screen mode, when not applied and more
    // than one second (strictly) has passed since the last request, requests again.
    void beginFrame();

    // The listeners. Entered applies the presentation once per stay in full screen;
    // exited (full-screen mode, applied) sets the window up again and restarts the
    // timer, so that the next request comes a second later, else returns false;
    // occlusion hides the dock and menu bar again while fullScreenActive.
    bool onEntered();
    bool onExited();
    bool onOcclusionChanged(bool occluded);

    [[nodiscard]] bool isActive() const { return fullScreenActive; }
    [[nodiscard]] bool isApplied() const { return fullScreenApplied; }

private:
    void request();

    NativeWindow& native;
    GLFWwindow* window;
    bool fullScreen;
    // Restarted at every full-screen request.
    Timer fullScreenTimer;
    // Full-screen mode: fullScreenApplied as it was at the start of the current frame,
    // true right after the first request. Always false in windowed mode.
    bool fullScreenActive = false;
    // The window has entered native full screen and the presentation was applied.
    bool fullScreenApplied = false;
};

} // namespace vn::detail
