#pragma once

// The control scheme in use. GameData::controls holds it; only setControls changes it,
// and every change fires the named event "Controls" with the new value.
enum class Controls : int {
    Mouse = 0,
    Keyboard = 1,
    Gamepad = 2,
};

// The eight directions that "Move" and "ChangeSection" carry. None is never fired; it
// is the value of "no direction" in the units that keep one.
enum class Direction : int {
    None = 0,
    Left = 1,
    Right = 2,
    Up = 3,
    Down = 4,
    UpLeft = 5,
    UpRight = 6,
    DownLeft = 7,
    DownRight = 8,
};
