/*
 * Runs the pad layer on SDL itself, with no device set, against SDL's virtual joysticks made by
 * VirtualPad. The suite starts SDL's joystick subsystem for the test's own joysticks. SetUp clears
 * any device and makes one read, so the layer starts on SDL and must report no reason for being
 * unavailable. The tests check how SDL's values become the layer's: y axes are flipped, triggers
 * are scaled to 0..255, pads take the first free number, and motor speeds reach the pad's rumble.
 */
#include "platform/gamepad/SdlDevice.h"

#include "platform/gamepad/Gamepad.h"
#include "tests/platform/gamepad/VirtualPad.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

// The layer over SDL's game controllers, driven by SDL's virtual joysticks.
namespace {

using gamepadtest::VirtualPad;

namespace gamepad = platform::gamepad;
namespace buttons = gamepad::buttons;
namespace keyFlags = gamepad::keyFlags;
using gamepad::Key;
using gamepad::Keystroke;
using gamepad::Result;
using gamepad::State;

class SdlDeviceTest : public testing::Test {
protected:
    // The test's own use of SDL's joysticks, beside the layer's.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

    void SetUp() override {
        // Drops any device set before, so the read below starts the layer on SDL rather than on a
        // fake.
        gamepad::setDevice(nullptr);
        State state;
        (void)gamepad::getState(0, state); // starts the layer on SDL
        ASSERT_EQ(gamepad::getUnavailableReason(), "");
    }

    static std::vector<std::pair<Key, std::uint16_t>> drain(int userIndex) {
        std::vector<std::pair<Key, std::uint16_t>> strokes;
        Keystroke keystroke;
        while (gamepad::getKeystroke(userIndex, keystroke) == Result::Success) {
            // Only pad 0 exists whenever anyPad is drained here, so strokes read through anyPad
            // must carry user index 0.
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
    // SDL's -32768 (up) becomes 32767 here, and 32767 on the right stick becomes -32767.
    EXPECT_EQ(state.thumbLY, 32767); // ours points up
    EXPECT_EQ(state.thumbRX, 12000);
    EXPECT_EQ(state.thumbRY, -32767);
    EXPECT_EQ(state.leftTrigger, 255);
    // The virtual trigger runs from -32768 to 32767, so 32767 reads 255 and 0, midway, reads 127.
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
    // The releases of A and the stick come before Y's press.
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
    // A failed read leaves the state zeroed instead of holding the pad's last values.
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
    // The third pad takes number 0, freed by the first pad, rather than 2.
    ASSERT_EQ(gamepad::getState(0, state), Result::Success);
    EXPECT_EQ(state.buttons, buttons::x);
}

TEST_F(SdlDeviceTest, MotorSpeedsReachThePad) {
    VirtualPad pad;
    State state;
    ASSERT_EQ(gamepad::getState(0, state), Result::Success);
    EXPECT_EQ(gamepad::setState(0, {9011, 65535}), Result::Success);
    // The rumble callback records the speeds as low and high. Zeros switch the motors off, and pad
    // 2 was never connected.
    EXPECT_EQ(pad.motors.low, 9011);
    EXPECT_EQ(pad.motors.high, 65535);
    EXPECT_EQ(gamepad::setState(0, {0, 0}), Result::Success);
    EXPECT_EQ(pad.motors.low, 0);
    EXPECT_EQ(pad.motors.high, 0);
    EXPECT_EQ(gamepad::setState(2, {1, 1}), Result::NotConnected);
}

} // namespace
