/*
 * Maps the video page's texts to settings values: frame-rate text to limit, limit to the row's
 * index, and brightness label to step.
 */
#include "game/menus/menu/VideoOptions.h"

#include <algorithm>

int getFrameRateLimit(const std::string& text) {
    // Parallel to frameRateTexts, so entry i's limit is limits[i]; any other text, such as the
    // Unlimited entry, falls through to 0.
    static constexpr int limits[] = {30, 60, 120, 144};
    for (std::size_t i = 0; i < frameRateTexts.size(); ++i) {
        if (text == frameRateTexts[i]) {
            return limits[i];
        }
    }
    return 0;
}

int getFrameRateIndex(bool vsync, int framerate) {
    if (vsync) {
        return 4;
    }
    switch (framerate) {
    case 30:
        return 0;
    case 60:
        return 1;
    case 120:
        return 2;
    case 144:
        return 3;
    default:
        return 4;
    }
}

int getBrightnessStep(const std::vector<std::string>& labels, const std::string& text) {
    const auto found = std::find(labels.begin(), labels.end(), text);
    const int position = found != labels.end() ? static_cast<int>(found - labels.begin()) : 0;
    // Label position p gives step p - 10, so index 0 is -10, 10 is 0 and 20 is 10; a label not in
    // the list counts as position 0.
    return std::clamp(position - 10, -10, 10);
}

VideoSettings withRestartOptions(const VideoSettings& stored, const VideoSettings& pending) {
    return withWindowPart(stored, pending);
}
