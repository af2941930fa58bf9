#pragma once

namespace vn {
class Core;
class Scene;
} // namespace vn

// The scene each pass of the restart loop opens with: the splash logos on the first
// pass, the menu (which reads GameData::returnTo) after a restart. While the splash
// logos are not in the build, the first pass opens the menu too, on its title screen.
[[nodiscard]] vn::Scene* makeFirstScene(vn::Core* core, bool firstPass);
