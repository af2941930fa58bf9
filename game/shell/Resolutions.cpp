/*
 * Builds the window sizes offered on each monitor once into GameData::windowSizes, and on each
 * update turns the list for the chosen display into the "W x H" texts of the video options and the
 * index to show. updateResolutions reads the lists that initializeResolutions filled, and it also
 * asks the display source for the current display size and content scale.
 */
#include "game/shell/Resolutions.h"

#include "engine/core/DisplaySizes.h"
#include "engine/core/Platform.h"
#include "game/shell/DisplaySource.h"
#include "game/shell/GameData.h"

#include <fmt/format.h>

#include <algorithm>

std::vector<vn::Vector2<int>> getWindowSizes(const std::vector<vn::Vector2<int>>& modes) {
    // The common sizes come first. A monitor mode equal to one of them is merged by the sort and
    // the unique step that follow.
    std::vector<vn::Vector2<int>> sizes = {
        {1280, 720},  {1280, 800},  {1366, 768},  {1440, 900},  {1600, 900},  {1680, 1050},
        {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160}, {3840, 2400},
    };
    sizes.insert(sizes.end(), modes.begin(), modes.end());
    // Sorting by width and then height puts equal sizes next to each other, which std::unique
    // needs in order to drop every repeat. For example, modes {1920,1080} and {1281,720} give one
    // 1920x1080, and 1281x720 is then removed as odd.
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
    DisplaySource& displays = getDisplaySource();
    // A negative display count is read as no displays, which gives an empty list of monitors.
    MonitorModes modes(static_cast<std::size_t>(std::max(displays.getDisplayCount(), 0)));
    for (std::size_t i = 0; i < modes.size(); ++i) {
        modes[i] = displays.getModes(static_cast<int>(i));
    }
    initializeResolutions(gameData, modes);
}

std::string formatResolution(int width, int height) {
    return fmt::format("{} x {}", width, height);
}

void updateResolutions(GameData* gameData, const VideoSettings& video,
                       std::vector<std::string>& list, int& selected) {
    list.clear();
    selected = 0;
    DisplaySource& displays = getDisplaySource();

    const int lists = static_cast<int>(gameData->windowSizes.size());
    int display = video.display;
    // A display past the lists falls back to the last list. With no lists at all it becomes 0, and
    // candidates stays empty.
    if (display >= lists) {
        display = std::max(lists - 1, 0);
    }
    static const std::vector<vn::Vector2<int>> none;
    // When the display source now reports fewer displays than the index needs, no sizes are
    // offered, though the stored size is still listed below.
    const std::vector<vn::Vector2<int>>& candidates =
        displays.getDisplayCount() >= display + 1 && display < lists
            ? gameData->windowSizes[static_cast<std::size_t>(display)]
            : none;

    const auto [displaySize, usableSize] = displays.getCurrentSize(vn::getCore(), display);
    // The display in pixels, as the window size is (a factor of 1 where displays are
    // measured in pixels already).
    const vn::DisplaySizes sizes =
        vn::scaleDisplaySizes({displaySize, usableSize}, displays.getContentScale(display));
    const int width = sizes.display.x;
    const int height = sizes.display.y;

    if (video.fullscreen) {
        list.push_back(formatResolution(width, height));
        return;
    }

    // The stored window size is clamped to the display, so a size saved on a larger display is
    // matched as the display's full size.
    const int x = std::clamp(video.x, 0, std::max(width, 0));
    const int y = std::clamp(video.y, 0, std::max(height, 0));
    bool matched = false;
    for (const vn::Vector2<int>& candidate : candidates) {
        const float aspect = static_cast<float>(candidate.x) / static_cast<float>(candidate.y);
        // For example, 1920x1080 (1.78) and 1920x1200 (1.6) pass, while 1280x1024 (1.25) and
        // 2560x1080 (2.37) fail. The height must stay strictly below the usable height.
        if (candidate.x >= 1280 && candidate.x <= sizes.usable.x && candidate.y < sizes.usable.y &&
            aspect > 1.5875f && aspect < 1.8125f) {
            list.push_back(formatResolution(candidate.x, candidate.y));
        }
        if (!matched && candidate.x == x && candidate.y == y) {
            matched = true;
            // The match may itself be filtered out of the list; the last entry offered so far is
            // then shown, or 0 when none is offered yet.
            selected = std::max(static_cast<int>(list.size()) - 1, 0);
        }
    }
    if (!matched) {
        // The stored size is appended, and its index is its position before the push.
        selected = static_cast<int>(list.size());
        list.push_back(formatResolution(x, y));
    }
    // This is reached only when a match was found but no size was offered.
    if (list.empty()) {
        list.push_back(formatResolution(width, height));
    }
}
