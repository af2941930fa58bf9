// The core's native full-screen calls on macOS (FullScreen.h).
#include "engine/core/detail/NativeWindow.h"

#include "platform/macos/FullScreen.h"

namespace vn::detail {

namespace {

class CocoaWindow final : public NativeWindow {
public:
    void connectNotifications(GLFWwindow* window) override {
        platform::macos::connectFullScreenNotifications(window);
    }
    void initializeNativeWindow(GLFWwindow* window, bool fullScreen) override {
        vn::initializeNativeWindow(window, fullScreen);
    }
    void applyFullScreenPresentation(GLFWwindow* window) override {
        vn::applyFullScreenPresentation(window);
    }
    void hideDockAndMenuBar() override { vn::hideDockAndMenuBar(); }
    void toggleFullScreen(GLFWwindow* window) override { vn::toggleFullScreen(window); }
};

} // namespace

std::unique_ptr<NativeWindow> platformNativeWindow() {
    return std::make_unique<CocoaWindow>();
}

} // namespace vn::detail
