#pragma once

namespace vn {
class Node;
}
class Submenu;

// The option pages shared by the menu scene and the pause overlay, so that both show
// the same rows with the same behaviour. owner is the menu scene or the pause overlay;
// it decides the kind of "Back" row. Main thread.

// Music and sound volumes (steps of 5%) and mute; the settings are written when the
// page closes.
void initializeAudioSubmenu(vn::Node* owner, Submenu* submenu);
// Vibration strength and the "Gamepad" row (enabled while a pad is bound) opening the
// legend, a page of the pad's buttons.
void initializeControlsSubmenu(vn::Node* owner, Submenu* controls, Submenu* legend);
// Difficulty and language (the menu scene only): a new language reloads the texts and
// has the menu relabel itself.
void initializeGameSubmenu(vn::Node* owner, Submenu* submenu);
