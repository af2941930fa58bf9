#pragma once

class PageHost;
class Submenu;

// The option pages shared by the menu scene and the pause overlay, so that both show
// the same rows with the same behaviour. host is the scene that shows the pages: the
// menu scene, or the game scene for the pause overlay's pages. Main thread.

// Music and sound volumes (steps of 5%) and mute; the settings are written when the
// page closes.
void initializeAudioSubmenu(PageHost* host, Submenu* submenu);
// Vibration strength and the "Gamepad" row (enabled while a pad is bound) opening the
// legend, a page of the pad's buttons.
void initializeControlsSubmenu(PageHost* host, Submenu* controls, Submenu* legend);
// Difficulty and language (the menu scene only): a new language reloads the texts and
// has the menu relabel itself.
void initializeGameSubmenu(PageHost* host, Submenu* submenu);
