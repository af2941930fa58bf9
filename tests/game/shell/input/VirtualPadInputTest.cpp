#include "game/shell/input/GamepadInput.h"
#include "tests/game/shell/input/InputFixture.h"
#include "tests/platform/gamepad/VirtualPad.h"

#include <GLFW/glfw3.h>

// The game's pad input and rumble on SDL's game controllers, played by one of SDL's
// virtual pads: the path a real pad takes.
namespace {

using gamepadtest::VirtualPad;
using Strings = std::vector<std::string>;

class VirtualPadInputTest : public inputtest::InputFixture {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

    VirtualPadInputTest() {
        platform::gamepad::setDevice(nullptr); // the system's controllers
        data.controls = Controls::Keyboard;
    }

    void polls(int count) {
        for (int i = 0; i < count; ++i) {
            pollGamepad(&core, step);
        }
    }
};

TEST_F(VirtualPadInputTest, AVirtualPadPlaysTheGame) {
    VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    polls(1);
    EXPECT_EQ(take(), (Strings{"Controls(Gamepad from Keyboard)", "Select(true)"}));
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    polls(1);
    EXPECT_EQ(take(), (Strings{"Select(false)", "ChangeSection(Left)", "Skip", "Skip"}));

    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000); // up on SDL's axis
    polls(2);
    EXPECT_EQ(take(), Strings{"Move(Up)"});
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    polls(1);
    EXPECT_NEAR(data.rightStick.x, 1.0f, 1e-4f);
}

TEST_F(VirtualPadInputTest, AnUnpluggedPadsRepeatGoesOnUntilTheKeyboardTakesOver) {
    VirtualPad pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    polls(2);
    EXPECT_EQ(take(), (Strings{"Controls(Gamepad from Keyboard)", "Select(true)", "Move(Right)"}));
    pad.unplug();
    polls(1);
    EXPECT_TRUE(take().empty()); // its keystrokes wait for a reading that does not come
    polls(64);                   // half a second: the repeat is due after 0.4 s
    EXPECT_EQ(take(), Strings{"Move(Right, held)"});
    press(GLFW_KEY_A); // the keyboard takes the scheme, which ends the repeat
    EXPECT_EQ(take(), (Strings{"Controls(Keyboard from Gamepad)", "Skip"}));
    polls(256);
    EXPECT_TRUE(take().empty());
}

TEST_F(VirtualPadInputTest, RumbleReachesTheVirtualPad) {
    VirtualPad pad;
    data.controls = Controls::Gamepad;
    data.config.vibration = 2;
    const Vibration pattern{1.0f, 0.0f, 0.0f, 0.275f, 1.0f, 0.0f, nullptr, nullptr};
    vibrate(&core, &pattern, 0.0f);
    for (int i = 0; i < 8; ++i) {
        tick();
        core.getEventDispatcher()->postRender.dispatch();
    }
    EXPECT_EQ(pad.motors.low, 9011); // 0.275 x 50 %
    EXPECT_EQ(pad.motors.high, 32767);
    vibrate(&core, &stopVibration, 0.0f);
    EXPECT_EQ(pad.motors.low, 0);
    EXPECT_EQ(pad.motors.high, 0);
}

} // namespace
