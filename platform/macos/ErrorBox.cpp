#include "platform/macos/ErrorBox.h"

#include "engine/core/CloseRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace platform::macos {

void showErrorBox(const std::string& category, const std::string& message, bool fatal,
                  GLFWwindow* window, const BoxPresenter& present) {
    if (window != nullptr) {
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    }
    // The game is leaving at the system's request: nobody waits for the player.
    if (!vn::isCloseRequested()) {
        present(BoxIcon::Error, vn::getGameName(), message);
    }
    // Written once the player has read the box, so a fatal error's line is the last
    // line of the run's log.
    vn::log<vn::LogLevel::Error>(category, "{}", message);
    if (fatal) {
        if (window != nullptr) {
            glfwDestroyWindow(window);
        }
        std::exit(-1);
    }
    if (window != nullptr) {
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    }
}

void showMessageBox(const std::string& message, const BoxPresenter& present) {
    if (!vn::isCloseRequested()) {
        present(BoxIcon::Information, vn::getGameName(), message);
    }
}

} // namespace platform::macos
