/*
 * Checks that an error or message box on Linux gives the focus back to the registered core's
 * window once it closes. The fixture swaps in a box presenter that only counts boxes and moves the
 * focus to a second window, as a real box would. It builds a shown core window and that second
 * window, then restores the presenter in its destructor. Each test registers the core with
 * setCore, or leaves it unregistered, and reads the focus after settle() has let the windowing
 * events arrive.
 */
#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "platform/linux/MessageBox.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("ErrorBoxWindowTest"));

// Focus changes reach the windowing library as events.
void settle() {
    // Each round polls and then waits up to 5 ms, so the events get up to about 100 ms in all to
    // arrive.
    for (int i = 0; i < 20; ++i) {
        glfwPollEvents();
        glfwWaitEventsTimeout(0.005);
    }
}

// A shown core window, registered as the process's core, and a second window that
// holds the focus when an error box comes up.
class ErrorBoxWindowTest : public testing::Test {
protected:
    ErrorBoxWindowTest() {
        // setBoxPresenter returns the presenter it replaces; it is kept in previous and put back
        // in the destructor.
        previous = platform::linux::setBoxPresenter(
            [this](platform::linux::BoxIcon, const std::string&, const std::string&) {
                ++boxes;
                // The box takes the focus, as a real one would.
                glfwFocusWindow(other);
            });
        core.initializeWindow("Game", false, 0, {320, 200}, false);
        core.initialize("/ErrorBoxWindowTest", 1.6f, 1.7777778f, false, false, false, -1.0f, 1.0f,
                        10.0f, 10000.0f);
        // GLFW window hints are global state, so resetting them stops hints left by the core
        // window's creation from applying to the second window.
        glfwDefaultWindowHints();
        other = glfwCreateWindow(64, 64, "Other", nullptr, nullptr);
        settle();
    }
    // The core is unregistered here, before the member core is destroyed, so no later box can
    // reach a dead Core through the registration.
    ~ErrorBoxWindowTest() override {
        glfwDestroyWindow(other);
        vn::setCore(nullptr);
        platform::linux::setBoxPresenter(previous);
    }

    bool gameHasFocus() const {
        return glfwGetWindowAttrib(core.getWindow(), GLFW_FOCUSED) == GLFW_TRUE;
    }

    platform::linux::BoxPresenter previous;
    vn::Core core;
    GLFWwindow* other = nullptr;
    // Counts the boxes the presenter saw; a box that is never presented would leave it unchanged.
    int boxes = 0;
};

// Within each half, the presenter moves the focus to the other window, so the focus is back on the
// game only if showError or showMessage returned it afterwards.
TEST_F(ErrorBoxWindowTest, BoxWithoutAWindowGivesTheFocusBackToTheCoresWindow) {
    vn::setCore(&core);
    glfwFocusWindow(core.getWindow());
    settle();
    ASSERT_TRUE(gameHasFocus());

    vn::showError("Stats", "The progress file is damaged.", false, nullptr);
    settle();
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(gameHasFocus());

    glfwFocusWindow(core.getWindow());
    settle();
    vn::showMessage("Info", "Saved.");
    settle();
    EXPECT_EQ(boxes, 2);
    EXPECT_TRUE(gameHasFocus());
}

// No core is registered, so the focus the presenter moved to the other window stays there.
TEST_F(ErrorBoxWindowTest, WithoutARegisteredCoreNoWindowIsTouched) {
    glfwFocusWindow(core.getWindow());
    settle();
    vn::showError("Stats", "The progress file is damaged.", false, nullptr);
    settle();
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(gameHasFocus());

    // A Core on which initializeWindow was never called still gets its box shown, as the count
    // shows.
    vn::Core windowless;
    vn::setCore(&windowless);
    vn::showError("Stats", "The progress file is damaged.", false, nullptr);
    EXPECT_EQ(boxes, 2);
}

// Giving the focus back must not show a window that was hidden before the box came up.
TEST_F(ErrorBoxWindowTest, HiddenWindowIsLeftHidden) {
    vn::setCore(&core);
    glfwHideWindow(core.getWindow());
    vn::showError("Stats", "The progress file is damaged.", false, nullptr);
    EXPECT_EQ(glfwGetWindowAttrib(core.getWindow(), GLFW_VISIBLE), GLFW_FALSE);
}

} // namespace
