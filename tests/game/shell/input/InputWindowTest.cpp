/*
 * Checks how the game reacts to its window. Losing the focus always stops the pad's rumble, but it
 * pauses the core and the master sound group and shows the cursor only once the clock is past ten
 * seconds. Closing the window pauses the sound, and the pad and held keys are read only while the
 * game window has the focus. The fixture opens a scene core with a fake pad in slot 0, a select
 * listener that records each press, and a second window that can take the focus away.
 */
#include "engine/core/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/Input.h"
#include "game/shell/input/InputState.h"
#include "platform/gamepad/FakePad.h"
#include "platform/studio/CoreSystem.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/KeyStroke.h"

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

// The handlers that ask the window: its focus, held keys, the clock since start-up.
namespace {

namespace buttons = platform::gamepad::buttons;

// Focus changes and key events reach the windowing library as events.
void settle() {
    // Twenty rounds of polling with a 5 ms wait give the window system up to about a tenth of a
    // second to deliver focus and key events before the test reads them.
    for (int i = 0; i < 20; ++i) {
        glfwPollEvents();
        glfwWaitEventsTimeout(0.005);
    }
}

class InputWindowTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("InputWindowTest"); }
    static void TearDownTestSuite() { stopEngine(); }

    // The fake pad is installed and plugged in before the core and its events are set up, and the
    // second window is created last so that settle() lets its creation finish before a test
    // begins.
    void SetUp() override {
        inputState() = InputState();
        platform::gamepad::setDevice(&pad);
        pad.plugIn(0);
        openCore<vn::Scene>("Input", {320, 200});
        core->setUserData(&data);
        core->setCursorVisible(false); // the game shows its own cursor
        initializeEvents(core.get());
        // Each select event appends its pressed flag, so a test can compare the whole sequence at
        // once.
        gameEvents::select(core.get())->attach(this, [this](bool pressed) {
            selects.push_back(pressed);
            return true;
        });
        glfwDefaultWindowHints();
        other = glfwCreateWindow(64, 64, "Other", nullptr, nullptr);
        settle();
    }
    void TearDown() override {
        // The extra window is destroyed before DisplaySuite tears down the core. The clock goes
        // back to where it stood when the fixture was built, since tests move it with glfwSetTime.
        glfwDestroyWindow(other);
        DisplaySuite::TearDown();
        platform::gamepad::setDevice(nullptr);
        glfwSetTime(startTime);
    }

    void focus(GLFWwindow* window) {
        glfwFocusWindow(window);
        settle();
    }
    bool gameHasFocus() const {
        return glfwGetWindowAttrib(core->getWindow(), GLFW_FOCUSED) == GLFW_TRUE;
    }
    void update() { core->getEventDispatcher()->update.dispatch(1.0f / 60.0f); }
    // The master group's pause calls of the sound layer since the last look.
    std::vector<std::string> masterPauses() {
        std::vector<std::string> pauses;
        for (const std::string& call : data.audio.system->getRecordedCalls()) {
            if (call.starts_with("master setPaused")) {
                pauses.push_back(call);
            }
        }
        data.audio.system->clearRecordedCalls();
        return pauses;
    }

    GameData data;
    platform::gamepad::FakePad pad;
    GLFWwindow* other = nullptr;
    std::vector<bool> selects;
    double startTime = glfwGetTime();
};

TEST_F(InputWindowTest, LosingTheFocusPausesOnlyAfterTheFirstTenSeconds) {
    data.controls = Controls::Gamepad;
    ASSERT_TRUE(data.audio.available);
    (void)masterPauses();
    struct Case {
        double time;
        bool pauses;
    };
    // At 5 s a focus loss only stops the rumble. At 10.5 s it also pauses the core and the master
    // group and shows the cursor, and regaining the focus undoes all three.
    for (const Case c : {Case{5.0, false}, Case{10.5, true}}) {
        glfwSetTime(c.time);
        const int sends = pad.rumbleCount(0);
        core->getEventDispatcher()->focusChanged.dispatch(false);
        EXPECT_EQ(pad.rumbleCount(0), sends + 1) << c.time; // the rumble stops either way
        EXPECT_EQ(pad.motors(0).leftMotorSpeed, 0);
        EXPECT_EQ(core->isPaused(), c.pauses) << c.time;
        EXPECT_EQ(core->isCursorVisible(), c.pauses) << c.time;

        core->getEventDispatcher()->focusChanged.dispatch(true);
        EXPECT_FALSE(core->isPaused());
        EXPECT_FALSE(core->isCursorVisible());
        EXPECT_EQ(pad.rumbleCount(0), sends + 1); // gaining the focus sends nothing
        const std::vector<std::string> pauses =
            c.pauses ? std::vector<std::string>{"master setPaused true", "master setPaused false"}
                     : std::vector<std::string>{};
        EXPECT_EQ(masterPauses(), pauses) << c.time;
    }
}

TEST_F(InputWindowTest, ClosingTheWindowPausesAllSound) {
    ASSERT_TRUE(data.audio.available);
    (void)masterPauses();
    core->getEventDispatcher()->windowClose.dispatch();
    EXPECT_EQ(masterPauses(), std::vector<std::string>{"master setPaused true"});
}

TEST_F(InputWindowTest, ThePadAndHeldKeysAreReadOnlyWithTheFocus) {
    // The game window needs the focus first, or the pad press below would not be read.
    focus(core->getWindow());
    ASSERT_TRUE(gameHasFocus());
    pad.press(0, buttons::a);
    update();
    EXPECT_EQ(selects, std::vector<bool>{true});
    EXPECT_TRUE(data.inputHeld); // the pad's button

    pad.release(0, buttons::a);
    update();
    // After the switch to the keyboard scheme, inputHeld follows the held keys, where KP_5 counts
    // and F5 does not.
    data.controls = Controls::Keyboard;
    EXPECT_FALSE(data.inputHeld);
    vn::test::sendKey(core->getWindow(), GLFW_KEY_KP_5, true);
    settle();
    update();
    EXPECT_TRUE(data.inputHeld); // a listed key
    vn::test::sendKey(core->getWindow(), GLFW_KEY_KP_5, false);
    vn::test::sendKey(core->getWindow(), GLFW_KEY_F5, true); // not listed
    settle();
    update();
    EXPECT_FALSE(data.inputHeld);
    vn::test::sendKey(core->getWindow(), GLFW_KEY_F5, false);

    // With the other window focused the pad press stays unread, so neither a select nor inputHeld
    // appears until the focus returns.
    focus(other);
    ASSERT_FALSE(gameHasFocus());
    selects.clear();
    pad.press(0, buttons::a);
    update();
    EXPECT_TRUE(selects.empty()); // not read without the focus
    EXPECT_FALSE(data.inputHeld);
    focus(core->getWindow());
    update();
    EXPECT_EQ(selects, std::vector<bool>{true}); // the keystroke waited in the pad's queue
}

} // namespace
