#pragma once

namespace vn {
class Core;
class Scene;
} // namespace vn

// The scene each pass of the restart loop opens with: the splash logos on the first
// pass, the menu (which reads GameData::returnTo) after a restart. While neither is in
// the build every pass opens the backdrop scene: the menu's background, colour grading,
// corners and pointer without its pages.
[[nodiscard]] vn::Scene* makeFirstScene(vn::Core* core, bool firstPass);
