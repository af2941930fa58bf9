/*
 * Turns pad readings into keystrokes. keysDown lists the keys held in one reading: button bits,
 * triggers past triggerThreshold, thumb presses, and at most one direction per stick from
 * stickKey. compare then diffs two such lists into key-ups followed by key-downs. The layer in
 * Gamepad.cpp calls compare on each changed reading, queues what it appends and starts repeat
 * timers from it.
 */
#include "platform/gamepad/Keystrokes.h"

#include <array>
#include <cmath>
#include <utility>

namespace platform::gamepad::detail {

namespace {

struct ButtonKey {
    std::uint16_t bit;
    Key key;
};

// In the order of enum Key.
constexpr std::array<ButtonKey, 14> buttonKeys{{
    {buttons::a, Key::A},
    {buttons::b, Key::B},
    {buttons::x, Key::X},
    {buttons::y, Key::Y},
    {buttons::rightShoulder, Key::RightShoulder},
    {buttons::leftShoulder, Key::LeftShoulder},
    {0, Key::LeftTrigger}, // triggers are read from their values
    {0, Key::RightTrigger},
    {buttons::dpadUp, Key::DpadUp},
    {buttons::dpadDown, Key::DpadDown},
    {buttons::dpadLeft, Key::DpadLeft},
    {buttons::dpadRight, Key::DpadRight},
    {buttons::start, Key::Start},
    {buttons::back, Key::Back},
}};

constexpr std::array<std::pair<std::uint16_t, Key>, 2> thumbPresses{{
    {buttons::leftThumb, Key::LeftThumbPress},
    {buttons::rightThumb, Key::RightThumbPress},
}};

// Triggers have no button bit (their entries hold 0), so their keys are checked first and read
// from the trigger value: 31 is down, 30 is not.
bool isDown(const State& state, const ButtonKey& entry) {
    if (entry.key == Key::LeftTrigger) {
        return state.leftTrigger > triggerThreshold;
    }
    if (entry.key == Key::RightTrigger) {
        return state.rightTrigger > triggerThreshold;
    }
    return (state.buttons & entry.bit) != 0;
}

// The keys that are down in a reading, in the order of enum Key.
std::vector<Key> keysDown(const State& state) {
    // Walking the tables in this order yields enum Key order, because the thumb presses and the
    // stick directions follow Back in the enum.
    std::vector<Key> keys;
    for (const ButtonKey& entry : buttonKeys) {
        if (isDown(state, entry)) {
            keys.push_back(entry.key);
        }
    }
    for (const auto& [bit, key] : thumbPresses) {
        if ((state.buttons & bit) != 0) {
            keys.push_back(key);
        }
    }
    if (auto key = stickKey(true, state.thumbLX, state.thumbLY)) {
        keys.push_back(*key);
    }
    if (auto key = stickKey(false, state.thumbRX, state.thumbRY)) {
        keys.push_back(*key);
    }
    return keys;
}

bool contains(const std::vector<Key>& keys, Key key) {
    for (Key entry : keys) {
        if (entry == key) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Key> stickKey(bool leftStick, int x, int y) {
    const double deadZone = leftStick ? leftThumbDeadZone : rightThumbDeadZone;
    const double dx = x;
    const double dy = y;
    // The edge counts as inside: a left stick at (7849, 0) lies exactly on the dead zone's radius
    // and gives no key.
    if (dx * dx + dy * dy <= deadZone * deadZone) {
        return std::nullopt;
    }
    // Counter-clockwise from the right, in eighths of a turn; sector 0 spans
    // (-22.5, 22.5] degrees.
    constexpr double eighth = 3.14159265358979323846 / 4.0;
    const double angle = std::atan2(dy, dx);
    // Shifting by half a sector makes ceil put each boundary in the lower sector. At 22.5 degrees
    // angle/eighth is 0.5, so ceil(0) = 0 (right); at 90 degrees ceil(1.5) = 2 (up).
    int sector = static_cast<int>(std::ceil(angle / eighth - 0.5));
    // atan2 returns -pi..pi, so sectors run -4..4. Wrapping maps -1 to 7 (down-right), and both -4
    // and 4 to 4 (left).
    sector = (sector % 8 + 8) % 8;
    static constexpr std::array<Key, 8> left{
        Key::LeftThumbRight, Key::LeftThumbUpRight,  Key::LeftThumbUp,   Key::LeftThumbUpLeft,
        Key::LeftThumbLeft,  Key::LeftThumbDownLeft, Key::LeftThumbDown, Key::LeftThumbDownRight};
    static constexpr std::array<Key, 8> right{Key::RightThumbRight, Key::RightThumbUpRight,
                                              Key::RightThumbUp,    Key::RightThumbUpLeft,
                                              Key::RightThumbLeft,  Key::RightThumbDownLeft,
                                              Key::RightThumbDown,  Key::RightThumbDownRight};
    return leftStick ? left[sector] : right[sector];
}

void compare(const State& before, const State& after, std::uint8_t userIndex,
             std::vector<Keystroke>& out) {
    const std::vector<Key> wasDown = keysDown(before);
    const std::vector<Key> nowDown = keysDown(after);
    // Key-ups go out first, so the layer queues a release before the press that replaces it.
    for (Key key : wasDown) {
        if (!contains(nowDown, key)) {
            out.push_back({key, keyFlags::keyUp, userIndex});
        }
    }
    for (Key key : nowDown) {
        if (!contains(wasDown, key)) {
            out.push_back({key, keyFlags::keyDown, userIndex});
        }
    }
}

} // namespace platform::gamepad::detail
