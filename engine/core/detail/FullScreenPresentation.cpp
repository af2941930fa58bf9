#include "engine/core/detail/FullScreenPresentation.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/detail/NativeWindow.h"

namespace vn::detail {

namespace {

// Seconds without an entered notification after which a request is repeated.
constexpr float retryAfter = 1.0f;

} // namespace

FullScreenPresentation::FullScreenPresentation(NativeWindow& nativeWindow, GLFWwindow* target,
                                               bool fullScreenMode)
    : native(nativeWindow), window(target), fullScreen(fullScreenMode) {}

void FullScreenPresentation::start(EventDispatcher& events, void* owner) {
    fullScreenApplied = false;
    events.fullScreenEntered.attach(owner, [this] { return onEntered(); });
    events.fullScreenExited.attach(owner, [this] { return onExited(); });
    events.occlusionChanged.attach(owner,
                                   [this](bool occluded) { return onOcclusionChanged(occluded); });
    native.initializeNativeWindow(window, fullScreen);
    if (fullScreen) {
        request();
        fullScreenActive = true;
    }
}

void FullScreenPresentation::beginFrame() {
    if (!fullScreen) {
        fullScreenActive = false;
        return;
    }
    fullScreenActive = fullScreenApplied;
    if (!fullScreenActive && fullScreenTimer.getElapsedTime() > retryAfter) {
        request();
    }
}

bool FullScreenPresentation::onEntered() {
    // The system may report the same entry twice; the presentation is applied once.
    if (!fullScreenApplied) {
        fullScreenApplied = true;
        native.applyFullScreenPresentation(window);
    }
    return true;
}

bool FullScreenPresentation::onExited() {
    if (!fullScreen || !fullScreenApplied) {
        return false;
    }
    native.initializeNativeWindow(window, true);
    fullScreenApplied = false;
    fullScreenTimer.restart();
    return true;
}

bool FullScreenPresentation::onOcclusionChanged(bool /*occluded*/) {
    // Switching spaces brings the dock and menu bar back, whichever way it went.
    if (fullScreen && fullScreenActive) {
        native.hideDockAndMenuBar();
    }
    return true;
}

void FullScreenPresentation::request() {
    fullScreenTimer.restart();
    native.toggleFullScreen(window);
}

} // namespace vn::detail
