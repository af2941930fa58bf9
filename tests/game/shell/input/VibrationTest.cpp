/*
 * Checks the rumble patterns and the envelope that vibrate() plays: each pattern's timing, motor
 * factors, jitter and easing, and how a delayed play rises, holds and falls. It also covers how
 * the setting scales strength, how overlapping plays combine, and when a play or a stop sends
 * nothing. Frames() collects the motor speeds sent after each frame. Tween tag 999996 is present
 * while a play waits for its delay and 999997 while one runs, as the tests below check.
 */
#include "game/shell/input/Vibration.h"

#include "engine/core/Platform.h"
#include "engine/scene/Node.h"
#include "tests/game/shell/input/InputFixture.h"

#include <random>

namespace {

// Rumble on the fake pad in slot 0 under the gamepad scheme at full strength. Each step
// is followed by the post-render send, as when a frame is drawn after every step.
class VibrationTest : public inputtest::InputFixture {
protected:
    VibrationTest() {
        pad.plugIn(0);
        data.controls = Controls::Gamepad;
        data.config.vibration = 4;
    }

    void frame() {
        tick();
        core.getEventDispatcher()->postRender.dispatch();
    }
    // The left and right motor speeds sent after each frame of the next seconds.
    std::vector<platform::gamepad::Vibration> frames(double seconds) {
        std::vector<platform::gamepad::Vibration> sent;
        // The half-step margin keeps rounding in the summed time from adding or dropping a frame;
        // with 128 frames a second, as at() below assumes, 0.25 s gives 32 frames.
        const double end = time + seconds - step / 2;
        while (time < end) {
            frame();
            sent.push_back(pad.motors(0));
        }
        return sent;
    }
    bool hasTween(int tag) const { return scene->getTween(tag) != nullptr; }
};

// A pattern without randomness, rising over 0.25 s, holding 0.5 s, falling over 0.25 s.
const Vibration plain{0.5f, 0.25f, 0.25f, 1.0f, 0.5f, 0.0f, nullptr, nullptr};

TEST_F(VibrationTest, ThePatternsAreTheGamesOwn) {
    struct Row {
        const Vibration& pattern;
        float hold, attack, release, left, right, jitter;
        vn::ease::Function easeIn, easeOut;
    };
    using namespace vn::ease;
    const Row rows[] = {
        {stopVibration, 0, 0, 0, 0, 0, 0, linear, linear},
        {directionalVibration, 0.125f, 0.125f, 0.325f, 0.125f, 0.075f, 0.125f, backOut, cubicOut},
        {explosiveVibration, 0.325f, 0.125f, 0.125f, 0.275f, 0.075f, 0.125f, backOut, cubicOut},
        {specialVibration, 0.125f, 0.125f, 0.325f, 0.0375f, 0.125f, 0.125f, backOut, cubicOut},
        {squareVibration, 0.175f, 0.125f, 0.275f, 0.15f, 0.075f, 0.125f, backOut, cubicOut},
        {normalVibration, 0.125f, 0.125f, 0.325f, 0.1f, 0.05f, 0.125f, backOut, cubicOut},
        {levelSolvedVibrationA, 1.875f, 0.25f, 5.25f, 0, 0.05f, 0, linear, sineOut},
        {levelSolvedVibrationB, 0, 0.05f, 0.625f, 0.2f, 0.1f, 0, linear, linear},
        {columnFallRumble, 0.625f, 0.25f, 0.125f, 0.0375f, 0.0125f, 0.375f, linear, linear},
        {starFallRumble, 0.1375f, 0.375f, 0.2125f, 0.0425f, 0.2f, 0, linear, linear},
        {starImpactRumble, 0.3125f, 0, 0.0625f, 0.2625f, 0.1f, 0, linear, linear},
        {pushWithoutChangeVibration, 0.125f, 0.125f, 0.325f, 0, 0.03125f, 0, backOut, cubicOut},
        {collectableRumble, 1, 0.25f, 1.125f, 0, 0.0375f, 0, linear, linear},
        {endExplosionVibration, 0.75f, 0.025f, 0.775f, 0.425f, 0, 0, linear, linear},
        {levelOutroVibration, 0, 0.625f, 1.125f, 0, 0.2f, 0, linear, linear},
        {undoVibration, 0.2375f, 0, 0.0625f, 0, 0.0875f, 0, linear, linear},
        {collectableVibration, 0, 1.25f, 0.25f, 0.125f, 0.375f, 0, sineIn, sineOut},
        {explosiveSelectedVibration, 0.05f, 0.0625f, 0.0625f, 0.03125f, 0, 0, linear, linear},
    };
    for (const Row& r : rows) {
        const Vibration& p = r.pattern;
        // The row's position in the table, printed with each failure.
        const auto index = &r - rows;
        EXPECT_EQ(p.hold, r.hold) << index;
        EXPECT_EQ(p.attack, r.attack) << index;
        EXPECT_EQ(p.release, r.release) << index;
        EXPECT_EQ(p.leftFactor, r.left) << index;
        EXPECT_EQ(p.rightFactor, r.right) << index;
        EXPECT_EQ(p.jitter, r.jitter) << index;
        EXPECT_EQ(p.easeIn, r.easeIn) << index;
        EXPECT_EQ(p.easeOut, r.easeOut) << index;
        EXPECT_TRUE(p.enabled) << index;
    }
    // blockVibrations is indexed by kind 0 to 5, and kinds 0 and 3 share normalVibration.
    const Vibration* byKind[] = {&normalVibration, &directionalVibration, &explosiveVibration,
                                 &normalVibration, &specialVibration,     &squareVibration};
    for (int kind = 0; kind < 6; ++kind) {
        EXPECT_EQ(blockVibrations[kind], byKind[kind]) << kind;
    }
}

TEST_F(VibrationTest, TheEnvelopeRisesHoldsAndFallsAfterTheDelay) {
    vibrate(&core, &plain, 0.125f);
    EXPECT_TRUE(hasTween(999996));
    const auto sent = frames(1.25);
    // The frame ending at t seconds is number t*128, at index t*128-1, so 0.0625 s gives index 7.
    auto at = [&](double seconds) { return sent[static_cast<std::size_t>(seconds * 128) - 1]; };
    EXPECT_EQ(at(0.0625).leftMotorSpeed, 0); // still in the delay
    EXPECT_EQ(at(0.125).leftMotorSpeed, 0);
    // 0.0625 s into the 0.25 s rise is a quarter of it: 1.0 x 0.25 x 65535 = 16383.75, truncated
    // to 16383, and the right factor 0.5 gives 8191.
    EXPECT_EQ(at(0.125 + 0.0625).leftMotorSpeed, 16383); // a quarter into the rise
    EXPECT_EQ(at(0.125 + 0.0625).rightMotorSpeed, 8191);
    EXPECT_EQ(at(0.5).leftMotorSpeed, 65535); // held
    EXPECT_EQ(at(0.5).rightMotorSpeed, 32767);
    EXPECT_EQ(at(0.875).leftMotorSpeed, 65535);
    // The hold ends at 0.125 + 0.25 + 0.5 = 0.875 s. 0.125 s later the 0.25 s fall is half done,
    // and 32767.5 truncates to 32767.
    EXPECT_EQ(at(0.875 + 0.125).leftMotorSpeed, 32767); // half way down
    EXPECT_EQ(sent.back().leftMotorSpeed, 0);
    EXPECT_EQ(sent.back().rightMotorSpeed, 0);
    EXPECT_FALSE(hasTween(999996));
    EXPECT_FALSE(hasTween(999997));
}

TEST_F(VibrationTest, TheSettingScalesTheStrengthInQuarters) {
    // The left motor while a pattern holds at 1 with factor 0.275 and no jitter.
    const Vibration pattern{1.0f, 0.0f, 0.0f, 0.275f, 0.0f, 0.0f, nullptr, nullptr};
    // For one quarter, 0.275 x 0.25 x 65535 = 4505.5, truncated to 4505.
    const int expected[] = {0, 4505, 9011, 13516, 18022}; // (int)(0.275 x q/4 x 65535)
    for (int quarters = 0; quarters <= 4; ++quarters) {
        data.config.vibration = quarters;
        vibrate(&core, &pattern, 0.0f);
        const auto sent = frames(0.25);
        EXPECT_EQ(sent.back().leftMotorSpeed, expected[quarters]) << quarters << " quarters";
        // Stopping before the next setting leaves only the new play running, so its speed alone is
        // measured.
        vibrate(&core, &stopVibration, 0.0f);
    }
}

TEST_F(VibrationTest, JitterScalesEachPlayByTheGameGenerator) {
    vn::seed(11);
    // A copy of the seeded generator predicts the draw vibrate() makes without advancing the
    // shared one.
    std::mt19937 copy = vn::getGenerator();
    const float u = static_cast<float>(copy()) * 2.3283064e-10f;
    // The factor is 1 - jitter + 2 x jitter x u, so with jitter 0.5 it lies between 0.5 and 1.5
    // and scales the 0.5 left factor.
    const float r = 1.0f - 0.5f + 2.0f * 0.5f * u;
    const Vibration pattern{1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, nullptr, nullptr};
    vibrate(&core, &pattern, 0.0f);
    const auto sent = frames(0.25);
    EXPECT_EQ(sent.back().leftMotorSpeed, static_cast<int>(0.5f * r * 65535.0f));
}

TEST_F(VibrationTest, OverlappingRumblesTakeTheLargerSpeed) {
    const Vibration strong{1.0f, 0.0f, 0.0f, 0.5f, 0.1f, 0.0f, nullptr, nullptr};
    const Vibration weak{1.0f, 0.0f, 0.0f, 0.25f, 0.3f, 0.0f, nullptr, nullptr};
    vibrate(&core, &strong, 0.0f);
    vibrate(&core, &weak, 0.0f);
    const auto sent = frames(0.25);
    // Each motor takes its own maximum. Left 0.5 from the strong play gives 32767, and right 0.3
    // from the weak play gives 19660.5, truncated to 19660.
    EXPECT_EQ(sent.back().leftMotorSpeed, 32767);
    EXPECT_EQ(sent.back().rightMotorSpeed, 19660);
}

TEST_F(VibrationTest, FourSelectionPulsesStaySeparate) {
    // Delays 0.15 s apart against a 0.175 s pulse (0.05 hold plus 0.0625 rise and 0.0625 fall)
    // overlap by 0.025 s.
    for (float delay : {0.0f, 0.15f, 0.3f, 0.45f}) {
        vibrate(&core, &explosiveSelectedVibration, delay);
    }
    // Each pulse lasts 0.175 s, so they overlap a little: count the rises.
    int pulses = 0;
    // Rising keeps the last direction of change through flat frames, so a pulse counts only when
    // the speed climbs at the start or after falling.
    bool rising = false;
    int previous = 0;
    for (const auto& motors : frames(1.0)) {
        const int speed = motors.leftMotorSpeed;
        if (speed > previous && !rising) {
            ++pulses;
        }
        if (speed != previous) {
            rising = speed > previous;
        }
        previous = speed;
    }
    EXPECT_EQ(pulses, 4);
    EXPECT_EQ(previous, 0);
}

TEST_F(VibrationTest, StopEndsEveryRumbleAndSendsZeroAtOnce) {
    // One play runs at once and one waits 0.5 s, so both tags exist when the stop comes.
    vibrate(&core, &plain, 0.0f);
    vibrate(&core, &plain, 0.5f);
    frames(0.25);
    EXPECT_TRUE(hasTween(999996));
    EXPECT_TRUE(hasTween(999997));
    EXPECT_GT(pad.motors(0).leftMotorSpeed, 0);
    const int sends = pad.rumbleCount(0);
    // The stop sends zeros at once, outside any frame, and removes both the running and the
    // waiting play.
    vibrate(&core, &stopVibration, 0.0f);
    EXPECT_EQ(pad.rumbleCount(0), sends + 1);
    EXPECT_EQ(pad.motors(0).leftMotorSpeed, 0);
    EXPECT_EQ(pad.motors(0).rightMotorSpeed, 0);
    EXPECT_FALSE(hasTween(999996));
    EXPECT_FALSE(hasTween(999997));
    for (const auto& motors : frames(1.5)) {
        EXPECT_EQ(motors.leftMotorSpeed, 0);
    }
}

TEST_F(VibrationTest, WhenNothingStarts) {
    const char* const cases[] = {"setting 0", "paused core", "a disabled pattern"};
    // Each case changes one condition: the setting 0, a paused core or a disabled pattern.
    for (int i = 0; i < 3; ++i) {
        Vibration pattern = plain;
        data.config.vibration = i == 0 ? 0 : 4;
        core.setPaused(i == 1);
        pattern.enabled = i != 2;
        vibrate(&core, &pattern, 0.0f);
        EXPECT_FALSE(hasTween(999996)) << cases[i];
        // The stop still stops and sends 0, 0.
        const int sends = pad.rumbleCount(0);
        vibrate(&core, &stopVibration, 0.0f);
        EXPECT_EQ(pad.rumbleCount(0), sends + 1) << cases[i];
    }
}

TEST_F(VibrationTest, APatternStartedOffThePadOrDuringATransitionMovesNoMotor) {
    data.controls = Controls::Keyboard;
    vibrate(&core, &plain, 0.125f);
    for (const auto& motors : frames(0.5)) {
        EXPECT_EQ(motors.leftMotorSpeed, 0);
    }
    EXPECT_FALSE(hasTween(999996)); // the step ran
    EXPECT_FALSE(hasTween(999997)); // and started nothing

    data.controls = Controls::Gamepad;
    // A node named TransitionIn in the scene keeps a play from moving the motors even under the
    // gamepad scheme.
    scene->create<vn::Node>(static_cast<vn::Node*>(scene), 0)->setName("TransitionIn");
    vibrate(&core, &plain, 0.0f);
    for (const auto& motors : frames(0.5)) {
        EXPECT_EQ(motors.leftMotorSpeed, 0);
    }
}

TEST_F(VibrationTest, WithoutAPadNothingHappensNotEvenAStop) {
    vibrate(&core, &plain, 0.0f);
    frames(0.25);
    const int sends = pad.rumbleCount(0);
    // With padIndex -1 the stop neither sends nor removes the running play, and a new play starts
    // nothing.
    data.padIndex = -1; // no pad bound
    vibrate(&core, &stopVibration, 0.0f);
    EXPECT_TRUE(hasTween(999997)); // not stopped
    EXPECT_EQ(pad.rumbleCount(0), sends);
    vibrate(&core, &plain, 0.0f);
    EXPECT_FALSE(hasTween(999996));
}

TEST_F(VibrationTest, ABoundPadThatCannotBeReadIsStillStopped) {
    vibrate(&core, &plain, 0.0f);
    const auto rumbling = frames(0.25);
    EXPECT_GT(rumbling.back().leftMotorSpeed, 0);
    vibrate(&core, &plain, 0.5f); // waiting for its delay

    // The pad is still bound, so the stop removes both plays and zeroes the speeds that
    // motorSpeeds() reports.
    pad.unplug(0); // the pad stays bound but cannot be read now
    vibrate(&core, &stopVibration, 0.0f);
    EXPECT_FALSE(hasTween(999996));
    EXPECT_FALSE(hasTween(999997));
    EXPECT_EQ(motorSpeeds().left, 0.0f);
    EXPECT_EQ(motorSpeeds().right, 0.0f);

    pad.plugIn(0); // back: nothing was left running to move the motors
    for (const auto& motors : frames(1.0)) {
        EXPECT_EQ(motors.leftMotorSpeed, 0);
        EXPECT_EQ(motors.rightMotorSpeed, 0);
    }

    // An unplugged but bound pad still gets a new play started.
    pad.unplug(0); // other patterns are played as for a pad that can be read
    vibrate(&core, &plain, 0.0f);
    EXPECT_TRUE(hasTween(999996));
}

} // namespace
