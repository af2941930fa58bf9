#pragma once

namespace vn {
class Core;
class Scene;
} // namespace vn

// The scene each pass of the restart loop opens with: the splash logos on the first
// pass (they hand over to the menu's title screen), the menu (which reads
// GameData::returnTo) after a restart.
[[nodiscard]] vn::Scene* makeFirstScene(vn::Core* core, bool firstPass);
