#pragma once

#include "engine/core/Vector.h"

#include <vector>

class GameData;

// The video modes of each monitor, in the windowing library's monitor order.
using MonitorModes = std::vector<std::vector<vn::Vector2<int>>>;

// The window sizes offered on a monitor with the given video modes: twelve common sizes
// from 1280 x 720 to 3840 x 2400 and the monitor's own modes, sorted by width and then
// height, each once, without sizes of odd width or height.
[[nodiscard]] std::vector<vn::Vector2<int>>
getWindowSizes(const std::vector<vn::Vector2<int>>& modes);

// GameData::windowSizes = one list of getWindowSizes per monitor.
void initializeResolutions(GameData* gameData, const MonitorModes& monitors);

// The same for the monitors the windowing library reports now (none when it is not
// initialised). Main thread.
void initializeResolutions(GameData* gameData);
