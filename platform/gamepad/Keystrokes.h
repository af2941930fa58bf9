#pragma once

#include "platform/gamepad/Gamepad.h"

#include <optional>
#include <vector>

// How successive readings of one pad become keystrokes.
namespace platform::gamepad::detail {

// A stick counts as pushed once its deflection is beyond this radius (of 32767).
inline constexpr int leftThumbDeadZone = 7849;
inline constexpr int rightThumbDeadZone = 8689;
// A trigger counts as pulled above this value (of 255).
inline constexpr int triggerThreshold = 30;

// The direction key of a stick deflection (x right, y up): one of eight 45-degree
// sectors centred on the axes and diagonals; none inside the dead zone.
[[nodiscard]] std::optional<Key> stickKey(bool leftStick, int x, int y);

// Appends the keystrokes that take a pad from reading `before` to reading `after`:
// first a key-up for every key that was down and is not any more, then a key-down for
// every key that is newly down, each in the order of enum Key. A stick that moves from
// one direction to another releases the old direction before it presses the new one.
void compare(const State& before, const State& after, std::uint8_t userIndex,
             std::vector<Keystroke>& out);

} // namespace platform::gamepad::detail
