#pragma once

#include "game/shell/Controls.h"

namespace vn {
class Core;
}

// Attaches the game's input handlers to the core's fixed events, with the core as
// owner, once per engine pass: focus, post-render, the named event "Resolution", key
// press and release, mouse press, release and move, window close and update. From then
// on keys, mouse and pads reach scenes only as the named events of GameEvents.h.
void initializeEvents(vn::Core* core);

// Switches the control scheme: fades the scene's "Cursor" node in (mouse) or out, fires
// "Controls" and then stores the scheme in GameData::controls. Nothing when the scheme
// is current already.
void setControls(vn::Core* core, Controls scheme);
