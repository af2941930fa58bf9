#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace gamepadtest {

// The motor speeds a virtual pad was last given.
struct Motors {
    Uint16 low = 0;
    Uint16 high = 0;
    int calls = 0;
};

inline int SDLCALL recordRumble(void* user, Uint16 low, Uint16 high) {
    auto* motors = static_cast<Motors*>(user);
    motors->low = low;
    motors->high = high;
    ++motors->calls;
    return 0;
}

// One of SDL's virtual joysticks, with SDL's standard controller buttons and axes: a
// pad that SDL reports like a plugged-in controller, whose buttons and axes the test
// sets. Needs SDL's joystick subsystem started (SDL_InitSubSystem(SDL_INIT_JOYSTICK)).
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.userdata = &motors;
        desc.Rumble = recordRumble;
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        instance = SDL_JoystickGetDeviceInstanceID(device);
        joystick = SDL_JoystickOpen(device);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0);
    }
    // SDL's axes: sticks -32768..32767 with y pointing down; triggers span the full
    // range too on a virtual pad, -32768 being released.
    void axis(SDL_GameControllerAxis which, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, which, value);
    }
    void unplug() {
        if (joystick == nullptr) {
            return;
        }
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == instance) {
                SDL_JoystickDetachVirtual(device);
            }
        }
    }

    Motors motors;

private:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID instance = -1;
};

} // namespace gamepadtest
