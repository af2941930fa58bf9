#pragma once

#include <functional>

namespace vn {
class Core;
class Node;
class Scene;
} // namespace vn

// The scenes that a scene hands over to where they stand above its own folder: the menu
// starts the game, the intro and the credits and replays tutorials over itself; the game
// scene plays a chapter's ending.
// The program fills the table once at start-up with the scenes of the build
// (installGameScenes, game/app); a scene maker returns a new scene, not yet initialised,
// for the shell's transition. An empty maker means that scene is not in the build, and
// the menu disables what would lead there (for a level: nothing starts). Process-wide,
// main thread; tests may replace a maker to watch the hand-over.
struct SceneMakers {
    // An attempt at level (1 to 100), started fresh from the menu.
    std::function<vn::Scene*(vn::Core* core, int level)> game;
    // The intro, before the first level is played and from the extras.
    std::function<vn::Scene*(vn::Core* core)> intro;
    // The credits, from the extras.
    std::function<vn::Scene*(vn::Core* core)> credits;
    // The ending of chapter (0 to 4) over the game scene, after the chapter's last level:
    // a pooled node that the scene owns, already started.
    std::function<vn::Node*(vn::Scene* game, int chapter)> chapterEnding;
    // The tutorial of a block kind (0 to 5) over the menu, from its tutorials list: a
    // pooled node that the scene owns, at z-order 5, not quick.
    std::function<vn::Node*(vn::Scene* menu, int type)> tutorial;
};

// The makers; empty until the program fills them.
[[nodiscard]] SceneMakers& sceneMakers();
