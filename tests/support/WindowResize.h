#pragma once

#include "engine/core/Core.h"
#include "engine/render/Renderer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace vn::test {

// Resizes the core's window to size screen coordinates (pixels under X) and lets the
// windowing library deliver the change as it does to the game, through the framebuffer-size
// callback inside its event polling. Fails when the renderer has not taken the new size
// within two seconds.
[[nodiscard]] inline testing::AssertionResult resizeWindow(Core& core, Vector2<int> size) {
    glfwSetWindowSize(core.getWindow(), size.x, size.y);
    for (int wait = 0; wait < 200; ++wait) {
        glfwWaitEventsTimeout(0.01);
        if (core.getRenderer()->getBackBufferSize() == size) {
            return testing::AssertionSuccess();
        }
    }
    const Vector2<int> reached = core.getRenderer()->getBackBufferSize();
    return testing::AssertionFailure() << "the framebuffer did not become " << size.x << " x "
                                       << size.y << " (the renderer has " << reached.x << " x "
                                       << reached.y << ")";
}

} // namespace vn::test
