#include "platform/gamepad/SdlDevice.h"

#include "platform/gamepad/Gamepad.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

// The layer over SDL's game controllers, driven by SDL's virtual joysticks: a pad that
// SDL reports like a plugged-in controller, whose buttons and axes the test sets.
namespace {

namespace gamepad = platform::gamepad;
namespace buttons = gamepad::buttons;
namespace keyFlags = gamepad::keyFlags;
using gamepad::Key;
using gamepad::Keystroke;
using gamepad::Result;
using gamepad::State;

struct Motors {
    Uint16 low = 0;
    Uint16 high = 0;
    int calls = 0;
};

int SDLCALL recordRumble(void* user, Uint16 low, Uint16 high) {
    auto* motors = static_cast<Motors*>(user);
    motors->low = low;
    motors->high = high;
    ++motors->calls;
    return 0;
}

// One virtual controller with SDL's standard buttons and axes.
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

class SdlDeviceTest : public testing::Test {
protected:
    // The test's own use of SDL's joysticks, beside the layer's.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

    void SetUp() override {
        gamepad::setDevice(nullptr);
        State state;
        (void)gamepad::getState(0, state); // starts the layer on SDL
        ASSERT_EQ(gamepad::getUnavailableReason(), "");
    }

    static std::vector<std::pair<Key, std::uint16_t>> drain(int userIndex) {
        std::vector<std::pair<Key, std::uint16_t>> strokes;
        Keystroke keystroke;
        while (gamepad::getKeystroke(userIndex, keystroke) == Result::Success) {
            EXPECT_EQ(keystroke.userIndex, userIndex == gamepad::anyPad ? 0 : userIndex);
            strokes.emplace_back(keystroke.key, keystroke.flags);
        }
        return strokes;
    }
};

TEST_F(SdlDeviceTest, ButtonsTriggersAndSticksAsTheGameReadsThem) {
    VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); // SDL's up is negative
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 12000);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); // a virtual trigger spans the full range

    State state;
    ASSERT_EQ(gamepad::getState(0, state), Result::Success);
    EXPECT_EQ(state.buttons, buttons::a | buttons::rightShoulder | buttons::dpadDown |
                                 buttons::back | buttons::leftThumb);
    EXPECT_EQ(state.thumbLX, -32768);
    EXPECT_EQ(state.thumbLY, 32767); // ours points up
    EXPECT_EQ(state.thumbRX, 12000);
    EXPECT_EQ(state.thumbRY, -32767);
    EXPECT_EQ(state.leftTrigger, 255);
    EXPECT_EQ(state.rightTrigger, 127); // half pulled
    EXPECT_EQ(gamepad::getState(1, state), Result::NotConnected);
}

TEST_F(SdlDeviceTest, KeystrokesFollowTheVirtualPad) {
    VirtualPad pad;
    (void)drain(0);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 20000); // down
    EXPECT_EQ(drain(gamepad::anyPad),
              (std::vector<std::pair<Key, std::uint16_t>>{
                  {Key::A, keyFlags::keyDown}, {Key::LeftThumbDown, keyFlags::keyDown}}));
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(drain(0),
              (std::vector<std::pair<Key, std::uint16_t>>{{Key::A, keyFlags::keyUp},
                                                          {Key::LeftThumbDown, keyFlags::keyUp},
                                                          {Key::Y, keyFlags::keyDown}}));
}

TEST_F(SdlDeviceTest, UnpluggingMidPressGivesKeyUpsAndNothingStaysHeld) {
    VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    EXPECT_EQ(drain(0).size(), 3u);

    pad.unplug();
    EXPECT_EQ(drain(0),
              (std::vector<std::pair<Key, std::uint16_t>>{{Key::A, keyFlags::keyUp},
                                                          {Key::DpadRight, keyFlags::keyUp},
                                                          {Key::LeftThumbRight, keyFlags::keyUp}}));
    State state;
    EXPECT_EQ(gamepad::getState(0, state), Result::NotConnected);
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.thumbLX, 0);
}

TEST_F(SdlDeviceTest, PadsTakeTheFirstFreeNumber) {
    VirtualPad first;
    State state;
    ASSERT_EQ(gamepad::getState(0, state), Result::Success);
    VirtualPad second;
    ASSERT_EQ(gamepad::getState(1, state), Result::Success);

    first.unplug();
    EXPECT_EQ(gamepad::getState(0, state), Result::NotConnected);
    second.button(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_EQ(gamepad::getState(1, state), Result::Success); // keeps its number
    EXPECT_EQ(state.buttons, buttons::b);

    VirtualPad third;
    third.button(SDL_CONTROLLER_BUTTON_X, true);
    ASSERT_EQ(gamepad::getState(0, state), Result::Success);
    EXPECT_EQ(state.buttons, buttons::x);
}

TEST_F(SdlDeviceTest, MotorSpeedsReachThePad) {
    VirtualPad pad;
    State state;
    ASSERT_EQ(gamepad::getState(0, state), Result::Success);
    EXPECT_EQ(gamepad::setState(0, {9011, 65535}), Result::Success);
    EXPECT_EQ(pad.motors.low, 9011);
    EXPECT_EQ(pad.motors.high, 65535);
    EXPECT_EQ(gamepad::setState(0, {0, 0}), Result::Success);
    EXPECT_EQ(pad.motors.low, 0);
    EXPECT_EQ(pad.motors.high, 0);
    EXPECT_EQ(gamepad::setState(2, {1, 1}), Result::NotConnected);
}

} // namespace
