#pragma once

#include "game/shell/VideoSettings.h"

#include <string>
#include <vector>

// The sums behind the video options page, apart from the scene so that they can be
// checked on their own.

// The frame-rate row's fixed entries before the "Unlimited" text of the language.
inline const std::vector<std::string> frameRateTexts = {"30 FPS", "60 FPS", "120 FPS", "144 FPS"};

// The frame-rate limit of an entry: 30, 60, 120 or 144 for those entries, else 0 (none).
[[nodiscard]] int getFrameRateLimit(const std::string& text);

// The entry the frame-rate row shows: "Unlimited" (4) while v-sync is on, else that of the
// limit, "Unlimited" for a limit that is none of the four.
[[nodiscard]] int getFrameRateIndex(bool vsync, int framerate);

// The brightness step of a label of the list (steps -10 to 10 in order): -10 for a text
// that is not in the list.
[[nodiscard]] int getBrightnessStep(const std::vector<std::string>& labels,
                                    const std::string& text);

// The block Apply stores: the restart options of pending (display, full screen, window
// size, resolution scale) over stored, whose live options (v-sync, frame rate,
// brightness, camera) and other fields stay: the live rows change stored at once, and
// the pending copy may be older than they are.
[[nodiscard]] VideoSettings withRestartOptions(const VideoSettings& stored,
                                               const VideoSettings& pending);
