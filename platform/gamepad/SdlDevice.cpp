#include "platform/gamepad/SdlDevice.h"

#include <SDL.h>

#include <algorithm>

namespace platform::gamepad {

namespace {

struct ButtonBit {
    SDL_GameControllerButton button;
    std::uint16_t bit;
};

constexpr ButtonBit buttonBits[] = {
    {SDL_CONTROLLER_BUTTON_A, buttons::a},
    {SDL_CONTROLLER_BUTTON_B, buttons::b},
    {SDL_CONTROLLER_BUTTON_X, buttons::x},
    {SDL_CONTROLLER_BUTTON_Y, buttons::y},
    {SDL_CONTROLLER_BUTTON_BACK, buttons::back},
    {SDL_CONTROLLER_BUTTON_START, buttons::start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, buttons::leftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, buttons::rightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, buttons::leftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, buttons::rightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, buttons::dpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, buttons::dpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, buttons::dpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, buttons::dpadRight},
};

// SDL's triggers run 0..32767.
std::uint8_t trigger(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    const int value = std::clamp<int>(SDL_GameControllerGetAxis(controller, axis), 0, 32767);
    return static_cast<std::uint8_t>((value * 255 + 16383) / 32767);
}

// SDL's sticks point down; ours point up.
std::int16_t upwards(std::int16_t value) {
    return static_cast<std::int16_t>(std::clamp(-static_cast<int>(value), -32768, 32767));
}

} // namespace

SdlDevice::SdlDevice() {
    // The game decides when to read the pads (only while its window has the focus);
    // SDL, which does not know the game's window, must not drop input meanwhile.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads, and the game
    // could then no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        problem = SDL_GetError();
        return;
    }
    started = true;
    // The pads are read by polling; queued events would only pile up unread.
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickEventState(SDL_IGNORE);
}

SdlDevice::~SdlDevice() {
    if (!started) {
        return;
    }
    for (int slot = 0; slot < maxPads; ++slot) {
        close(slot);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlDevice::update() {
    if (!started) {
        return;
    }
    SDL_GameControllerUpdate();
    for (int slot = 0; slot < maxPads; ++slot) {
        if (slots[slot].controller != nullptr &&
            !SDL_GameControllerGetAttached(slots[slot].controller)) {
            close(slot);
        }
    }
    if (openNewControllers()) {
        // Opening resets a controller's triggers to released; this reads them again.
        SDL_GameControllerUpdate();
    }
}

bool SdlDevice::openNewControllers() {
    bool opened = false;
    const int count = SDL_NumJoysticks();
    for (int device = 0; device < count; ++device) {
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device);
        const bool known = std::any_of(slots.begin(), slots.end(), [instance](const Slot& slot) {
            return slot.controller != nullptr && slot.instance == instance;
        });
        if (known || !SDL_IsGameController(device)) {
            continue;
        }
        auto free = std::find_if(slots.begin(), slots.end(),
                                 [](const Slot& slot) { return slot.controller == nullptr; });
        if (free == slots.end()) {
            break;
        }
        if (SDL_GameController* controller = SDL_GameControllerOpen(device)) {
            free->controller = controller;
            free->instance = instance;
            opened = true;
        }
    }
    return opened;
}

void SdlDevice::close(int slot) {
    if (slots[slot].controller != nullptr) {
        SDL_GameControllerClose(slots[slot].controller);
    }
    slots[slot] = Slot();
}

bool SdlDevice::read(int slot, State& state) {
    SDL_GameController* controller = slots[slot].controller;
    if (controller == nullptr) {
        return false;
    }
    state.buttons = 0;
    for (const ButtonBit& entry : buttonBits) {
        if (SDL_GameControllerGetButton(controller, entry.button) != 0) {
            state.buttons |= entry.bit;
        }
    }
    state.leftTrigger = trigger(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state.rightTrigger = trigger(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    state.thumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    state.thumbLY = upwards(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    state.thumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    state.thumbRY = upwards(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    return true;
}

double SdlDevice::getTime() const {
    return static_cast<double>(SDL_GetTicks64()) * 0.001;
}

bool SdlDevice::rumble(int slot, Vibration vibration) {
    SDL_GameController* controller = slots[slot].controller;
    if (controller == nullptr) {
        return false;
    }
    // A pad without motors refuses; that is not the caller's concern.
    (void)SDL_GameControllerRumble(controller, vibration.leftMotorSpeed, vibration.rightMotorSpeed,
                                   rumbleMilliseconds);
    return true;
}

} // namespace platform::gamepad
