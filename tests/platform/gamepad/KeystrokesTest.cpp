/*
 * Checks the two helpers behind keystrokes directly, with no device. stickKey turns a stick
 * position into one of eight direction keys or none, and compare turns the change between two
 * State readings into keystrokes for a given user index. The stick cases pin down the dead zones
 * and the sector borders. The compare cases pin down the order of releases and presses and the
 * trigger threshold.
 */
#include "platform/gamepad/Keystrokes.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using platform::gamepad::Key;
using platform::gamepad::Keystroke;
using platform::gamepad::State;
using platform::gamepad::detail::compare;
using platform::gamepad::detail::stickKey;
namespace buttons = platform::gamepad::buttons;
namespace keyFlags = platform::gamepad::keyFlags;

struct StickCase {
    bool left;
    int x;
    int y;
    std::optional<Key> key;
};

TEST(KeystrokesTest, StickDirectionsAndDeadZones) {
    // The dead zone is measured along the stick's length, not per axis: 5550 on both axes is
    // 7848.9 long, so it is inside the left zone, which reaches 7849. The right zone reaches 8689.
    // Sectors are 45 degrees wide and centred on the eight directions.
    const StickCase cases[] = {
        {true, 0, 0, std::nullopt},
        {true, 7849, 0, std::nullopt}, // on the dead zone's edge: not beyond it
        {true, 7850, 0, Key::LeftThumbRight},
        {true, 5550, 5550, std::nullopt}, // 7848.9 along the diagonal
        {true, 5551, 5551, Key::LeftThumbUpRight},
        {true, 0, 32767, Key::LeftThumbUp},
        {true, 0, -32768, Key::LeftThumbDown},
        {true, -32768, 0, Key::LeftThumbLeft},
        {true, -32768, -1, Key::LeftThumbLeft},
        {true, -20000, 20000, Key::LeftThumbUpLeft},
        {true, -20000, -20000, Key::LeftThumbDownLeft},
        {true, 20000, -20000, Key::LeftThumbDownRight},
        // 22 and 23 degrees either side of the sector border at 22.5.
        {true, 18544, 7492, Key::LeftThumbRight},
        {true, 18410, 7815, Key::LeftThumbUpRight},
        {false, 8689, 0, std::nullopt},
        {false, 7850, 0, std::nullopt}, // beyond the left stick's zone, not the right's
        {false, 8690, 0, Key::RightThumbRight},
        {false, 0, -20000, Key::RightThumbDown},
        {false, -20000, 20000, Key::RightThumbUpLeft},
    };
    for (const StickCase& c : cases) {
        EXPECT_EQ(stickKey(c.left, c.x, c.y), c.key)
            << (c.left ? "left" : "right") << " stick at " << c.x << ", " << c.y;
    }
}

// Every keystroke that compare appends here carries user index 2, which expectStrokes checks.
std::vector<Keystroke> between(const State& before, const State& after) {
    std::vector<Keystroke> out;
    compare(before, after, 2, out);
    return out;
}

void expectStrokes(const std::vector<Keystroke>& strokes,
                   const std::vector<std::pair<Key, std::uint16_t>>& expected) {
    // A size mismatch stops the helper before it indexes past either vector, and the calling test
    // goes on.
    ASSERT_EQ(strokes.size(), expected.size());
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        EXPECT_EQ(strokes[i].key, expected[i].first) << "keystroke " << i;
        EXPECT_EQ(strokes[i].flags, expected[i].second) << "keystroke " << i;
        EXPECT_EQ(strokes[i].userIndex, 2) << "keystroke " << i;
    }
}

TEST(KeystrokesTest, ButtonsGoDownAndUpInKeyOrder) {
    State idle;
    State held;
    held.buttons = buttons::start | buttons::dpadUp | buttons::a | buttons::rightThumb;
    // Strokes come in one fixed key order (A, DpadUp, Start, RightThumbPress) for downs and ups
    // alike.
    expectStrokes(between(idle, held), {{Key::A, keyFlags::keyDown},
                                        {Key::DpadUp, keyFlags::keyDown},
                                        {Key::Start, keyFlags::keyDown},
                                        {Key::RightThumbPress, keyFlags::keyDown}});
    expectStrokes(between(held, idle), {{Key::A, keyFlags::keyUp},
                                        {Key::DpadUp, keyFlags::keyUp},
                                        {Key::Start, keyFlags::keyUp},
                                        {Key::RightThumbPress, keyFlags::keyUp}});
    EXPECT_TRUE(between(held, held).empty());
}

TEST(KeystrokesTest, ReleasesComeBeforePresses) {
    State before;
    before.buttons = buttons::b;
    State after;
    after.buttons = buttons::a;
    expectStrokes(between(before, after), {{Key::B, keyFlags::keyUp}, {Key::A, keyFlags::keyDown}});
}

TEST(KeystrokesTest, TriggersCountAboveTheirThreshold) {
    State idle;
    State light;
    light.leftTrigger = 30;
    light.rightTrigger = 30;
    // A trigger at 30 gives nothing. 31 on the left and 255 on the right both go down.
    EXPECT_TRUE(between(idle, light).empty());
    State pulled;
    pulled.leftTrigger = 31;
    pulled.rightTrigger = 255;
    expectStrokes(between(light, pulled),
                  {{Key::LeftTrigger, keyFlags::keyDown}, {Key::RightTrigger, keyFlags::keyDown}});
}

TEST(KeystrokesTest, AStickTurningReleasesItsOldDirectionFirst) {
    State right;
    right.thumbLX = 20000;
    State upRight;
    upRight.thumbLX = 20000;
    upRight.thumbLY = 20000;
    // Turning from right to up-right releases LeftThumbRight before pressing the new direction. A
    // stick at 9000 still points right beyond the dead zone, so it gives no stroke.
    expectStrokes(between(right, upRight), {{Key::LeftThumbRight, keyFlags::keyUp},
                                            {Key::LeftThumbUpRight, keyFlags::keyDown}});
    State nearer; // same direction, less deflection: nothing new
    nearer.thumbLX = 9000;
    EXPECT_TRUE(between(right, nearer).empty());
    expectStrokes(between(right, State()), {{Key::LeftThumbRight, keyFlags::keyUp}});
}

} // namespace
