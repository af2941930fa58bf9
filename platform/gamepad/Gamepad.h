#pragma once

#include <cstdint>
#include <string>

// The game's gamepad interface: up to four pads, each read as a whole state (button
// bits, triggers, thumb sticks), a queue of keystrokes per pad that also answers for
// any pad, and two rumble motors. Pads are numbered 0 to 3 by the order they were
// plugged in; a pad that leaves frees its number for the next one. Nothing needs to be
// started or polled: every call brings the pads up to date first.
//
// Main thread only.
namespace platform::gamepad {

class Device;

inline constexpr int maxPads = 4;
// The user index that reads keystrokes of whichever pad has one.
inline constexpr int anyPad = 255;

enum class Result {
    Success,
    NotConnected, // no pad has that number
    Empty,        // no keystroke is waiting
    BadArguments, // a user index outside 0..3 (or anyPad where a pad must be named)
};

// Bits of State::buttons.
namespace buttons {
inline constexpr std::uint16_t dpadUp = 0x0001;
inline constexpr std::uint16_t dpadDown = 0x0002;
inline constexpr std::uint16_t dpadLeft = 0x0004;
inline constexpr std::uint16_t dpadRight = 0x0008;
inline constexpr std::uint16_t start = 0x0010;
inline constexpr std::uint16_t back = 0x0020;
inline constexpr std::uint16_t leftThumb = 0x0040; // the left stick pressed in
inline constexpr std::uint16_t rightThumb = 0x0080;
inline constexpr std::uint16_t leftShoulder = 0x0100;
inline constexpr std::uint16_t rightShoulder = 0x0200;
inline constexpr std::uint16_t a = 0x1000;
inline constexpr std::uint16_t b = 0x2000;
inline constexpr std::uint16_t x = 0x4000;
inline constexpr std::uint16_t y = 0x8000;
inline constexpr std::uint16_t dpad = dpadUp | dpadDown | dpadLeft | dpadRight;
} // namespace buttons

// One reading of a pad.
struct State {
    std::uint32_t packet = 0;     // changes whenever the reading changes
    std::uint16_t buttons = 0;    // bits of namespace buttons, set while held
    std::uint8_t leftTrigger = 0; // 0 released .. 255 fully pulled
    std::uint8_t rightTrigger = 0;
    std::int16_t thumbLX = 0; // -32768 .. 32767; x to the right,
    std::int16_t thumbLY = 0; // y upwards
    std::int16_t thumbRX = 0;
    std::int16_t thumbRY = 0;

    friend bool operator==(const State&, const State&) = default;
};

// What a keystroke is about: a button, a trigger, or a stick leaving its dead zone in
// one of eight directions.
enum class Key : std::uint16_t {
    A = 1,
    B,
    X,
    Y,
    RightShoulder,
    LeftShoulder,
    LeftTrigger,
    RightTrigger,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Start,
    Back,
    LeftThumbPress,
    RightThumbPress,
    LeftThumbUp,
    LeftThumbDown,
    LeftThumbRight,
    LeftThumbLeft,
    LeftThumbUpLeft,
    LeftThumbUpRight,
    LeftThumbDownRight,
    LeftThumbDownLeft,
    RightThumbUp,
    RightThumbDown,
    RightThumbRight,
    RightThumbLeft,
    RightThumbUpLeft,
    RightThumbUpRight,
    RightThumbDownRight,
    RightThumbDownLeft,
};

// Bits of Keystroke::flags.
namespace keyFlags {
inline constexpr std::uint16_t keyDown = 0x0001;
inline constexpr std::uint16_t keyUp = 0x0002;
inline constexpr std::uint16_t repeat = 0x0004;
} // namespace keyFlags

struct Keystroke {
    Key key = Key::A;
    std::uint16_t flags = 0;    // bits of namespace keyFlags
    std::uint8_t userIndex = 0; // the pad it came from
};

// Motor speeds, 0 (off) to 65535 (full).
struct Vibration {
    std::uint16_t leftMotorSpeed = 0;  // the low-frequency motor
    std::uint16_t rightMotorSpeed = 0; // the high-frequency motor
};

// Keystrokes a pad keeps before the oldest are dropped.
inline constexpr int keystrokeQueueLength = 32;
// A key held this long (seconds) repeats: a keystroke with keyDown | repeat, then one
// every keyRepeatInterval while it stays down. Repeats are counted when the pads are
// read, so a pause between reads gives one repeat, not a burst.
inline constexpr double keyRepeatDelay = 0.5;
inline constexpr double keyRepeatInterval = 0.1;

// The current state of pad userIndex. On any result but Success the state is zero.
Result getState(int userIndex, State& state);

// Takes the oldest keystroke of pad userIndex, or with anyPad the oldest of all pads.
// Empty when none is waiting; the keystroke is then untouched.
Result getKeystroke(int userIndex, Keystroke& keystroke);

// Sets both motors of pad userIndex; they keep running at these speeds until the next
// call (or at most a second without one, so that a stalled program stops rumbling).
Result setState(int userIndex, const Vibration& vibration);

// Replaces the source of pads: tests install a FakePad. Null goes back to the
// system's game controllers. Not owned; the keystroke queues start empty again.
void setDevice(Device* device);

// Why the system's game controllers are unavailable (empty when they are available or
// were not asked for yet). Every pad then reads as not connected.
[[nodiscard]] std::string getUnavailableReason();

} // namespace platform::gamepad
