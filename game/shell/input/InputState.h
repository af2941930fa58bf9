#pragma once

#include "engine/core/Core.h"
#include "engine/core/Vector.h"
#include "game/shell/Controls.h"
#include "game/shell/GameData.h"

#include <array>
#include <cstdint>

// What input keeps for the whole process, across engine restarts: the held arrows and
// their repeat, and the pad's move repeat. One instance, main thread only.

// One arrow key: held down, and pressed since the "Key" task last looked.
struct ArrowSlot {
    bool held = false;
    bool fresh = false;
};

enum class PadMove {
    Idle,
    StartPending, // the first "Move" fires at the next poll
    Repeating,
};

struct InputState {
    // Up, Left, Down, Right (getKeyIndex).
    std::array<ArrowSlot, 4> arrows{};
    bool keyRepeatPending = false; // the "Key" task saw "Move" about to run
    bool arrowsReleased = false;   // every arrow was let go since the last "Key" task

    PadMove padMoveState = PadMove::Idle;
    float padMoveTimer = 0.0f; // seconds until the next pad move
    Direction padDirection = Direction::None;
    bool padDiagonals = true;
    bool padNewPress = false;         // the move started with a fresh d-pad press
    std::uint16_t previousDpad = 0;   // d-pad bits of the previous poll
    vn::Vector2<float> previousStick; // left stick of the previous poll, y down
};

[[nodiscard]] InputState& inputState();

[[nodiscard]] inline GameData& gameData(vn::Core* core) {
    return *static_cast<GameData*>(core->getUserData());
}
