/*
 * Attaches the game's input handlers and runs each simulation step. onUpdate clears the per-step
 * input values, places the drawn cursor at the mouse, and, while the window is focused, polls the
 * pad and then the listed keys. Post-render clears actionTaken, wakes audio and applies vibration
 * once per drawn frame. Focus loss stops vibration and pauses the core and audio together.
 */
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/shell/assets/LoadAssets.h"
#include "game/shell/input/AudioControl.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/GamepadInput.h"
#include "game/shell/input/Input.h"
#include "game/shell/input/InputState.h"
#include "game/shell/input/KeyboardMouse.h"
#include "game/shell/input/Vibration.h"

#include <GLFW/glfw3.h>

#include <array>

namespace {

// The keys whose being held counts as input held (read by the story scenes), in the
// order they are tested.
constexpr std::array<int, 84> heldKeys{
    GLFW_KEY_0,
    GLFW_KEY_1,
    GLFW_KEY_2,
    GLFW_KEY_3,
    GLFW_KEY_4,
    GLFW_KEY_5,
    GLFW_KEY_6,
    GLFW_KEY_7,
    GLFW_KEY_8,
    GLFW_KEY_9,
    GLFW_KEY_A,
    GLFW_KEY_B,
    GLFW_KEY_C,
    GLFW_KEY_D,
    GLFW_KEY_E,
    GLFW_KEY_F,
    GLFW_KEY_G,
    GLFW_KEY_H,
    GLFW_KEY_I,
    GLFW_KEY_J,
    GLFW_KEY_K,
    GLFW_KEY_L,
    GLFW_KEY_M,
    GLFW_KEY_N,
    GLFW_KEY_O,
    GLFW_KEY_P,
    GLFW_KEY_Q,
    GLFW_KEY_R,
    GLFW_KEY_S,
    GLFW_KEY_T,
    GLFW_KEY_U,
    GLFW_KEY_V,
    GLFW_KEY_W,
    GLFW_KEY_X,
    GLFW_KEY_Y,
    GLFW_KEY_Z,
    GLFW_KEY_LEFT_BRACKET,
    GLFW_KEY_BACKSLASH,
    GLFW_KEY_RIGHT_BRACKET,
    GLFW_KEY_GRAVE_ACCENT,
    GLFW_KEY_WORLD_1,
    GLFW_KEY_WORLD_2,
    GLFW_KEY_SPACE,
    GLFW_KEY_APOSTROPHE,
    GLFW_KEY_COMMA,
    GLFW_KEY_MINUS,
    GLFW_KEY_PERIOD,
    GLFW_KEY_SLASH,
    GLFW_KEY_ESCAPE,
    GLFW_KEY_ENTER,
    GLFW_KEY_TAB,
    GLFW_KEY_BACKSPACE,
    GLFW_KEY_SEMICOLON,
    GLFW_KEY_EQUAL,
    GLFW_KEY_RIGHT,
    GLFW_KEY_LEFT,
    GLFW_KEY_DOWN,
    GLFW_KEY_UP,
    GLFW_KEY_HOME,
    GLFW_KEY_END,
    GLFW_KEY_PAGE_UP,
    GLFW_KEY_PAGE_DOWN,
    GLFW_KEY_INSERT,
    GLFW_KEY_DELETE,
    GLFW_KEY_CAPS_LOCK,
    GLFW_KEY_NUM_LOCK,
    GLFW_KEY_SCROLL_LOCK,
    GLFW_KEY_KP_0,
    GLFW_KEY_KP_1,
    GLFW_KEY_KP_2,
    GLFW_KEY_KP_3,
    GLFW_KEY_KP_4,
    GLFW_KEY_KP_5,
    GLFW_KEY_KP_6,
    GLFW_KEY_KP_7,
    GLFW_KEY_KP_8,
    GLFW_KEY_KP_9,
    GLFW_KEY_KP_DECIMAL,
    GLFW_KEY_KP_DIVIDE,
    GLFW_KEY_KP_MULTIPLY,
    GLFW_KEY_KP_SUBTRACT,
    GLFW_KEY_KP_ADD,
    GLFW_KEY_KP_ENTER,
    GLFW_KEY_KP_EQUAL,
};

// A null window counts as unfocused.
bool isFocused(GLFWwindow* window) {
    return window != nullptr && glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE;
}

bool isMouseButtonDown(GLFWwindow* window, int button) {
    return window != nullptr && glfwGetMouseButton(window, button) == GLFW_PRESS;
}

// glfwGetKey is passed the window unchecked. onUpdate calls this only after isFocused returned
// true, so the window is non-null there. Mouse buttons 0 to 2 are tested as well.
bool anyListedInputDown(GLFWwindow* window) {
    for (int key : heldKeys) {
        if (glfwGetKey(window, key) != GLFW_RELEASE) {
            return true;
        }
    }
    for (int button = 0; button < 3; ++button) {
        if (isMouseButtonDown(window, button)) {
            return true;
        }
    }
    return false;
}

// Vibration stops on every focus loss, including during startup.
bool onFocusChanged(vn::Core* core, bool focused) {
    if (!focused) {
        vibrate(core, &stopVibration, 0.0f);
    }
    // Focus changes while the game starts up (the window appearing) do not pause it.
    if (glfwGetTime() < 10.0) {
        return true;
    }
    // The system cursor is shown while the window is unfocused and hidden while it is focused.
    core->setCursorVisible(!focused);
    core->setPaused(!focused);
    setAudioPaused(gameData(core), !focused);
    return true;
}

bool onPostRender(vn::Core* core) {
    GameData& data = gameData(core);
    data.actionTaken = false;
    wakeAudioThread(data);
    applyVibration(core);
    return true;
}

// Audio is paused when the window closes, and true is returned as every handler here does.
bool onWindowClose(vn::Core* core) {
    setAudioPaused(gameData(core), true);
    return true;
}

// Moves the game's cursor to the mouse and polls the pad and the held keys.
bool onUpdate(vn::Core* core, float step) {
    // Cleared every step so stale values never persist. pollGamepad and anyListedInputDown set
    // them again during this step.
    GameData& data = gameData(core);
    data.rightStick = vn::Vector2<float>();
    data.rightStickActive = false;
    data.inputHeld = false;

    GLFWwindow* window = core->getWindow();
    vn::Scene* scene = core->getScene();
    // The cursor is moved only while the scene has a "Cursor" child and both sprites are stored in
    // GameData.
    if (scene != nullptr && scene->getChild("Cursor") != nullptr && data.cursor != nullptr &&
        data.cursorShadow != nullptr) {
        // The letterbox offset turns the position into window pixels. For example, (100, 50) with
        // a letterbox of (0, 60) gives (100, 110); with the left button held, the cursor goes to
        // (101, 111), and the shadow always goes to (102, 112).
        const vn::Vector2<float> p = data.cursorPosition + data.letterbox;
        const bool pressed = isMouseButtonDown(window, GLFW_MOUSE_BUTTON_LEFT);
        data.cursor->setPosition(pressed ? p + vn::Vector2<float>(1.0f, 1.0f) : p);
        data.cursorShadow->setPosition(p + vn::Vector2<float>(2.0f, 2.0f));
        // The shadow follows the cursor's fade at a quarter of its opacity, for example 0.8
        // becomes 0.2.
        data.cursorShadow->setOpacity(data.cursor->getOpacity() * 0.25f);
        data.cursorShadow->setVisible(data.cursor->isVisible());
    }

    if (isFocused(window)) {
        pollGamepad(core, step);
        // The keys are checked only under the keyboard or mouse scheme, and only when pad buttons
        // have not already set inputHeld.
        if (data.controls != Controls::Gamepad && !data.inputHeld) {
            data.inputHeld = anyListedInputDown(window);
        }
    }
    return true;
}

} // namespace

// Each handler captures core and is attached with the core as its owner.
void initializeEvents(vn::Core* core) {
    vn::EventDispatcher* events = core->getEventDispatcher();
    events->focusChanged.attach(core,
                                [core](bool focused) { return onFocusChanged(core, focused); });
    events->postRender.attach(core, [core] { return onPostRender(core); });
    // Nothing fires "Resolution" (video changes restart the engine); the listener reloads
    // what depends on the resolution should anything ever do so.
    gameEvents::resolution(core)->attach(core, [core](vn::Vector2<int>) {
        // Reloads the assets that depend on the resolution, passing false.
        loadAssets(core, false);
        return true;
    });
    events->keyPressed.attach(core, [core](int key) { return onKeyPressed(core, key); });
    events->keyReleased.attach(core, [core](int key) { return onKeyReleased(core, key); });
    events->mouseButtonPressed.attach(
        core, [core](int button) { return onMouseButtonPressed(core, button); });
    events->mouseButtonReleased.attach(
        core, [core](int button) { return onMouseButtonReleased(core, button); });
    events->mouseMoved.attach(
        core, [core](vn::Vector2<float> position) { return onMouseMoved(core, position); });
    events->windowClose.attach(core, [core] { return onWindowClose(core); });
    events->update.attach(core, [core](float step) { return onUpdate(core, step); });
}
