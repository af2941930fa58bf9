#include "game/shell/input/GamepadInput.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/Input.h"
#include "game/shell/input/InputDirections.h"
#include "game/shell/input/InputState.h"
#include "game/shell/input/WaitingScenes.h"
#include "game/shell/shared/Directions.h"
#include "platform/gamepad/Gamepad.h"

#include <cmath>
#include <string>

namespace gamepad = platform::gamepad;
namespace buttons = platform::gamepad::buttons;

namespace {

using gamepad::Key;

constexpr float degreesPerRadian = 57.29578f;

// The keys that end the logos' or the start screen's wait.
bool endsWait(Key key) {
    switch (key) {
    case Key::A:
    case Key::B:
    case Key::X:
    case Key::Y:
    case Key::Start:
    case Key::Back:
    case Key::LeftTrigger:
    case Key::RightTrigger:
    case Key::LeftThumbPress:
    case Key::RightThumbPress:
    case Key::LeftShoulder:
    case Key::RightShoulder:
        return true;
    default:
        return false;
    }
}

// While the logos or the start screen wait: the first button of any pad ends the wait.
// True when it did.
bool endWait(vn::Core* core) {
    GameData& data = gameData(core);
    gamepad::Keystroke keystroke;
    while (gamepad::getKeystroke(gamepad::anyPad, keystroke) == gamepad::Result::Success) {
        if (!endsWait(keystroke.key)) {
            continue;
        }
        if (data.menuStartWaiting) {
            setControls(core, Controls::Gamepad);
            data.padIndex = keystroke.userIndex;
            leaveStartScreen(core);
        } else {
            skipLogo(core);
        }
        return true;
    }
    return false;
}

void handleKeystroke(vn::Core* core, const gamepad::Keystroke& keystroke) {
    setControls(core, Controls::Gamepad);
    if ((keystroke.flags & gamepad::keyFlags::repeat) != 0) {
        return;
    }
    const bool down = (keystroke.flags & gamepad::keyFlags::keyDown) != 0;
    if (keystroke.key == Key::A) {
        gameEvents::select(core)->dispatch(down);
        return;
    }
    if (!down) {
        return;
    }
    switch (keystroke.key) {
    case Key::B:
        gameEvents::cancel(core)->dispatch();
        break;
    case Key::Start:
        gameEvents::pause(core)->dispatch();
        break;
    case Key::LeftShoulder:
        gameEvents::changeSection(core)->dispatch(Direction::Left);
        gameEvents::skip(core)->dispatch();
        break;
    case Key::RightShoulder:
        gameEvents::changeSection(core)->dispatch(Direction::Right);
        gameEvents::skip(core)->dispatch();
        break;
    case Key::X:
    case Key::Y:
    case Key::Back:
    case Key::LeftTrigger:
    case Key::RightTrigger:
    case Key::LeftThumbPress:
    case Key::RightThumbPress:
        gameEvents::skip(core)->dispatch();
        break;
    default: // the d-pad and the sticks move through the readings instead
        break;
    }
}

float lengthSquared(vn::Vector2<float> v) {
    return v.x * v.x + v.y * v.y;
}

// The direction the d-pad gives for a move, or None.
Direction dpadDirection(InputState& state, std::uint16_t dpad) {
    const bool up = (dpad & buttons::dpadUp) != 0;
    const bool down = (dpad & buttons::dpadDown) != 0;
    const bool left = (dpad & buttons::dpadLeft) != 0;
    const bool right = (dpad & buttons::dpadRight) != 0;
    auto ownButtonDown = [&](Direction direction) {
        switch (direction) {
        case Direction::Up:
            return up;
        case Direction::Down:
            return down;
        case Direction::Left:
            return left;
        case Direction::Right:
            return right;
        default:
            return false;
        }
    };
    Direction d = Direction::None;
    // Without diagonals a held direction keeps priority over a button added later.
    if (!state.padDiagonals && !isDiagonal(state.padDirection) &&
        ownButtonDown(state.padDirection)) {
        d = state.padDirection;
    } else {
        d = left ? Direction::Left : right ? Direction::Right : Direction::None;
    }
    if (d == Direction::None || state.padDiagonals) {
        if (up) {
            d = combineDirections(Direction::Up, d);
        } else if (down) {
            d = combineDirections(Direction::Down, d);
        }
    }
    if (state.padNewPress) {
        state.padNewPress = false;
        state.padDirection = d;
        state.padDiagonals = isDiagonal(d);
    } else if (d != state.padDirection) {
        state.padDiagonals = false;
    }
    return d;
}

// A move due by the timer: from the d-pad bits given, else from the left stick of the
// last poll.
void moveRepeat(vn::Core* core, std::uint16_t dpad, float step) {
    InputState& state = inputState();
    state.padMoveTimer -= step;
    if (state.padMoveState == PadMove::Idle || state.padMoveTimer >= 0.0f) {
        return;
    }
    const bool held = state.padMoveState == PadMove::Repeating;
    state.padMoveState = PadMove::Idle;
    if (gameData(core).controls != Controls::Gamepad) {
        state.padMoveTimer = 0.0f;
        return;
    }
    Direction d = Direction::None;
    if (dpad != 0) {
        d = dpadDirection(state, dpad);
    }
    if (d == Direction::None && lengthSquared(state.previousStick) > leftStickDeadZone) {
        const float angle =
            std::atan2(state.previousStick.y, state.previousStick.x) * degreesPerRadian;
        d = getDirectionFromAngle(angle, &state.padDiagonals, state.padDirection);
    }
    if (d == Direction::None) {
        state.padMoveTimer = 0.0f;
        return;
    }
    state.padMoveState = PadMove::Repeating;
    gameEvents::move(core)->dispatch(d, held);
    state.padMoveTimer = held ? 0.175f : 0.4f;
}

// Starts and ends move sequences from this poll's reading and keeps the sticks.
void followReading(vn::Core* core, const gamepad::State& reading) {
    InputState& state = inputState();
    GameData& data = gameData(core);
    const std::uint16_t dpad = reading.buttons & buttons::dpad;
    const vn::Vector2<float> stick(reading.thumbLX / 32768.0f, -reading.thumbLY / 32768.0f);
    if (state.padMoveState == PadMove::Idle) {
        if (lengthSquared(state.previousStick) <= leftStickDeadZone &&
            lengthSquared(stick) > leftStickDeadZone) {
            const float angle = std::atan2(stick.y, stick.x) * degreesPerRadian;
            state.padDirection = getDirectionFromAngle(angle, nullptr, Direction::None);
            state.padDiagonals = isDiagonal(state.padDirection);
            state.padMoveState = PadMove::StartPending;
        } else if ((dpad & ~state.previousDpad) != 0) {
            state.padMoveState = PadMove::StartPending;
            state.padNewPress = true;
            state.padDiagonals = false;
        } else {
            state.padDiagonals = false;
        }
    }
    if (state.padMoveState != PadMove::Idle && dpad == 0 &&
        lengthSquared(stick) <= leftStickDeadZone) {
        state.padDirection = Direction::None;
        state.padMoveState = PadMove::Idle;
        state.padDiagonals = true;
    }
    state.previousDpad = dpad;
    state.previousStick = stick;

    const vn::Vector2<float> right(reading.thumbRX / 32768.0f, -reading.thumbRY / 32768.0f);
    if (lengthSquared(right) > rightStickDeadZone) {
        auto beyondDeadZone = [](float v) {
            const float sign = v > 0.0f ? 1.0f : -1.0f;
            return sign * vn::clamp(std::fabs(v) - 0.375f, 0.0f, 1.0f) / 0.625f;
        };
        data.rightStick = {beyondDeadZone(right.x), beyondDeadZone(right.y)};
        data.rightStickActive = true;
    }
}

} // namespace

void pollGamepad(vn::Core* core, float step) {
    GameData& data = gameData(core);
    gamepad::State reading;
    const bool read = gamepad::getState(data.padIndex, reading) == gamepad::Result::Success;
    static bool reported = false;
    if (const std::string reason = gamepad::getUnavailableReason(); !reason.empty() && !reported) {
        reported = true;
        vn::log<vn::LogLevel::Warning>("Input", "Gamepads are unavailable: {}", reason);
    }
    // A waiting scene listens to any pad, also when the bound one cannot be read.
    const bool readable = read || data.logoWaiting || data.menuStartWaiting;

    if (data.logoWaiting || data.menuStartWaiting) {
        if (endWait(core)) {
            return;
        }
    } else if (read) {
        // Only from a pad that could be read; what a pad that cannot be read now queued
        // waits for its next good reading.
        gamepad::Keystroke keystroke;
        while (gamepad::getKeystroke(data.padIndex, keystroke) == gamepad::Result::Success) {
            handleKeystroke(core, keystroke);
        }
    }

    // A running repeat goes on with the last readings while the pad cannot be read; it
    // starts no new move (the readings below are followed only from a readable pad).
    InputState& state = inputState();
    const auto dpad =
        static_cast<std::uint16_t>(read ? reading.buttons & buttons::dpad : state.previousDpad);
    moveRepeat(core, dpad, step);

    if (readable && data.controls == Controls::Gamepad) {
        followReading(core, reading);
    }
    if (state.padMoveState == PadMove::StartPending) {
        state.padMoveTimer = 0.0f;
    }
    if (reading.buttons != 0) {
        data.inputHeld = true;
    }
}
