#pragma once

#include "engine/core/Vector.h"

#include <optional>
#include <utility>

namespace platform::macos {

// A screen's frame and the part of it that the menu bar and the dock leave free, in
// points (Cocoa's screen coordinates).
struct ScreenFrames {
    double width = 0.0;
    double height = 0.0;
    double visibleWidth = 0.0;
    double visibleHeight = 0.0;
};

// {display size, usable size} of a monitor: its screen's frames cut to whole points, or,
// when the monitor has no screen, the size of its current video mode for both.
[[nodiscard]] std::pair<vn::Vector2<int>, vn::Vector2<int>>
videoModesOf(const std::optional<ScreenFrames>& screen, vn::Vector2<int> videoMode);

// The monitor number to ask: index when it lies in [0, count), else the first.
[[nodiscard]] int chooseMonitor(int index, int count);

// The content scale of a monitor whose screen reports backingScale (null: no screen);
// 1 where there is none, or it is not a positive number.
[[nodiscard]] float contentScaleOf(const std::optional<double>& backingScale);

} // namespace platform::macos
