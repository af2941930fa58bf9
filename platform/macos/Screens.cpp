#include "platform/macos/Screens.h"

#include <cmath>
#include <limits>

namespace platform::macos {

namespace {

// Truncated towards zero; beyond what an int holds (a broken screen), zero.
int wholePoints(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(value);
}

} // namespace

std::pair<vn::Vector2<int>, vn::Vector2<int>>
videoModesOf(const std::optional<ScreenFrames>& screen, vn::Vector2<int> videoMode) {
    if (!screen) {
        return {videoMode, videoMode};
    }
    return {{wholePoints(screen->width), wholePoints(screen->height)},
            {wholePoints(screen->visibleWidth), wholePoints(screen->visibleHeight)}};
}

int chooseMonitor(int index, int count) {
    return index >= 0 && index < count ? index : 0;
}

float contentScaleOf(const std::optional<double>& backingScale) {
    if (!backingScale || !(*backingScale > 0.0) || !std::isfinite(*backingScale)) {
        return 1.0f;
    }
    return static_cast<float>(*backingScale);
}

} // namespace platform::macos
