/*
 * Drives each handler in vn::callbacks by hand on a hidden GLFW window and checks which core
 * events come out. The handlers find the core through the window's user pointer. The fixture opens
 * a core, attaches one listener per event that appends a short entry to log, and keeps the last
 * cursor position. Tests then block input or all callbacks, switch on high-DPI mode, resize the
 * window, or clear the user pointer, and compare the log with the expected sequence.
 */
#include "engine/core/detail/Callbacks.h"

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "tests/support/WindowResize.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Set up before the first test of this file and torn down after the last.
testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("CallbacksTest"));

// A core on a hidden window whose fixed events are written to a log.
class CallbacksTest : public testing::Test {
protected:
    // Every listener returns true through record. Each entry carries the event's argument, so both
    // the order and the values can be compared as one vector.
    void open(bool highDpi) {
        core.initializeWindow("Callbacks", false, 0, {640, 400}, false);
        core.initialize("/CallbacksTest", 1.6f, 1.7777778f, highDpi, false, false, -1.0f, 1.0f,
                        10.0f, 10000.0f);
        window = core.getWindow();
        vn::EventDispatcher& events = *core.getEventDispatcher();
        events.characterTyped.attach(
            this, [this](unsigned int c) { return record("char " + std::to_string(c)); });
        events.keyPressed.attach(
            this, [this](int key) { return record("press " + std::to_string(key)); });
        events.keyReleased.attach(
            this, [this](int key) { return record("release " + std::to_string(key)); });
        events.mouseButtonPressed.attach(
            this, [this](int button) { return record("down " + std::to_string(button)); });
        events.mouseButtonReleased.attach(
            this, [this](int button) { return record("up " + std::to_string(button)); });
        events.mouseMoved.attach(this, [this](vn::Vector2<float> p) {
            cursor = p;
            return record("move");
        });
        events.focusChanged.attach(
            this, [this](bool focused) { return record(focused ? "focus" : "blur"); });
        events.windowClose.attach(this, [this] { return record("close"); });
        events.fullScreenEntered.attach(this, [this] { return record("entered"); });
        events.fullScreenExited.attach(this, [this] { return record("exited"); });
        events.occlusionChanged.attach(
            this, [this](bool occluded) { return record(occluded ? "covered" : "visible"); });
    }

    bool record(const std::string& entry) {
        log.push_back(entry);
        return true;
    }

    // One of every callback.
    void sendAll() {
        // 0x41 is sent as code point 65.
        vn::callbacks::character(window, 0x41);
        vn::callbacks::keyboardKey(window, GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);
        vn::callbacks::mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        vn::callbacks::mousePosition(window, 10.0, 20.0);
        vn::callbacks::focus(window, GLFW_TRUE);
        vn::callbacks::termination(window);
        vn::callbacks::fullScreenEntered(window);
        vn::callbacks::fullScreenExited(window);
        // An occlusion value of 1 means covered; 0 means visible again.
        vn::callbacks::occlusion(window, 1);
    }

    vn::Core core;
    GLFWwindow* window = nullptr;
    std::vector<std::string> log;
    // The last position delivered by mouseMoved, after any high-DPI and resize scaling.
    vn::Vector2<float> cursor;
};

TEST_F(CallbacksTest, EveryCallbackReachesItsEvent) {
    open(false);
    sendAll();
    vn::callbacks::mouseButton(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    vn::callbacks::focus(window, GLFW_FALSE);
    vn::callbacks::occlusion(window, 0);
    // The log follows the calling order of sendAll, then the release, blur and visible that this
    // test adds.
    EXPECT_EQ(log, (std::vector<std::string>{"char 65", "press 257", "down 0", "move", "focus",
                                             "close", "entered", "exited", "covered", "up 0",
                                             "blur", "visible"}));
    EXPECT_EQ(cursor, vn::Vector2<float>(10.0f, 20.0f));
}

TEST_F(CallbacksTest, HeldKeySendsOnePressAndOneRelease) {
    open(false);
    // The log records the key, 65 for A, not the scancode 38. The two repeats produce no event, so
    // a held key gives one press and one release.
    vn::callbacks::keyboardKey(window, GLFW_KEY_A, 38, GLFW_PRESS, 0);
    vn::callbacks::keyboardKey(window, GLFW_KEY_A, 38, GLFW_REPEAT, 0);
    vn::callbacks::keyboardKey(window, GLFW_KEY_A, 38, GLFW_REPEAT, 0);
    vn::callbacks::keyboardKey(window, GLFW_KEY_A, 38, GLFW_RELEASE, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"press 65", "release 65"}));
}

TEST_F(CallbacksTest, BlockedInputLeavesCursorAndFocusThrough) {
    open(false);
    // Blocking input drops character, key and mouse-button events but lets movement, focus, close,
    // full-screen and occlusion events through.
    core.inputBlocked = true;
    sendAll();
    EXPECT_EQ(log, (std::vector<std::string>{"move", "focus", "close", "entered", "exited",
                                             "covered"}));
}

TEST_F(CallbacksTest, BlockedCallbacksLeaveNothingThrough) {
    open(false);
    core.callbacksBlocked = true;
    sendAll();
    EXPECT_TRUE(log.empty());
}

TEST_F(CallbacksTest, HighDpiHalvesTheCursorPosition) {
    open(true);
    // Positions are halved in high-DPI mode: 1001 x 501 becomes 500.5 x 250.5.
    vn::callbacks::mousePosition(window, 1001.0, 501.0);
    EXPECT_EQ(cursor, vn::Vector2<float>(500.5f, 250.5f));
}

// Full size (false) and high-DPI mode (true).
class CallbacksResizeTest : public CallbacksTest, public testing::WithParamInterface<bool> {};

TEST_P(CallbacksResizeTest, ThePointerFollowsAFramebufferThatChangedSize) {
    open(GetParam());
    const float d = GetParam() ? 2.0f : 1.0f;
    // The window's quarter point is the same spot of the picture at every size.
    for (const vn::Vector2<int> size : {vn::Vector2<int>{320, 200}, {1280, 800}, {640, 400}}) {
        ASSERT_TRUE(vn::test::resizeWindow(core, size));
        // A quarter of each size is scaled back to the opened 640 x 400. For example, 80 x 50 at
        // 320 x 200 becomes 160 x 100, which is then halved again in high-DPI mode.
        vn::callbacks::mousePosition(window, size.x / 4.0, size.y / 4.0);
        EXPECT_EQ(cursor, vn::Vector2<float>(160.0f / d, 100.0f / d)) << size.x << " x " << size.y;
    }
}

// Runs the resize test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Modes, CallbacksResizeTest, testing::Bool());

TEST_F(CallbacksTest, ScaleAndFramebufferReachTheCoreWhileCallbacksAreBlocked) {
    open(false);
    core.callbacksBlocked = true;
    // Content scale and framebuffer size still reach the core and its renderer while callbacks are
    // blocked.
    vn::callbacks::contentScale(window, 2.0f, 2.0f);
    vn::callbacks::framebufferSize(window, 1280, 800);
    EXPECT_EQ(core.getContentScale(), 2.0f);
    EXPECT_EQ(core.getRenderer()->getBackBufferSize(), (vn::Vector2<int>(1280, 800)));
    EXPECT_TRUE(log.empty()) << "they dispatch nothing";

    // Without a user pointer the handlers have no core to update. The pointer is put back
    // afterwards so that later calls reach the fixture's core.
    glfwSetWindowUserPointer(window, nullptr);
    vn::callbacks::contentScale(window, 1.0f, 1.0f);
    vn::callbacks::framebufferSize(window, 640, 400);
    glfwSetWindowUserPointer(window, &core);
    EXPECT_EQ(core.getContentScale(), 2.0f) << "a window without a core changes no core";
}

TEST_F(CallbacksTest, WindowWithoutACoreOrACoreWithoutEventsIsIgnored) {
    open(false);
    // With a null user pointer, every handler returns without dispatching.
    glfwSetWindowUserPointer(window, nullptr);
    sendAll();
    EXPECT_TRUE(log.empty());

    vn::Core bare; // no dispatcher before initialize
    // A core that was never initialized has no event dispatcher, so the handlers must check for
    // the dispatcher as well as the core.
    glfwSetWindowUserPointer(window, &bare);
    sendAll();
    glfwSetWindowUserPointer(window, &core);
    EXPECT_TRUE(log.empty());
}

} // namespace
