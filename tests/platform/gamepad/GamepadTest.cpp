/*
 * Checks the pad layer's calls (getState, setState, getKeystroke) against a FakePad that each test
 * plugs in, presses and times by hand. SetUp installs the fake as the layer's device and TearDown
 * removes it, so every test starts on a fresh fake. Keystrokes are read back through drain as
 * comparable Stroke values. Several tests call getState between changes to the fake so that the
 * layer takes in each change before the next one, and the expected order of the anyPad queue rests
 * on those reads.
 */
#include "platform/gamepad/Gamepad.h"

#include "platform/gamepad/FakePad.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

namespace gamepad = platform::gamepad;
namespace buttons = gamepad::buttons;
namespace keyFlags = gamepad::keyFlags;
using gamepad::Key;
using gamepad::Keystroke;
using gamepad::Result;
using gamepad::State;

// A Keystroke cut down to what the tests compare, with defaulted equality so that vectors of them
// work in EXPECT_EQ. pad holds the keystroke's userIndex.
struct Stroke {
    Key key;
    std::uint16_t flags;
    int pad;
    friend bool operator==(const Stroke&, const Stroke&) = default;
};

// googletest finds this through argument-dependent lookup, so a failed comparison prints each
// stroke readably rather than as raw bytes.
void PrintTo(const Stroke& s, std::ostream* out) {
    *out << "{key " << static_cast<int>(s.key) << ", flags " << s.flags << ", pad " << s.pad << "}";
}

class GamepadTest : public testing::Test {
protected:
    void SetUp() override { gamepad::setDevice(&fake); }
    void TearDown() override { gamepad::setDevice(nullptr); }

    // Every keystroke waiting for userIndex, oldest first.
    static std::vector<Stroke> drain(int userIndex) {
        std::vector<Stroke> strokes;
        Keystroke keystroke;
        // Stops at the first result other than Success, so an empty queue and an unplugged pad
        // both give an empty vector.
        while (gamepad::getKeystroke(userIndex, keystroke) == Result::Success) {
            strokes.push_back({keystroke.key, keystroke.flags, keystroke.userIndex});
        }
        return strokes;
    }

    gamepad::FakePad fake;
};

TEST_F(GamepadTest, UserIndicesOutsideTheFourPadsAreRefused) {
    fake.plugIn(0);
    State state;
    Keystroke keystroke;
    // getState and setState refuse anyPad, although getKeystroke accepts it, as the later tests
    // show.
    for (int index : {-1, 4, gamepad::anyPad}) {
        EXPECT_EQ(gamepad::getState(index, state), Result::BadArguments) << index;
        EXPECT_EQ(gamepad::setState(index, {}), Result::BadArguments) << index;
    }
    EXPECT_EQ(gamepad::getKeystroke(-1, keystroke), Result::BadArguments);
    EXPECT_EQ(gamepad::getKeystroke(4, keystroke), Result::BadArguments);
}

TEST_F(GamepadTest, AStateIsTheReadingWithAPacketNumberThatMovesOnChange) {
    State state;
    // The state is filled with ones first, so the check below proves that a failed read clears the
    // state instead of leaving it untouched.
    state.buttons = 0xFFFF;
    EXPECT_EQ(gamepad::getState(1, state), Result::NotConnected);
    EXPECT_EQ(state, State()); // zero when there is no pad

    fake.plugIn(1);
    fake.press(1, buttons::a | buttons::leftShoulder);
    fake.setLeftStick(1, -32768, 32767);
    fake.setRightStick(1, 100, -200);
    fake.setTriggers(1, 7, 255);
    ASSERT_EQ(gamepad::getState(1, state), Result::Success);
    EXPECT_EQ(state.buttons, buttons::a | buttons::leftShoulder);
    EXPECT_EQ(state.thumbLX, -32768);
    EXPECT_EQ(state.thumbLY, 32767);
    EXPECT_EQ(state.thumbRX, 100);
    EXPECT_EQ(state.thumbRY, -200);
    EXPECT_EQ(state.leftTrigger, 7);
    EXPECT_EQ(state.rightTrigger, 255);

    // Two reads with no change between them keep the same packet number. The release below must
    // change it.
    State again;
    ASSERT_EQ(gamepad::getState(1, again), Result::Success);
    EXPECT_EQ(again.packet, state.packet);
    fake.release(1, buttons::a);
    ASSERT_EQ(gamepad::getState(1, again), Result::Success);
    EXPECT_NE(again.packet, state.packet);
    EXPECT_GT(fake.updates, 0);
}

TEST_F(GamepadTest, APadPluggedInAtRestIsConnected) {
    fake.plugIn(3);
    State state;
    EXPECT_EQ(gamepad::getState(3, state), Result::Success);
    Keystroke keystroke;
    EXPECT_EQ(gamepad::getKeystroke(3, keystroke), Result::Empty);
    // With pad 3 connected, anyPad reports Empty, while pad 0, which is not plugged in, stays
    // NotConnected.
    EXPECT_EQ(gamepad::getKeystroke(gamepad::anyPad, keystroke), Result::Empty);
    EXPECT_EQ(gamepad::getKeystroke(0, keystroke), Result::NotConnected);
}

TEST_F(GamepadTest, WithoutAnyPadEveryQueueIsNotConnected) {
    Keystroke keystroke;
    // With no pad at all, even anyPad says NotConnected rather than Empty.
    EXPECT_EQ(gamepad::getKeystroke(gamepad::anyPad, keystroke), Result::NotConnected);
    EXPECT_EQ(gamepad::getKeystroke(2, keystroke), Result::NotConnected);
}

TEST_F(GamepadTest, EachPadHasItsQueueAndAnyPadTakesTheOldestOfAll) {
    fake.plugIn(0);
    fake.plugIn(2);
    fake.press(0, buttons::a);
    // Each getState read takes in the pending change, so pad 0's press, pad 2's press and pad 0's
    // release enter the queues in that order.
    State state;
    (void)gamepad::getState(0, state);
    fake.press(2, buttons::b);
    (void)gamepad::getState(0, state);
    fake.release(0, buttons::a);
    (void)gamepad::getState(0, state);

    // Draining pad 2 removes its B press, so anyPad then gives only pad 0's two strokes.
    EXPECT_EQ(drain(2), (std::vector<Stroke>{{Key::B, keyFlags::keyDown, 2}}));
    EXPECT_EQ(drain(gamepad::anyPad),
              (std::vector<Stroke>{{Key::A, keyFlags::keyDown, 0}, {Key::A, keyFlags::keyUp, 0}}));

    fake.press(2, buttons::y);
    (void)gamepad::getState(0, state);
    fake.press(0, buttons::x);
    (void)gamepad::getState(0, state);
    // Y on pad 2 was taken in before X on pad 0, so anyPad returns it first even though pad 0 has
    // the lower number.
    EXPECT_EQ(drain(gamepad::anyPad), (std::vector<Stroke>{{Key::Y, keyFlags::keyDown, 2},
                                                           {Key::X, keyFlags::keyDown, 0}}));
}

TEST_F(GamepadTest, UnpluggingMidPressReleasesEverythingThePadHeld) {
    fake.plugIn(0);
    fake.press(0, buttons::a | buttons::dpadLeft);
    fake.setLeftStick(0, -20000, 0);
    // A, dpad left and the stick at -20000 (beyond the dead zone, pointing left) give three
    // key-downs.
    EXPECT_EQ(drain(0).size(), 3u);

    fake.unplug(0);
    // The key-ups come in the same key order as the presses did.
    EXPECT_EQ(drain(0), (std::vector<Stroke>{{Key::A, keyFlags::keyUp, 0},
                                             {Key::DpadLeft, keyFlags::keyUp, 0},
                                             {Key::LeftThumbLeft, keyFlags::keyUp, 0}}));
    Keystroke keystroke;
    EXPECT_EQ(gamepad::getKeystroke(0, keystroke), Result::NotConnected);
    State state;
    EXPECT_EQ(gamepad::getState(0, state), Result::NotConnected);

    fake.plugIn(0); // back at rest: nothing is still held
    EXPECT_EQ(gamepad::getState(0, state), Result::Success);
    EXPECT_EQ(state.buttons, 0);
    EXPECT_TRUE(drain(0).empty());
}

TEST_F(GamepadTest, HeldKeysRepeatAfterADelayWithoutBursts) {
    fake.plugIn(0);
    fake.press(0, buttons::x);
    fake.setLeftStick(0, 0, 30000);
    EXPECT_EQ(drain(0).size(), 2u);
    const std::vector<Stroke> repeats{{Key::X, keyFlags::keyDown | keyFlags::repeat, 0},
                                      {Key::LeftThumbUp, keyFlags::keyDown | keyFlags::repeat, 0}};
    // The first repeat comes at 0.5 and not at 0.49. Each later repeat needs another 0.1 s, so
    // 0.55 gives none and 0.6 gives one.
    fake.time = 0.49;
    EXPECT_TRUE(drain(0).empty());
    fake.time = 0.5;
    EXPECT_EQ(drain(0), repeats);
    fake.time = 0.55;
    EXPECT_TRUE(drain(0).empty());
    fake.time = 0.6;
    EXPECT_EQ(drain(0), repeats);
    fake.time = 5.0; // a long pause between reads: one repeat
    EXPECT_EQ(drain(0), repeats);

    fake.release(0, buttons::x);
    fake.time = 5.1;
    // After the release at 5.1, the stick is still up and repeats again, 0.1 s after its repeat at
    // 5.0.
    EXPECT_EQ(drain(0),
              (std::vector<Stroke>{{Key::X, keyFlags::keyUp, 0},
                                   {Key::LeftThumbUp, keyFlags::keyDown | keyFlags::repeat, 0}}));
    fake.time = 10.0;
    fake.press(0, buttons::x); // pressed again: the delay starts over
    EXPECT_EQ(drain(0),
              (std::vector<Stroke>{{Key::X, keyFlags::keyDown, 0},
                                   {Key::LeftThumbUp, keyFlags::keyDown | keyFlags::repeat, 0}}));
    fake.time = 10.3; // the stick repeats, the button not yet
    // X's first repeat waits until 10.5. The stick last repeated at 10.0, so 0.3 s is already past
    // its interval.
    EXPECT_EQ(drain(0),
              (std::vector<Stroke>{{Key::LeftThumbUp, keyFlags::keyDown | keyFlags::repeat, 0}}));
}

TEST_F(GamepadTest, AQueueNobodyReadsKeepsOnlyTheNewestKeystrokes) {
    fake.plugIn(1);
    fake.plugIn(0);
    State state;
    for (int i = 0; i < 20; ++i) { // 40 keystrokes of pad 1 while the game reads pad 0
        fake.press(1, buttons::x);
        (void)gamepad::getState(0, state);
        fake.release(1, buttons::x);
        (void)gamepad::getState(0, state);
    }
    // Only the newest keystrokeQueueLength strokes survive. The last one kept is the final
    // release, so the oldest strokes were the ones dropped.
    const std::vector<Stroke> kept = drain(1);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(gamepad::keystrokeQueueLength));
    EXPECT_EQ(kept.front().flags, keyFlags::keyDown);
    EXPECT_EQ(kept.back().flags, keyFlags::keyUp);
}

TEST_F(GamepadTest, MotorSpeedsReachTheirPad) {
    EXPECT_EQ(gamepad::setState(2, {100, 200}), Result::NotConnected);
    fake.plugIn(2);
    // The speeds pass through unchanged, including the full 65535, and only pad 2's motors count
    // the call.
    EXPECT_EQ(gamepad::setState(2, {9011, 65535}), Result::Success);
    EXPECT_EQ(fake.motors(2).leftMotorSpeed, 9011);
    EXPECT_EQ(fake.motors(2).rightMotorSpeed, 65535);
    EXPECT_EQ(fake.rumbleCount(2), 1);
    EXPECT_EQ(fake.rumbleCount(0), 0);
}

TEST_F(GamepadTest, ANewDeviceStartsWithEmptyQueues) {
    fake.plugIn(0);
    fake.press(0, buttons::a);
    State state;
    (void)gamepad::getState(0, state);
    // A second fake, with its pad 0 at rest, replaces the first while pad 0's A press still waits
    // in the layer's queue.
    gamepad::FakePad other;
    other.plugIn(0);
    gamepad::setDevice(&other);
    Keystroke keystroke;
    // Setting a device clears the queues, so the old press is gone.
    EXPECT_EQ(gamepad::getKeystroke(0, keystroke), Result::Empty);
}

} // namespace
