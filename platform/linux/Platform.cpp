// The Linux half of the engine's platform functions.
#include "engine/core/Platform.h"

#include "engine/core/Core.h"
#include "engine/core/DisplayLoss.h"
#include "engine/core/Log.h"
#include "engine/core/detail/MainThread.h"
#include "platform/linux/AssetsFolder.h"
#include "platform/linux/DataFolder.h"
#include "platform/linux/Launcher.h"
#include "platform/linux/MessageBox.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <mutex>

namespace vn {

namespace {

// Held for the rest of the process once it is known.
std::string cachedDataHome() {
    static std::mutex mutex;
    static std::string base;
    std::lock_guard lock(mutex);
    if (base.empty()) {
        base = platform::linux::dataHome([](const char* name) { return std::getenv(name); });
    }
    // Without any home folder the files go below the working directory rather
    // than below the file system's root.
    return base.empty() ? std::string(".") : base;
}

// The window the box takes the focus from: the one given, else the core's window.
// May be null (no core yet, or a core without a window).
GLFWwindow* activeWindow(GLFWwindow* given) {
    if (given != nullptr) {
        return given;
    }
    const Core* core = getCore();
    return core != nullptr ? core->getWindow() : nullptr;
}

void showBox(platform::linux::BoxIcon icon, const std::string& message, bool fatal,
             GLFWwindow* window) {
    // Without its display the window cannot be asked anything: the message only reaches
    // the terminal (a save that fails on the way out without a display).
    if (isDisplayLost()) {
        window = nullptr;
    }
    if (window != nullptr) {
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
        if (fatal) {
            glfwDestroyWindow(window);
            window = nullptr;
        }
    }
    GLFWwindow* remembered = fatal ? nullptr : activeWindow(window);
    platform::linux::presentBox(icon, getGameName(), message);
    if (fatal) {
        std::exit(-1);
    }
    if (window != nullptr) {
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    }
    // Give the game its window back the way the box found it. A hidden window (an
    // error before the core has shown it) is left alone.
    if (remembered != nullptr && !isDisplayLost()) {
        if (glfwGetWindowAttrib(remembered, GLFW_ICONIFIED) == GLFW_TRUE) {
            glfwRestoreWindow(remembered);
        } else if (glfwGetWindowAttrib(remembered, GLFW_VISIBLE) == GLFW_TRUE) {
            glfwFocusWindow(remembered);
        }
    }
}

// The box, shown on this thread when it is the main thread, else handed to it.
void raiseBox(platform::linux::BoxIcon icon, const std::string& message, bool fatal,
              GLFWwindow* window) {
    detail::raiseBox([icon, message, fatal, window] { showBox(icon, message, fatal, window); },
                     fatal);
}

} // namespace

const std::string& getAssetsPath() {
    static const std::string path =
        platform::linux::assetsFolder(platform::linux::programFolder());
    return path;
}

std::string getWritablePath(const std::string& folder, const std::string& file) {
    const std::string directory = cachedDataHome() + folder;
    platform::linux::makeDirectories(directory);
    return directory + file;
}

void showError(const std::string& category, const std::string& message, bool fatal,
               GLFWwindow* window) {
    log<LogLevel::Error>(category, "{}", message);
    raiseBox(platform::linux::BoxIcon::Error, message, fatal, window);
}

void showMessage(const std::string& /*category*/, const std::string& message) {
    raiseBox(platform::linux::BoxIcon::Information, message, false, nullptr);
}

void openURL(const std::string& url) {
    platform::linux::launchDetached("xdg-open", {url});
}

float getDisplayContentScale(GLFWmonitor* monitor) {
    if (monitor == nullptr) {
        return 1.0f;
    }
    float x = 0.0f;
    float y = 0.0f;
    glfwGetMonitorContentScale(monitor, &x, &y);
    return y > 0.0f ? y : 1.0f;
}

void* getNativeWindow(GLFWwindow* window) {
    return window;
}

} // namespace vn
