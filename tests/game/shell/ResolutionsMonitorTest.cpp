#include "engine/core/Platform.h"
#include "game/shell/GameData.h"
#include "game/shell/Resolutions.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// On a real (or virtual) X server: one list per monitor the windowing library reports,
// holding the monitor's current mode when that has even sides.
TEST(ResolutionsMonitorTest, OneListPerConnectedMonitor) {
    vn::initialize("Glimmerfall");
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    ASSERT_GT(count, 0);

    GameData gameData;
    initializeResolutions(&gameData);
    ASSERT_EQ(gameData.windowSizes.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto& sizes = gameData.windowSizes[i];
        EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        }));
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        ASSERT_NE(mode, nullptr);
        const vn::Vector2<int> current(mode->width, mode->height);
        const bool even = current.x % 2 == 0 && current.y % 2 == 0;
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), current), even ? 1 : 0);
    }
    vn::deinitialize();
}

} // namespace
