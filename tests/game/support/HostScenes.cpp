/*
 * Records each request from the pause overlay as a string in `calls`. Flags are written as 1 or 0
 * and floats in fmt's shortest form, so 1.0 prints as 1 and 0.375 as 0.375.
 */
#include "tests/game/support/HostScenes.h"

#include <fmt/format.h>

namespace uitest {

// Keeps the value as well, so a test can read the current state besides the call history.
void GameHostScene::setRunning(bool value) {
    running = value;
    calls.push_back(fmt::format("setRunning {}", value ? 1 : 0));
}

void GameHostScene::openMenu(float hold, float fadeOut, float fadeIn) {
    calls.push_back(fmt::format("openMenu {} {} {}", hold, fadeOut, fadeIn));
}

void GameHostScene::setParallaxPoint(vn::Vector2<float> point, bool slow) {
    calls.push_back(fmt::format("setParallaxPoint {} {} {}", point.x, point.y, slow ? 1 : 0));
}

void GameHostScene::updateParallax(vn::Vector2<float> point, float strength) {
    calls.push_back(fmt::format("updateParallax {} {} {}", point.x, point.y, strength));
}

} // namespace uitest
