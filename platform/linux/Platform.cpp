// The Linux half of the engine's platform functions.
#include "engine/core/Platform.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/detail/MainThread.h"
#include "platform/linux/AssetsFolder.h"
#include "platform/linux/DataFolder.h"
#include "platform/linux/Launcher.h"
#include "platform/linux/MessageBox.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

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
    if (remembered != nullptr) {
        if (glfwGetWindowAttrib(remembered, GLFW_ICONIFIED) == GLFW_TRUE) {
            glfwRestoreWindow(remembered);
        } else if (glfwGetWindowAttrib(remembered, GLFW_VISIBLE) == GLFW_TRUE) {
            glfwFocusWindow(remembered);
        }
    }
}

// A box raised on another thread, waiting for the main thread.
struct PendingBox {
    platform::linux::BoxIcon icon;
    std::string message;
    bool fatal;
    GLFWwindow* window;
};

std::mutex pendingMutex;
std::vector<PendingBox> pendingBoxes;

// How long a thread that raised a fatal error waits for the main thread to end the
// process before it ends it itself (the main thread may be waiting for that thread).
constexpr auto fatalHandOver = std::chrono::seconds(10);

// Window calls belong to the main thread, and a process ended from another thread
// while the main thread draws crashes on the way out: the box goes to the main thread.
// A fatal error's thread never returns.
void postBox(platform::linux::BoxIcon icon, const std::string& message, bool fatal,
             GLFWwindow* window) {
    {
        const std::lock_guard lock(pendingMutex);
        pendingBoxes.push_back({icon, message, fatal, window});
    }
    if (!fatal) {
        return;
    }
    std::this_thread::sleep_for(fatalHandOver);
    log<LogLevel::Error>("Platform", "The main thread did not take the fatal error; ending.");
    std::_Exit(255);
}

// The box, shown on this thread when it is the main thread, else handed to it.
void raiseBox(platform::linux::BoxIcon icon, const std::string& message, bool fatal,
              GLFWwindow* window) {
    if (detail::onMainThread()) {
        showBox(icon, message, fatal, window);
    } else {
        postBox(icon, message, fatal, window);
    }
}

} // namespace

namespace detail {

void presentPendingBoxes() {
    std::vector<PendingBox> boxes;
    {
        const std::lock_guard lock(pendingMutex);
        boxes.swap(pendingBoxes);
    }
    for (const PendingBox& box : boxes) {
        showBox(box.icon, box.message, box.fatal, box.window);
    }
}

} // namespace detail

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
