#pragma once

#include "engine/core/Vector.h"

namespace vn {
class Core;
}

// The window and rendering settings, the "Video" file; the member names are its keys.
// One block, so that the video options can keep a pending copy and store it whole.
struct VideoSettings {
    bool camera = true; // 3D camera in levels
    int display = 0;    // monitor index of the window, 0 or more
    int framerate = 60; // 30, 60, 120 or 144; 0 = no limit
    int gamma = 0;      // brightness step, -10 to 10
    bool fullscreen = true;
    bool lowResolution = false; // half-size rendering on screens 2560 or more wide
    bool minimize = true;       // passed to window creation
    bool noise = true;          // fade in the renderer's noise at start
    bool vsync = true;
    // The window's size in pixels, on every system: the size the video options list and
    // the framebuffer the window gets (windowSizeOnDisplay).
    int x = 1280; // window width
    int y = 720;  // window height

    // Whether opening the window with `other` instead of these settings needs no new
    // window: same display and mode, in window mode the same size, both wide or both
    // not (effectiveWidth 2560 or more) and, when wide, the same low-resolution choice.
    // The live options (camera, frame rate, gamma, vsync) and minimize and noise do not
    // count. The core is handed to the display source for full-screen widths.
    [[nodiscard]] bool equals(vn::Core* core, const VideoSettings& other) const;
};

// settings with the window part of window: display, mode, size and resolution scale, what
// a new window is needed for. The live options (camera, frame rate, gamma, vsync) and
// minimize and noise stay those of settings.
[[nodiscard]] VideoSettings withWindowPart(const VideoSettings& settings,
                                           const VideoSettings& window);

// The width in pixels the game renders at with these settings: in full screen the width
// of the display's current mode (from the display source; times its content scale where
// displays are measured in screen points), else x.
[[nodiscard]] int effectiveWidth(vn::Core* core, const VideoSettings& video);
// Whether that width is 2560 or more.
[[nodiscard]] bool isWide(vn::Core* core, const VideoSettings& video);
// The window size to ask the windowing library for (vn::Core::initializeWindow), which
// measures windows in the units of the display source: x and y divided by the content
// scale of the settings' display, which is 1 where those units are pixels. A window of
// x by y pixels on a display of scale 2 is asked for as x/2 by y/2 points.
[[nodiscard]] vn::Vector2<int> windowSizeOnDisplay(const VideoSettings& video);
// The renderer's gamma for a brightness step, clamped to [-10, 10] first: -10 gives
// 0.75, 0 gives 1, 10 gives 1.5.
[[nodiscard]] float getGammaForStep(int step);
