#pragma once

// The tween tags of the game scene: a tag is the handle that stops a timed step, and tag
// 4 marks everything that pausing the scene freezes.
namespace scenes::tags {

inline constexpr int intro = 0;       // the level intro; orbs and one-off fades
inline constexpr int introText = 1;   // the intro's name label: its tints and fade
inline constexpr int iconMove = 1;    // HUD icons: the undo icon's slide, the pause glow
inline constexpr int iconFade = 2;    // HUD icons: their opacity
inline constexpr int progress = 1;    // the turn's progress: tints, bar fill, board zoom
inline constexpr int hintFade = 1;    // the hint marker's fade in and out
inline constexpr int pausable = 4;    // frozen while the scene is paused
inline constexpr int levelReveal = 8; // the level reveal sound of the intro
inline constexpr int iconsDelay = 50; // a pending change of the HUD icons
inline constexpr int bombShiver = 500;

} // namespace scenes::tags
