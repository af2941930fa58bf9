#include "game/shell/VideoSettings.h"

#include "engine/core/DisplaySizes.h"
#include "game/shell/DisplaySource.h"

#include <algorithm>

int effectiveWidth(vn::Core* core, const VideoSettings& video) {
    if (!video.fullscreen) {
        return video.x;
    }
    DisplaySource& displays = getDisplaySource();
    const auto [size, usable] = displays.getCurrentSize(core, video.display);
    return vn::scaleDisplaySizes({size, usable}, displays.getContentScale(video.display))
        .display.x;
}

vn::Vector2<int> windowSizeOnDisplay(const VideoSettings& video) {
    return vn::toDisplayUnits({video.x, video.y},
                              getDisplaySource().getContentScale(video.display));
}

bool isWide(vn::Core* core, const VideoSettings& video) {
    return static_cast<float>(effectiveWidth(core, video)) >= 2560.0f;
}

bool VideoSettings::equals(vn::Core* core, const VideoSettings& other) const {
    if (display != other.display || fullscreen != other.fullscreen) {
        return false;
    }
    if (!fullscreen && (x != other.x || y != other.y)) {
        return false;
    }
    const bool wide = isWide(core, *this);
    if (wide != isWide(core, other)) {
        return false;
    }
    return !wide || lowResolution == other.lowResolution;
}

VideoSettings withWindowPart(const VideoSettings& settings, const VideoSettings& window) {
    VideoSettings result = settings;
    result.display = window.display;
    result.fullscreen = window.fullscreen;
    result.x = window.x;
    result.y = window.y;
    result.lowResolution = window.lowResolution;
    return result;
}

float getGammaForStep(int step) {
    step = std::clamp(step, -10, 10);
    const float factor = step < 0 ? 0.25f : step > 0 ? 0.5f : 0.0f;
    return 1.0f + static_cast<float>(step) * factor / 10.0f;
}
