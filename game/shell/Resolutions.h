#pragma once

#include "engine/core/Vector.h"

#include <string>
#include <vector>

class GameData;
struct VideoSettings;

// The video modes of each monitor, in the windowing library's monitor order.
using MonitorModes = std::vector<std::vector<vn::Vector2<int>>>;

// The window sizes offered on a monitor with the given video modes: twelve common sizes
// from 1280 x 720 to 3840 x 2400 and the monitor's own modes, sorted by width and then
// height, each once, without sizes of odd width or height.
[[nodiscard]] std::vector<vn::Vector2<int>>
getWindowSizes(const std::vector<vn::Vector2<int>>& modes);

// GameData::windowSizes = one list of getWindowSizes per monitor.
void initializeResolutions(GameData* gameData, const MonitorModes& monitors);

// The same for the displays the display source reports now (none when the windowing
// library is not initialised). Main thread.
void initializeResolutions(GameData* gameData);

// The window sizes the video options offer for a block of video settings, as texts
// "W x H" in pixels, and the index of the one to show.
//
// The display is the block's, or the last one with a window-size list when it is past
// them. In full screen the only entry is the display's current size. In window mode the
// display's window sizes are offered when at least 1280 wide, no wider than the usable
// width, lower than the usable height and between 16:10 and 16:9 (1.5875 < w/h <
// 1.8125); the first size equal to the block's (clamped to the display) chooses the
// last offered entry so far, and when none is equal the block's size is appended and
// chosen. The list is never empty: it holds at least the display's size. The block's
// window size is in pixels; the display's sizes, where displays are measured in screen
// points, are first multiplied by its content scale. So an entry chosen is stored as it
// reads and opens a window of that many pixels (windowSizeOnDisplay). Main thread.
void updateResolutions(GameData* gameData, const VideoSettings& video,
                       std::vector<std::string>& list, int& selected);

// The "W x H" text of a size, as the resolution option shows it.
[[nodiscard]] std::string formatResolution(int width, int height);
