#include "game/shell/input/KeyboardMouse.h"

#include "engine/scene/Sprite.h"
#include "tests/game/shell/input/InputFixture.h"

#include <GLFW/glfw3.h>

namespace {

using Strings = std::vector<std::string>;

class KeyboardMouseTest : public inputtest::InputFixture {
protected:
    KeyboardMouseTest() { data.controls = Controls::Keyboard; }

    // The events and their times (to the step) from now on.
    std::vector<std::pair<std::string, double>> timeline(double seconds) {
        advance(seconds);
        std::vector<std::pair<std::string, double>> events;
        for (const inputtest::Fired& f : fired) {
            events.emplace_back(f.text, f.time);
        }
        fired.clear();
        return events;
    }
};

struct KeyCase {
    int key;
    Strings onPress;
    Strings onRelease;
};

TEST_F(KeyboardMouseTest, EveryKeyFiresItsEvent) {
    const KeyCase cases[] = {
        {GLFW_KEY_ESCAPE, {"Pause"}, {}},
        {GLFW_KEY_SPACE, {"Select(true)"}, {"Select(false)"}},
        {GLFW_KEY_ENTER, {"Select(true)"}, {"Select(false)"}},
        {GLFW_KEY_KP_ENTER, {"Select(true)"}, {"Select(false)"}},
        {GLFW_KEY_PAGE_UP, {"ChangeSection(Right)"}, {}},
        {GLFW_KEY_PAGE_DOWN, {"ChangeSection(Left)"}, {}},
        {GLFW_KEY_BACKSPACE, {"Cancel"}, {}},
        {GLFW_KEY_F1, {}, {}},
        {GLFW_KEY_F5, {}, {}},
        {GLFW_KEY_F25, {}, {}},
        {GLFW_KEY_A, {"Skip"}, {}},
        {GLFW_KEY_TAB, {"Skip"}, {}},
        {GLFW_KEY_KP_0, {"Skip"}, {}},
        {GLFW_KEY_F12 + 100, {"Skip"}, {}}, // a key without a name
        // Arrows move only through the repeat tasks, not at once.
        {GLFW_KEY_UP, {}, {}},
        {GLFW_KEY_LEFT, {}, {}},
    };
    for (const KeyCase& c : cases) {
        press(c.key);
        EXPECT_EQ(take(), c.onPress) << "press of key " << c.key;
        release(c.key);
        EXPECT_EQ(take(), c.onRelease) << "release of key " << c.key;
    }
}

TEST_F(KeyboardMouseTest, ArrowsMoveThroughTheRepeatTasks) {
    // A tap within 0.05 s: one move, after 0.05 s, no repeat. Its arrow was let go
    // before the move, so the move is fresh.
    press(GLFW_KEY_RIGHT);
    release(GLFW_KEY_RIGHT);
    auto events = timeline(1.0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "Move(Right)");
    EXPECT_NEAR(events[0].second, 0.05, step);

    // Held after every arrow was let go since the last move: a fresh move at 0.05 s,
    // then repeats from 0.4 s on, 0.15 s apart (to the step: the scheduler drops the
    // time a step overshoots).
    press(GLFW_KEY_LEFT);
    advance(0.1);
    release(GLFW_KEY_LEFT);
    take();
    const double start = time;
    press(GLFW_KEY_DOWN);
    events = timeline(0.9);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].first, "Move(Down)");
    EXPECT_NEAR(events[0].second - start, 0.05, step);
    EXPECT_NEAR(events[1].second - start, 0.4, step);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first, "Move(Down, held)");
        if (i > 1) {
            EXPECT_NEAR(events[i].second - events[i - 1].second, 0.15, step) << "repeat " << i;
        }
    }
    release(GLFW_KEY_DOWN);
    EXPECT_TRUE(timeline(1.0).empty());
    EXPECT_FALSE(core.getScheduler()->isScheduled("Move", &core));
}

TEST_F(KeyboardMouseTest, TheFirstArrowAfterStartUpCountsAsHeld) {
    press(GLFW_KEY_UP); // nothing was released before
    auto events = timeline(0.1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "Move(Up, held)");
}

TEST_F(KeyboardMouseTest, ArrowsPressedTogetherCombine) {
    struct Case {
        std::vector<int> keys;
        std::string move;
    };
    const Case cases[] = {
        {{GLFW_KEY_UP, GLFW_KEY_LEFT}, "Move(UpLeft)"},
        {{GLFW_KEY_RIGHT, GLFW_KEY_DOWN}, "Move(DownRight)"},
        {{GLFW_KEY_LEFT, GLFW_KEY_RIGHT}, "Move(Left)"}, // opposite: the first slot wins
        {{GLFW_KEY_RIGHT, GLFW_KEY_LEFT}, "Move(Left)"}, // slots, not press order
        {{GLFW_KEY_UP, GLFW_KEY_DOWN}, "Move(Up)"},
        {{GLFW_KEY_DOWN, GLFW_KEY_LEFT, GLFW_KEY_UP}, "Move(UpLeft)"}, // a third keeps it
    };
    for (const Case& c : cases) {
        for (int key : c.keys) {
            press(key);
            advance(step);
        }
        for (int key : c.keys) {
            release(key);
        }
        EXPECT_EQ(take(), Strings{}) << c.move;
        advance(0.1);
        EXPECT_EQ(take(), Strings{c.move});
        advance(1.0);
        EXPECT_EQ(take(), Strings{});
    }
}

TEST_F(KeyboardMouseTest, AnArrowAddedJustBeforeARepeatMovesOnceForBoth) {
    const double start = time;
    press(GLFW_KEY_RIGHT);
    advance(0.5); // moves at 0.05 and 0.4; the next repeat is due at about 0.56
    EXPECT_EQ(take(), (Strings{"Move(Right, held)", "Move(Right, held)"}));
    press(GLFW_KEY_UP); // its "Key" task runs just before that repeat
    auto events = timeline(0.3);
    ASSERT_EQ(events.size(), 2u);
    // "Key" moves for both arrows, and the repeat due right after it does not move.
    EXPECT_EQ(events[0].first, "Move(UpRight, held)");
    EXPECT_NEAR(events[0].second - start, 0.55, step);
    EXPECT_EQ(events[1].first, "Move(UpRight, held)");
    EXPECT_GT(events[1].second - events[0].second, 0.15); // one whole interval later
}

TEST_F(KeyboardMouseTest, KeysTakeTheSchemeToTheKeyboardExceptAPlainEscape) {
    struct Case {
        Controls before;
        bool tutorial;
        int key;
        Controls after;
    };
    const Case cases[] = {
        {Controls::Mouse, false, GLFW_KEY_ESCAPE, Controls::Mouse},
        {Controls::Mouse, true, GLFW_KEY_ESCAPE, Controls::Keyboard},
        {Controls::Gamepad, false, GLFW_KEY_ESCAPE, Controls::Keyboard},
        {Controls::Mouse, false, GLFW_KEY_F5, Controls::Keyboard},
        {Controls::Gamepad, false, GLFW_KEY_A, Controls::Keyboard},
    };
    for (const Case& c : cases) {
        data.controls = c.before;
        data.tutorialActive = c.tutorial;
        press(c.key);
        release(c.key);
        EXPECT_EQ(data.controls, c.after) << "key " << c.key;
    }
    data.controls = Controls::Mouse;
    data.tutorialActive = false;
    take();
    press(GLFW_KEY_ESCAPE);
    EXPECT_EQ(take(), Strings{"Pause"});
    press(GLFW_KEY_ENTER);
    // "Controls" comes first, while the record still holds the old scheme.
    EXPECT_EQ(take(), (Strings{"Controls(Keyboard from Mouse)", "Select(true)"}));
    press(GLFW_KEY_ENTER);
    EXPECT_EQ(take(), Strings{"Select(true)"}); // no change, no "Controls"
}

TEST_F(KeyboardMouseTest, MouseButtonsAndTheirScheme) {
    auto& events = *core.getEventDispatcher();
    events.mouseButtonPressed.dispatch(GLFW_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(take(), (Strings{"Controls(Mouse from Keyboard)", "Select(true)"}));
    events.mouseButtonReleased.dispatch(GLFW_MOUSE_BUTTON_LEFT);
    events.mouseButtonPressed.dispatch(GLFW_MOUSE_BUTTON_RIGHT);
    events.mouseButtonReleased.dispatch(GLFW_MOUSE_BUTTON_RIGHT);
    events.mouseButtonPressed.dispatch(GLFW_MOUSE_BUTTON_MIDDLE);
    events.mouseButtonPressed.dispatch(GLFW_MOUSE_BUTTON_5);
    EXPECT_EQ(take(), (Strings{"Select(false)", "Cancel", "Skip", "Skip"}));
}

TEST_F(KeyboardMouseTest, MovingTheMouseMoreThanOneUnitTakesTheScheme) {
    // The stored position (without the letterbox) is compared with the window's position
    // as it comes, letterbox and all.
    struct Case {
        vn::Vector2<float> letterbox;
        vn::Vector2<float> to;
        bool switches;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {101.0f, 100.0f}, false}, // jitter of one unit
        {{0.0f, 0.0f}, {100.0f, 99.0f}, false},
        {{0.0f, 0.0f}, {101.5f, 100.0f}, true},
        {{0.0f, 0.0f}, {100.0f, 101.5f}, true},
        {{160.0f, 90.0f}, {101.0f, 100.0f}, false},
        {{160.0f, 90.0f}, {100.0f, 101.5f}, true},
        {{160.0f, 90.0f}, {260.0f, 190.0f}, true}, // where the stored position is on screen
        {{0.5f, 0.0f}, {100.5f, 100.0f}, false},
    };
    for (const Case& c : cases) {
        data.letterbox = c.letterbox;
        data.controls = Controls::Gamepad;
        data.cursorPosition = {100.0f, 100.0f};
        core.getEventDispatcher()->mouseMoved.dispatch(c.to);
        EXPECT_EQ(data.controls, c.switches ? Controls::Mouse : Controls::Gamepad)
            << "letterbox " << c.letterbox.x << ", " << c.letterbox.y << "; to " << c.to.x << ", "
            << c.to.y;
        EXPECT_EQ(data.cursorPosition, c.to - c.letterbox);
    }
}

TEST_F(KeyboardMouseTest, WaitingScenesTakeAnyKeyOrButton) {
    std::vector<std::string> calls;
    waitingScenes().skipLogo = [&](vn::Scene* current) {
        EXPECT_EQ(current, scene);
        calls.push_back("skipLogo");
    };
    waitingScenes().leaveStartScreen = [&](vn::Scene* current) {
        EXPECT_EQ(current, scene);
        calls.push_back("leaveStartScreen");
    };
    data.logoWaiting = true;
    press(GLFW_KEY_ENTER);
    press(GLFW_KEY_UP);
    data.controls = Controls::Keyboard;
    core.getEventDispatcher()->mouseButtonPressed.dispatch(GLFW_MOUSE_BUTTON_RIGHT);
    data.logoWaiting = false;
    data.menuStartWaiting = true;
    press(GLFW_KEY_ESCAPE);
    EXPECT_EQ(calls, (Strings{"skipLogo", "skipLogo", "skipLogo", "leaveStartScreen"}));
    EXPECT_EQ(take(), (Strings{"Controls(Mouse from Keyboard)", "Controls(Keyboard from Mouse)"}));
    EXPECT_FALSE(core.getScheduler()->isScheduled("Key", &core)); // the arrow went to the logo
}

TEST_F(KeyboardMouseTest, WhileTheLogosWaitNoInputFiresAGameEvent) {
    int skips = 0;
    waitingScenes().skipLogo = [&](vn::Scene*) { ++skips; };
    data.logoWaiting = true;
    // Every key of the key table, releases included, and every mouse button.
    const int keys[] = {GLFW_KEY_ESCAPE,  GLFW_KEY_SPACE,     GLFW_KEY_ENTER,     GLFW_KEY_KP_ENTER,
                        GLFW_KEY_PAGE_UP, GLFW_KEY_PAGE_DOWN, GLFW_KEY_BACKSPACE, GLFW_KEY_UP,
                        GLFW_KEY_LEFT,    GLFW_KEY_DOWN,      GLFW_KEY_RIGHT,     GLFW_KEY_F5,
                        GLFW_KEY_A,       GLFW_KEY_TAB,       GLFW_KEY_KP_0};
    for (int key : keys) {
        press(key);
        release(key);
    }
    for (int button : {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_RIGHT, GLFW_MOUSE_BUTTON_MIDDLE}) {
        core.getEventDispatcher()->mouseButtonPressed.dispatch(button);
        core.getEventDispatcher()->mouseButtonReleased.dispatch(button);
    }
    advance(1.0); // no arrow was held for the repeat tasks either
    EXPECT_EQ(skips, 15 + 3) << "every press went to the logos";
    for (const std::string& event : take()) {
        EXPECT_EQ(event.rfind("Controls(", 0), 0u) << event; // only the scheme follows input
    }

    // Once the logos are gone, the same release fires again.
    data.logoWaiting = false;
    release(GLFW_KEY_ENTER);
    EXPECT_EQ(take(), Strings{"Select(false)"});
}

TEST_F(KeyboardMouseTest, TheCursorFadesWithTheScheme) {
    auto* cursor = scene->create<vn::Node>(static_cast<vn::Node*>(scene), 10);
    cursor->setName("Cursor");
    setControls(&core, Controls::Gamepad);
    advance(0.1);
    EXPECT_GT(cursor->getOpacity(), 0.0f);
    EXPECT_LT(cursor->getOpacity(), 0.5f);
    setControls(&core, Controls::Mouse); // replaces the running fade
    advance(0.1);
    EXPECT_GT(cursor->getOpacity(), 0.5f);
    EXPECT_LT(cursor->getOpacity(), 1.0f);
    advance(0.1);
    EXPECT_EQ(cursor->getOpacity(), 1.0f);
    EXPECT_EQ(cursor->getTween(1), nullptr);
}

TEST_F(KeyboardMouseTest, TheUpdateKeepsTheGameCursorOnTheMouse) {
    scene->create<vn::Node>(static_cast<vn::Node*>(scene), 10)->setName("Cursor");
    auto& cursor = *scene->create<vn::Sprite>(nullptr, static_cast<vn::Node*>(scene), 11);
    auto& shadow = *scene->create<vn::Sprite>(nullptr, static_cast<vn::Node*>(scene), 9);
    data.cursor = &cursor;
    data.cursorShadow = &shadow;
    cursor.setOpacity(0.8f);
    cursor.setVisible(false);
    data.letterbox = {10.0f, 20.0f};
    core.getEventDispatcher()->mouseMoved.dispatch({110.0f, 220.0f});
    data.rightStick = {1.0f, 1.0f};
    data.rightStickActive = true;
    data.inputHeld = true;
    tick();
    EXPECT_EQ(cursor.getPosition(), vn::Vector2<float>(110.0f, 220.0f));
    EXPECT_EQ(shadow.getPosition(), vn::Vector2<float>(112.0f, 222.0f));
    EXPECT_FLOAT_EQ(shadow.getOpacity(), 0.2f);
    EXPECT_FALSE(shadow.isVisible());
    // Cleared every step; without a focused window nothing sets them again.
    EXPECT_EQ(data.rightStick, vn::Vector2<float>());
    EXPECT_FALSE(data.rightStickActive);
    EXPECT_FALSE(data.inputHeld);
}

} // namespace
