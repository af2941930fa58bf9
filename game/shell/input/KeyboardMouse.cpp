#include "game/shell/input/KeyboardMouse.h"

#include "engine/animation/Easing.h"
#include "engine/animation/Tweens.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/Input.h"
#include "game/shell/input/InputDirections.h"
#include "game/shell/input/InputState.h"
#include "game/shell/input/WaitingScenes.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace {

// The arrow slots' directions, in slot order.
constexpr Direction slotDirections[4] = {Direction::Up, Direction::Left, Direction::Down,
                                         Direction::Right};

// "Key": once, 0.05 s after the first arrow of a burst, so that arrows pressed together
// make one diagonal move.
void keyTask(vn::Core* core) {
    InputState& state = inputState();
    const vn::Scheduler::Task* move = core->getScheduler()->getTask("Move", core);
    state.keyRepeatPending = move != nullptr && move->remaining < 0.1125f;
    Direction direction = Direction::None;
    for (int slot = 0; slot < 4; ++slot) {
        ArrowSlot& arrow = state.arrows[slot];
        if (arrow.fresh || (state.keyRepeatPending && arrow.held)) {
            arrow.fresh = false;
            direction = combineDirections(direction, slotDirections[slot]);
        }
    }
    if (direction != Direction::None) {
        gameEvents::move(core)->dispatch(direction, !state.arrowsReleased);
    }
    state.arrowsReleased = false;
}

// "Move": the repeat of held arrows, 0.4 s after the first press and every 0.15 s.
void moveTask(vn::Core* core) {
    InputState& state = inputState();
    if (state.keyRepeatPending) {
        state.keyRepeatPending = false; // "Key" has just moved
        return;
    }
    if (core->getScheduler()->isScheduled("Key", core)) {
        return;
    }
    Direction direction = Direction::None;
    for (int slot = 0; slot < 4; ++slot) {
        ArrowSlot& arrow = state.arrows[slot];
        if (arrow.held) {
            arrow.fresh = false;
            direction = combineDirections(direction, slotDirections[slot]);
        }
    }
    if (direction != Direction::None) {
        gameEvents::move(core)->dispatch(direction, true);
    }
}

bool isSelectKey(int key) {
    return key == GLFW_KEY_SPACE || key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER;
}

// While the logos or the start screen wait, any input goes to them instead.
bool handledByWaitingScene(vn::Core* core) {
    const GameData& data = gameData(core);
    if (data.logoWaiting) {
        skipLogo(core);
        return true;
    }
    if (data.menuStartWaiting) {
        leaveStartScreen(core);
        return true;
    }
    return false;
}

void pressArrow(vn::Core* core, int slot) {
    ArrowSlot& arrow = inputState().arrows[slot];
    arrow.held = true;
    arrow.fresh = true;
    vn::Scheduler* scheduler = core->getScheduler();
    if (!scheduler->isScheduled("Key", core)) {
        scheduler->schedule([core] { keyTask(core); }, 0.0f, 0, "Key", core, 0.05f);
    }
    if (!scheduler->isScheduled("Move", core)) {
        scheduler->schedule([core] { moveTask(core); }, 0.15f, -1, "Move", core, 0.4f);
    }
}

} // namespace

void setControls(vn::Core* core, Controls scheme) {
    GameData& data = gameData(core);
    if (data.controls == scheme) {
        return;
    }
    if (vn::Scene* scene = core->getScene()) {
        if (vn::Node* cursor = scene->getChild("Cursor")) {
            cursor->stopTween(1);
            const float opacity = scheme == Controls::Mouse ? 1.0f : 0.0f;
            cursor->play(vn::tweens::Fade::to(cursor, opacity, 0.175f, vn::ease::sine), 1);
        }
    }
    gameEvents::controls(core)->dispatch(scheme);
    data.controls = scheme;
}

bool onKeyPressed(vn::Core* core, int key) {
    const GameData& data = gameData(core);
    // Escape alone keeps the mouse scheme, so that the pause menu opens under the pointer.
    const bool keepsScheme = key == GLFW_KEY_ESCAPE && !data.menuStartWaiting &&
                             !data.tutorialActive && data.controls != Controls::Gamepad;
    if (!keepsScheme) {
        setControls(core, Controls::Keyboard);
    }
    if (handledByWaitingScene(core)) {
        return true;
    }
    if (const int slot = getKeyIndex(key); slot >= 0) {
        pressArrow(core, slot);
    } else if (key == GLFW_KEY_ESCAPE) {
        gameEvents::pause(core)->dispatch();
    } else if (isSelectKey(key)) {
        gameEvents::select(core)->dispatch(true);
    } else if (key == GLFW_KEY_PAGE_UP) {
        gameEvents::changeSection(core)->dispatch(Direction::Right);
    } else if (key == GLFW_KEY_PAGE_DOWN) {
        gameEvents::changeSection(core)->dispatch(Direction::Left);
    } else if (key == GLFW_KEY_BACKSPACE) {
        gameEvents::cancel(core)->dispatch();
    } else if (key < GLFW_KEY_F1 || key > GLFW_KEY_F25) {
        gameEvents::skip(core)->dispatch();
    }
    return true;
}

bool onKeyReleased(vn::Core* core, int key) {
    InputState& state = inputState();
    if (const int slot = getKeyIndex(key); slot >= 0) {
        state.arrows[slot].held = false;
        bool anyHeld = false;
        for (const ArrowSlot& arrow : state.arrows) {
            anyHeld = anyHeld || arrow.held;
        }
        if (!anyHeld) {
            core->getScheduler()->unschedule("Move", core);
            state.arrowsReleased = true;
        }
    } else if (isSelectKey(key) && !gameData(core).logoWaiting) {
        // While the logos wait, the press went to them: its release is theirs too.
        gameEvents::select(core)->dispatch(false);
    }
    return true;
}

bool onMouseButtonPressed(vn::Core* core, int button) {
    setControls(core, Controls::Mouse);
    if (handledByWaitingScene(core)) {
        return true;
    }
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        gameEvents::select(core)->dispatch(true);
    } else if (button == GLFW_MOUSE_BUTTON_RIGHT) {
        gameEvents::cancel(core)->dispatch();
    } else {
        gameEvents::skip(core)->dispatch();
    }
    return true;
}

bool onMouseButtonReleased(vn::Core* core, int button) {
    if (button == GLFW_MOUSE_BUTTON_LEFT && !gameData(core).logoWaiting) {
        gameEvents::select(core)->dispatch(false);
    }
    return true;
}

bool onMouseMoved(vn::Core* core, vn::Vector2<float> position) {
    GameData& data = gameData(core);
    // The stored position lacks the letterbox and the window's includes it; the game
    // compares them as they stand, so inside a letterbox wider than one unit every move
    // takes the scheme to the mouse.
    if (std::fabs(data.cursorPosition.x - position.x) > 1.0f ||
        std::fabs(data.cursorPosition.y - position.y) > 1.0f) {
        setControls(core, Controls::Mouse);
    }
    data.cursorPosition = position - data.letterbox;
    return true;
}
