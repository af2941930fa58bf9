#pragma once

#include "game/shell/Controls.h"

namespace vn {
class Core;
}

// Reads the bound pad (GameData::padIndex) once per simulation step, from the update
// handler while the window has the focus: its keystrokes become "Select", "Cancel",
// "Pause", "ChangeSection" and "Skip" and switch the scheme to gamepad; the d-pad and
// the left stick become "Move" with a repeat of their own (first at the next poll, then
// after 0.4 s and every 0.175 s); the right stick beyond its dead zone goes to
// GameData::rightStick. While the logos or the start screen wait, a button of any pad
// ends the wait, and at the start screen that pad becomes the bound one. A bound pad
// that cannot be read hands out no keystrokes (they wait for its next good reading) and
// starts no move, while a repeat already running goes on with its last readings.
void pollGamepad(vn::Core* core, float step);

// A left-stick deflection (x right, y down, each -1 to 1) counts as a direction once
// its squared length is above this: a radius of 0.625.
inline constexpr float leftStickDeadZone = 0.390625f;
// The right stick counts once its squared length is above this: a radius of 0.375.
inline constexpr float rightStickDeadZone = 0.140625f;
