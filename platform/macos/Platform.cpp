// The macOS half of the engine's platform functions, on the Cocoa calls of Cocoa.h.
#include "engine/core/Platform.h"

#include "engine/core/detail/MainThread.h"
#include "platform/macos/Cocoa.h"
#include "platform/macos/ErrorBox.h"
#include "platform/macos/Folders.h"
#include "platform/macos/FoundationLock.h"
#include "platform/macos/Screens.h"

#include <GLFW/glfw3.h>

namespace vn {

const std::string& getAssetsPath() {
    // A bundle's resource folder does not change while it runs; asked once, so that the
    // string that every caller holds a reference to is never written again, whichever
    // thread calls.
    static const std::string path = [] {
        const auto foundation = platform::macos::lockFoundation();
        return platform::macos::getResourcePath() + "/";
    }();
    return path;
}

std::string getWritablePath(const std::string& folder, const std::string& file) {
    std::string base;
    {
        const auto foundation = platform::macos::lockFoundation();
        base = platform::macos::getApplicationSupportPath();
    }
    return platform::macos::writablePath(base, folder, file);
}

void showError(const std::string& category, const std::string& message, bool fatal,
               GLFWwindow* window) {
    detail::raiseBox(
        [category, message, fatal, window] {
            platform::macos::showErrorBox(category, message, fatal, window,
                                          platform::macos::showAlert);
        },
        fatal);
}

void showMessage(const std::string& /*category*/, const std::string& message) {
    detail::raiseBox(
        [message] { platform::macos::showMessageBox(message, platform::macos::showAlert); },
        false);
}

void openURL(const std::string& url) {
    platform::macos::openInWorkspace(url);
}

std::string getLocale() {
    const auto foundation = platform::macos::lockFoundation();
    return platform::macos::getLocaleIdentifier();
}

std::pair<Vector2<int>, Vector2<int>> getCurrentVideoModes(Core* /*core*/, int monitor) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    if (monitors == nullptr || count <= 0) {
        return {};
    }
    GLFWmonitor* chosen = monitors[platform::macos::chooseMonitor(monitor, count)];
    const GLFWvidmode* mode = glfwGetVideoMode(chosen);
    const Vector2<int> modeSize =
        mode != nullptr ? Vector2<int>(mode->width, mode->height) : Vector2<int>(0, 0);
    return platform::macos::videoModesOf(platform::macos::getScreenFrames(chosen), modeSize);
}

float getDisplayContentScale(GLFWmonitor* monitor) {
    return platform::macos::contentScaleOf(platform::macos::getBackingScale(monitor));
}

void* getNativeWindow(GLFWwindow* window) {
    return platform::macos::getCocoaWindow(window);
}

} // namespace vn
