#pragma once

// The tween tags of the tutorial overlay and its nodes.
namespace tutorialtags {

inline constexpr int fade = 0;   // fades, steps played later, the board's entrance
inline constexpr int marker = 1; // the target marker's fades
inline constexpr int target = 4; // on the overlay: the marker's move to a new cell
inline constexpr int charge = 4; // on a block: its tint (the block's own state tag)

} // namespace tutorialtags
