#include "game/shell/Resolutions.h"

#include "game/shell/GameData.h"

#include <GLFW/glfw3.h>

#include <algorithm>

std::vector<vn::Vector2<int>> getWindowSizes(const std::vector<vn::Vector2<int>>& modes) {
    std::vector<vn::Vector2<int>> sizes = {
        {1280, 720},  {1280, 800},  {1366, 768},  {1440, 900},  {1600, 900},  {1680, 1050},
        {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160}, {3840, 2400},
    };
    sizes.insert(sizes.end(), modes.begin(), modes.end());
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    std::erase_if(sizes, [](const auto& size) { return size.x % 2 != 0 || size.y % 2 != 0; });
    return sizes;
}

void initializeResolutions(GameData* gameData, const MonitorModes& monitors) {
    gameData->windowSizes.resize(monitors.size());
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        gameData->windowSizes[i] = getWindowSizes(monitors[i]);
    }
}

void initializeResolutions(GameData* gameData) {
    int monitorCount = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&monitorCount);
    MonitorModes modes(monitors != nullptr ? static_cast<std::size_t>(monitorCount) : 0);
    for (std::size_t i = 0; i < modes.size(); ++i) {
        int modeCount = 0;
        const GLFWvidmode* videoModes = glfwGetVideoModes(monitors[i], &modeCount);
        for (int k = 0; videoModes != nullptr && k < modeCount; ++k) {
            modes[i].emplace_back(videoModes[k].width, videoModes[k].height);
        }
    }
    initializeResolutions(gameData, modes);
}
