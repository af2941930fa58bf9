#pragma once

#include <functional>

namespace vn {
class Core;
class Scene;
} // namespace vn

// The scenes the menu hands over to. Each maker returns a new scene, not yet
// initialised, for the shell's transition; an empty maker means that scene is not in
// the build, and the menu disables what would lead there (for a level: nothing starts).
// Process-wide, main thread; tests may replace a maker to watch the hand-over.
struct MenuScenes {
    // An attempt at level (1 to 100), started fresh from the menu.
    std::function<vn::Scene*(vn::Core* core, int level)> game;
    // The intro, before the first level is played and from the extras.
    std::function<vn::Scene*(vn::Core* core)> intro;
    // The credits, from the extras.
    std::function<vn::Scene*(vn::Core* core)> credits;
};

// The makers, filled with the scenes the build has.
[[nodiscard]] MenuScenes& menuScenes();
