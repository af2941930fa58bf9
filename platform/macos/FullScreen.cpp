#include "platform/macos/FullScreen.h"

#include "engine/core/detail/Callbacks.h"
#include "platform/macos/Cocoa.h"
#include "platform/macos/CocoaFlags.h"

namespace platform::macos {

namespace {

void occlusionChanged(GLFWwindow* window, unsigned long occlusionState) {
    vn::callbacks::occlusion(window, isOccluded(occlusionState) ? 1 : 0);
}

} // namespace

bool isOccluded(unsigned long occlusionState) {
    return (occlusionState & occlusionVisible) == 0;
}

void connectFullScreenNotifications(GLFWwindow* window) {
    WindowObserver observer;
    observer.enteredFullScreen = vn::callbacks::fullScreenEntered;
    observer.exitedFullScreen = vn::callbacks::fullScreenExited;
    observer.occlusionChanged = occlusionChanged;
    observeWindow(window, observer);
}

} // namespace platform::macos

namespace vn {

namespace cocoa = platform::macos;

void initializeNativeWindow(GLFWwindow* window, bool fullScreen) {
    cocoa::setUpWindow(window);
    if (fullScreen) {
        cocoa::setCollectionBehavior(window, cocoa::fullScreenCollection);
        cocoa::addToStyleMask(window, cocoa::styleFullSizeContentView);
    } else {
        cocoa::setCollectionBehavior(window, cocoa::windowedCollection);
    }
    cocoa::setPresentationOptions(cocoa::plainPresentation);
}

void applyFullScreenPresentation(GLFWwindow* window) {
    cocoa::setCollectionBehavior(window, cocoa::presentedCollection);
    cocoa::makeKeyAndOrderFront(window);
    hideDockAndMenuBar();
}

void hideDockAndMenuBar() {
    cocoa::setPresentationOptions(cocoa::fullScreenPresentation);
    cocoa::setMenuBarVisible(false);
}

void toggleFullScreen(GLFWwindow* window) {
    cocoa::toggleWindowFullScreen(window);
}

} // namespace vn
