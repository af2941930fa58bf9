#pragma once

namespace vn {
class Core;
class Scene;
} // namespace vn

// The scene each pass of the restart loop opens with: the splash logos on the first
// pass, the menu (which reads GameData::returnTo) after a restart. While neither is in
// the build every pass opens the level the player would continue with.
[[nodiscard]] vn::Scene* makeFirstScene(vn::Core* core, bool firstPass);

// The menu scene, for scenes that go back to the menu (set GameData::returnTo first).
// While it is not in the build: the level the player would continue with, the progress
// read first when nothing has read it yet.
[[nodiscard]] vn::Scene* makeMenuScene(vn::Core* core);
