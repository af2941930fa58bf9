#include "game/shell/input/GamepadInput.h"

#include "tests/game/shell/input/InputFixture.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace {

namespace buttons = platform::gamepad::buttons;
using Strings = std::vector<std::string>;

// The poll runs as the update handler runs it with a focused window: once per step.
class GamepadInputTest : public inputtest::InputFixture {
protected:
    GamepadInputTest() {
        pad.plugIn(0);
        data.controls = Controls::Keyboard;
    }

    void poll() {
        pollGamepad(&core, step);
        time += step;
    }
    void polls(double seconds) {
        const double end = time + seconds - step / 2;
        while (time < end) {
            poll();
        }
    }
    // Stick position as a fraction of full deflection, x right and y down.
    void leftStick(float x, float y) {
        auto thumb = [](float v) {
            return static_cast<std::int16_t>(
                std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
        };
        pad.setLeftStick(0, thumb(x), thumb(-y));
    }
    // The moves fired from now on over seconds of polls, with their times from now.
    std::vector<std::pair<std::string, double>> moves(double seconds) {
        fired.clear();
        const double start = time;
        polls(seconds);
        std::vector<std::pair<std::string, double>> result;
        for (const inputtest::Fired& f : fired) {
            if (f.text.rfind("Move", 0) == 0) {
                result.emplace_back(f.text, f.time - start);
            }
        }
        fired.clear();
        return result;
    }
};

struct ButtonCase {
    std::uint16_t bits;
    Strings onPress;
    Strings onRelease;
};

TEST_F(GamepadInputTest, EveryButtonFiresItsEvent) {
    data.controls = Controls::Gamepad;
    const ButtonCase cases[] = {
        {buttons::a, {"Select(true)"}, {"Select(false)"}},
        {buttons::b, {"Cancel"}, {}},
        {buttons::start, {"Pause"}, {}},
        {buttons::leftShoulder, {"ChangeSection(Left)", "Skip"}, {}},
        {buttons::rightShoulder, {"ChangeSection(Right)", "Skip"}, {}},
        {buttons::x, {"Skip"}, {}},
        {buttons::y, {"Skip"}, {}},
        {buttons::back, {"Skip"}, {}},
        {buttons::leftThumb, {"Skip"}, {}},
        {buttons::rightThumb, {"Skip"}, {}},
    };
    for (const ButtonCase& c : cases) {
        pad.press(0, c.bits);
        poll();
        EXPECT_EQ(take(), c.onPress) << "button " << c.bits;
        pad.release(0, c.bits);
        poll();
        EXPECT_EQ(take(), c.onRelease) << "button " << c.bits;
    }
    pad.setTriggers(0, 255, 0);
    poll();
    pad.setTriggers(0, 0, 200);
    poll();
    EXPECT_EQ(take(), (Strings{"Skip", "Skip"}));
}

TEST_F(GamepadInputTest, AnyKeystrokeTakesTheSchemeToThePad) {
    struct Case {
        void (*act)(platform::gamepad::FakePad&);
    };
    const Case cases[] = {
        {[](platform::gamepad::FakePad& p) { p.press(0, buttons::dpadDown); }},
        {[](platform::gamepad::FakePad& p) { p.setRightStick(0, 0, 20000); }},
        {[](platform::gamepad::FakePad& p) { p.press(0, buttons::y); }},
    };
    for (const Case& c : cases) {
        data.controls = Controls::Mouse;
        pad.unplug(0);
        poll();
        pad.plugIn(0);
        c.act(pad);
        poll();
        EXPECT_EQ(data.controls, Controls::Gamepad);
    }
}

TEST_F(GamepadInputTest, RepeatKeystrokesOnlyKeepTheScheme) {
    pad.press(0, buttons::a | buttons::b);
    poll();
    EXPECT_EQ(take(), (Strings{"Controls(Gamepad from Keyboard)", "Select(true)", "Cancel"}));
    data.controls = Controls::Keyboard; // a key was pressed meanwhile
    pad.time = 1.0;                     // both buttons repeat
    poll();
    EXPECT_EQ(take(), (Strings{"Controls(Gamepad from Keyboard)"}));
}

TEST_F(GamepadInputTest, AStickMovesOnlyBeyondItsDeadZoneAndRepeatsWhileHeld) {
    data.controls = Controls::Gamepad;
    leftStick(0.6f, 0.0f); // squared 0.36
    EXPECT_TRUE(moves(1.0).empty());
    leftStick(0.0f, 0.0f);
    poll();

    leftStick(0.7f, 0.0f); // squared 0.49
    const auto held = moves(1.0);
    // The first move at the next poll, then after 0.4 s every 0.175 s.
    ASSERT_GE(held.size(), 4u);
    EXPECT_EQ(held[0].first, "Move(Right)");
    EXPECT_NEAR(held[0].second, step, step / 2);
    EXPECT_NEAR(held[1].second - held[0].second, 0.4, step);
    for (std::size_t i = 1; i < held.size(); ++i) {
        EXPECT_EQ(held[i].first, "Move(Right, held)");
        if (i > 1) {
            EXPECT_NEAR(held[i].second - held[i - 1].second, 0.175, step) << i;
        }
    }
    EXPECT_EQ(held.size(), 5u); // about 0.01, 0.41, 0.59, 0.77 and 0.95 s
    leftStick(0.62f, 0.0f);     // back inside 0.625: the repeat ends
    EXPECT_TRUE(moves(1.0).empty());
}

TEST_F(GamepadInputTest, DiagonalsOfTheStickHoldOnlyForAFreshDeflection) {
    data.controls = Controls::Gamepad;
    const float a = -120.0f / 57.29578f; // y down: up and a little left
    leftStick(std::cos(a), std::sin(a));
    auto fresh = moves(0.5);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].first, "Move(UpLeft)");
    EXPECT_EQ(fresh[1].first, "Move(UpLeft, held)");
    leftStick(0.0f, 0.0f);
    poll();

    leftStick(0.0f, -1.0f); // straight up first, then turned to -120 degrees
    poll();
    poll();
    leftStick(std::cos(a), std::sin(a));
    auto turned = moves(0.6);
    ASSERT_GE(turned.size(), 2u);
    for (const auto& move : turned) {
        EXPECT_EQ(move.first, "Move(Up, held)");
    }
}

TEST_F(GamepadInputTest, TheDpadMovesWithoutDiagonalsAndKeepsItsFirstDirection) {
    data.controls = Controls::Gamepad;
    pad.press(0, buttons::dpadUp | buttons::dpadLeft); // together: no diagonal
    auto together = moves(0.5);
    ASSERT_EQ(together.size(), 2u);
    EXPECT_EQ(together[0].first, "Move(Left)");
    EXPECT_EQ(together[1].first, "Move(Left, held)");
    pad.release(0, buttons::dpad);
    poll();

    pad.press(0, buttons::dpadDown);
    poll();
    poll();
    pad.press(0, buttons::dpadRight); // added while Down repeats: Down keeps priority
    auto added = moves(0.5);
    ASSERT_FALSE(added.empty());
    for (const auto& move : added) {
        EXPECT_EQ(move.first, "Move(Down, held)");
    }
    pad.release(0, buttons::dpadDown); // the other one takes over
    auto rest = moves(0.2);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].first, "Move(Right, held)");
    pad.release(0, buttons::dpad);
    EXPECT_TRUE(moves(1.0).empty());
}

TEST_F(GamepadInputTest, MovesStopWhenTheSchemeLeavesThePad) {
    pad.press(0, buttons::dpadRight);
    auto first = moves(0.1);
    ASSERT_EQ(first.size(), 1u);
    press(GLFW_KEY_A); // the player goes back to the keyboard while holding the d-pad
    EXPECT_TRUE(moves(1.0).empty());
}

TEST_F(GamepadInputTest, APadThatCannotBeReadKeepsItsRepeatAndItsKeystrokesWaiting) {
    for (const bool stick : {true, false}) {
        SCOPED_TRACE(stick ? "stick" : "d-pad");
        data.controls = Controls::Gamepad;
        pad.plugIn(0);
        if (stick) {
            leftStick(1.0f, 0.0f);
        } else {
            pad.press(0, buttons::dpadRight);
        }
        pad.press(0, buttons::a);
        poll();
        EXPECT_EQ(take(), Strings{"Select(true)"});
        const auto first = moves(0.25); // the first move at the next poll
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].first, "Move(Right)");

        pad.unplug(0); // the pad cannot be read for a while
        const auto unread = moves(1.0);
        // The repeat goes on as it was due: at 0.4 s after the first move, then every
        // 0.175 s.
        ASSERT_EQ(unread.size(), 5u);
        for (const auto& move : unread) {
            EXPECT_EQ(move.first, "Move(Right, held)");
        }
        EXPECT_NEAR(unread[0].second, first[0].second + 0.4 - 0.25, step);
        EXPECT_TRUE(take().empty()); // the release of A waits for a good reading

        pad.plugIn(0); // read again, at rest: the release arrives and the repeat ends
        poll();
        EXPECT_EQ(take(), Strings{"Select(false)"});
        EXPECT_TRUE(moves(1.0).empty());
    }

    pad.unplug(0); // a pad that cannot be read starts nothing
    leftStick(1.0f, 0.0f);
    EXPECT_TRUE(moves(1.0).empty());
}

TEST_F(GamepadInputTest, ASecondPadLeavingTheStartScreenBecomesThePadInUse) {
    std::vector<vn::Scene*> left;
    waitingScenes().leaveStartScreen = [&](vn::Scene* current) { left.push_back(current); };
    data.menuStartWaiting = true;
    pad.plugIn(1);
    pad.press(1, buttons::dpadUp); // not a button that ends the wait
    poll();
    EXPECT_TRUE(left.empty());
    pad.press(1, buttons::start);
    poll();
    EXPECT_EQ(left, std::vector<vn::Scene*>{scene});
    EXPECT_EQ(data.padIndex, 1);
    EXPECT_EQ(take(), Strings{"Controls(Gamepad from Keyboard)"}); // and no "Pause"

    data.menuStartWaiting = false;
    pad.press(0, buttons::a); // pad 0 is no longer read
    pad.press(1, buttons::b);
    poll();
    EXPECT_EQ(take(), Strings{"Cancel"});
}

TEST_F(GamepadInputTest, AnyPadButtonSkipsTheLogos) {
    int skipped = 0;
    waitingScenes().skipLogo = [&](vn::Scene*) { ++skipped; };
    data.logoWaiting = true;
    pad.plugIn(3);
    pad.press(3, buttons::rightShoulder);
    poll();
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(data.padIndex, 0); // the logos bind no pad
    EXPECT_EQ(data.controls, Controls::Keyboard);
    EXPECT_TRUE(take().empty());
}

TEST_F(GamepadInputTest, WhileTheLogosWaitNoButtonFiresAGameEvent) {
    int skips = 0;
    waitingScenes().skipLogo = [&](vn::Scene*) { ++skips; };
    data.logoWaiting = true;
    const std::uint16_t all[] = {
        buttons::a, buttons::b, buttons::start, buttons::leftShoulder, buttons::rightShoulder,
        buttons::x, buttons::y, buttons::back,  buttons::leftThumb,    buttons::rightThumb};
    for (std::uint16_t bits : all) {
        pad.press(0, bits);
        poll();
        pad.release(0, bits);
        poll();
    }
    // Press and release are keystrokes alike: each ends the wait.
    EXPECT_EQ(skips, 20);
    EXPECT_TRUE(take().empty());
}

TEST_F(GamepadInputTest, TheRightStickTiltsBeyondItsDeadZone) {
    data.controls = Controls::Gamepad;
    struct Case {
        std::int16_t x, y; // y up, as the pad reports it
        vn::Vector2<float> tilt;
        bool active;
    };
    const Case cases[] = {
        {12288, 0, {0.0f, 0.0f}, false}, // 0.375: squared 0.140625, not above
        {32767, 0, {1.0f, 0.0f}, true},      {-32768, 0, {-1.0f, 0.0f}, true},
        {0, 32767, {0.0f, -1.0f}, true}, // up is negative y
        {16384, 16384, {0.2f, -0.2f}, true},
    };
    for (const Case& c : cases) {
        data.rightStick = {};
        data.rightStickActive = false;
        pad.setRightStick(0, c.x, c.y);
        poll();
        EXPECT_NEAR(data.rightStick.x, c.tilt.x, 1e-4f) << c.x << ", " << c.y;
        EXPECT_NEAR(data.rightStick.y, c.tilt.y, 1e-4f) << c.x << ", " << c.y;
        EXPECT_EQ(data.rightStickActive, c.active) << c.x << ", " << c.y;
    }
}

TEST_F(GamepadInputTest, AHeldButtonCountsAsInputHeld) {
    poll();
    EXPECT_FALSE(data.inputHeld);
    pad.press(0, buttons::x);
    poll();
    EXPECT_TRUE(data.inputHeld);
}

} // namespace
