#pragma once

namespace vn {
class Core;
}

// The shell's calls into the input unit (its handlers and the rumble), gathered in one
// place while that unit is built beside the shell. Each function says what it does once
// the unit is in the build; until then it does nothing, and the game runs without keys,
// pointer movement or rumble. Main thread.

// Stops every rumble of the pad in use at once.
void stopVibration(vn::Core* core);
// Attaches the game's input handlers (keys, mouse, pads, focus, frame hooks) to the
// core's events, with the core as their owner.
void attachInputHandlers(vn::Core* core);
