#include "engine/core/Core.h"
#include "engine/core/Platform.h"

#include <GLFW/glfw3.h>

namespace vn {

std::pair<Vector2<int>, Vector2<int>> getCurrentVideoModes(Core* core, int monitor) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* chosen = nullptr;
    if (monitors != nullptr && monitor >= 0 && monitor < count) {
        chosen = monitors[monitor];
    } else {
        GLFWwindow* window = core != nullptr ? core->getWindow() : nullptr;
        chosen = window != nullptr ? glfwGetWindowMonitor(window) : nullptr;
        if (chosen == nullptr) {
            // A windowed game has no monitor of its own: ask the primary one.
            chosen = glfwGetPrimaryMonitor();
        }
    }
    const GLFWvidmode* mode = chosen != nullptr ? glfwGetVideoMode(chosen) : nullptr;
    const Vector2<int> size =
        mode != nullptr ? Vector2<int>(mode->width, mode->height) : Vector2<int>(0, 0);
    return {size, size};
}

} // namespace vn
