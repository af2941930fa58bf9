#pragma once

#include <functional>

namespace vn {
class Core;
class Scene;
} // namespace vn

// What any key, mouse button or pad button does while the splash logos or the menu's
// start screen wait for one (GameData::logoWaiting, GameData::menuStartWaiting). The
// scenes that wait install these once (the splash-logo scene: its end(true); the menu
// scene: its startLoading); input calls them with the current scene. Process-wide, main
// thread only. Until a hook is installed, its call does nothing.
struct WaitingScenes {
    std::function<void(vn::Scene* current)> skipLogo;
    std::function<void(vn::Scene* current)> leaveStartScreen;
};

[[nodiscard]] WaitingScenes& waitingScenes();

// Calls the hook with the core's current scene, when there is a scene and a hook.
void skipLogo(vn::Core* core);
void leaveStartScreen(vn::Core* core);
