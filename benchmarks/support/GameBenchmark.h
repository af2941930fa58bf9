#pragma once

#include "engine/vn.h"
#include "game/shell/assets/LoadAssets.h"

#include <memory>

struct GameData;

// The packed archive the build makes, copied beside two stand-in sound banks into a
// temporary folder of its own (named folderName), as loadAssets expects them.
[[nodiscard]] AssetFiles copyGameAssets(const char* folderName);

// A core on a 1920 x 1080 window with the game's view settings, no frame limit, and
// data as its user data; ready for loadAssets.
[[nodiscard]] std::unique_ptr<vn::Core> openGameWindow(GameData& data, const char* title);

// One simulation step of the main loop without drawing: scheduler, tweens, update event.
void simulateStep(vn::Core* core, float step);
// One frame of the main loop at 60 Hz: a simulation step, the redraw, the post-render event.
void drawFrame(vn::Core* core);
