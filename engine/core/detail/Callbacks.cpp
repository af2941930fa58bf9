#include "engine/core/detail/Callbacks.h"

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/System.h"
#include "engine/core/detail/RendererHooks.h"

#include <GLFW/glfw3.h>

namespace vn::callbacks {

namespace {

Core* coreOf(GLFWwindow* window) {
    auto* core = static_cast<Core*>(glfwGetWindowUserPointer(window));
    if (core == nullptr || core->callbacksBlocked || core->getEventDispatcher() == nullptr) {
        return nullptr;
    }
    return core;
}

// The input callbacks (keys, characters, mouse buttons) also wait for inputBlocked.
Core* inputCoreOf(GLFWwindow* window) {
    Core* core = coreOf(window);
    return core != nullptr && !core->inputBlocked ? core : nullptr;
}

} // namespace

void character(GLFWwindow* window, unsigned int codePoint) {
    if (Core* core = inputCoreOf(window)) {
        core->getEventDispatcher()->characterTyped.dispatch(codePoint);
    }
}

void keyboardKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*modifiers*/) {
    Core* core = inputCoreOf(window);
    if (core == nullptr) {
        return;
    }
    if (action == GLFW_PRESS) {
        core->getEventDispatcher()->keyPressed.dispatch(key);
    } else if (action == GLFW_RELEASE) {
        core->getEventDispatcher()->keyReleased.dispatch(key);
    }
}

void mouseButton(GLFWwindow* window, int button, int action, int /*modifiers*/) {
    Core* core = inputCoreOf(window);
    if (core == nullptr) {
        return;
    }
    if (action == GLFW_PRESS) {
        core->getEventDispatcher()->mouseButtonPressed.dispatch(button);
    } else if (action == GLFW_RELEASE) {
        core->getEventDispatcher()->mouseButtonReleased.dispatch(button);
    }
}

void mousePosition(GLFWwindow* window, double x, double y) {
    if (Core* core = coreOf(window)) {
        const double d = core->isHighDpi() ? 2.0 : 1.0;
#if VN_MACOS
        // The windowing library gives the pointer in points there, and the framebuffer, which
        // the game's coordinates follow, is in pixels: a Retina screen has two a point.
        const double scale = core->getContentScale();
#else
        const double scale = 1.0;
#endif
        core->getEventDispatcher()->mouseMoved.dispatch(detail::framebufferToLogicalWindow(
            core->getRenderer(), x * scale, y * scale, d));
    }
}

void focus(GLFWwindow* window, int focused) {
    if (Core* core = coreOf(window)) {
        core->getEventDispatcher()->focusChanged.dispatch(focused == 1);
    }
}

void termination(GLFWwindow* window) {
    if (Core* core = coreOf(window)) {
        core->getEventDispatcher()->windowClose.dispatch();
    }
}

void contentScale(GLFWwindow* window, float /*xScale*/, float yScale) {
    if (auto* core = static_cast<Core*>(glfwGetWindowUserPointer(window))) {
        core->setContentScale(yScale);
    }
}

void framebufferSize(GLFWwindow* window, int width, int height) {
    if (auto* core = static_cast<Core*>(glfwGetWindowUserPointer(window))) {
        core->setFramebufferSize({width, height});
    }
}

void fullScreenEntered(GLFWwindow* window) {
    if (Core* core = coreOf(window)) {
        core->getEventDispatcher()->fullScreenEntered.dispatch();
    }
}

void fullScreenExited(GLFWwindow* window) {
    if (Core* core = coreOf(window)) {
        core->getEventDispatcher()->fullScreenExited.dispatch();
    }
}

void occlusion(GLFWwindow* window, int occluded) {
    if (Core* core = coreOf(window)) {
        core->getEventDispatcher()->occlusionChanged.dispatch(occluded == 1);
    }
}

} // namespace vn::callbacks
