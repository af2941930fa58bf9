#include "platform/macos/ErrorBox.h"

#include "engine/core/CloseRequest.h"
#include "engine/core/Platform.h"
#include "tests/support/CloseRequest.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/WindowingSession.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using platform::macos::BoxIcon;
using vn::test::StandardErrorCapture;

testing::Environment* const session =
    testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("ErrorBoxTest"));

GLFWwindow* openHiddenWindow() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    return glfwCreateWindow(64, 64, "ErrorBoxTest", nullptr, nullptr);
}

bool cursorShown(GLFWwindow* window) {
    return glfwGetInputMode(window, GLFW_CURSOR) == GLFW_CURSOR_NORMAL;
}

// A hidden window whose cursor the game has hidden, and what a fake box saw of it.
class ErrorBoxTest : public testing::Test {
protected:
    ErrorBoxTest() : window(openHiddenWindow()) {
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    }
    ~ErrorBoxTest() override { glfwDestroyWindow(window); }

    // Records the box and what stood around it while it was up.
    platform::macos::BoxPresenter recorder(const StandardErrorCapture& capture) {
        return [this, &capture](BoxIcon icon, const std::string& caption,
                                const std::string& message) {
            EXPECT_EQ(caption, vn::getGameName());
            seen.push_back(std::string(icon == BoxIcon::Error ? "error box" : "information box") +
                           ": " + message);
            seen.push_back(cursorShown(window) ? "cursor shown" : "cursor hidden");
            seen.push_back(capture.str().empty() ? "nothing logged yet" : "already logged");
        };
    }

    GLFWwindow* window;
    std::vector<std::string> seen;
};

TEST_F(ErrorBoxTest, BoxComesOverAShownCursorAndBeforeTheLogLine) {
    ASSERT_NE(window, nullptr);
    StandardErrorCapture capture;
    platform::macos::showErrorBox("Stats", "The progress file is damaged.", false, window,
                                  recorder(capture));
    EXPECT_EQ(seen, (std::vector<std::string>{"error box: The progress file is damaged.",
                                              "cursor shown", "nothing logged yet"}));
    EXPECT_NE(capture.str().find("| Error   | Stats | The progress file is damaged.\n"),
              std::string::npos);
    // The game's window gets its hidden cursor back.
    EXPECT_FALSE(cursorShown(window));
}

TEST_F(ErrorBoxTest, WithoutAWindowOnlyTheBoxAndTheLine) {
    StandardErrorCapture capture;
    platform::macos::showErrorBox("Stats", "Saved nothing.", false, nullptr, recorder(capture));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "error box: Saved nothing.");
    EXPECT_EQ(seen[2], "nothing logged yet");
    EXPECT_NE(capture.str().find("| Stats | Saved nothing.\n"), std::string::npos);
    EXPECT_FALSE(cursorShown(window)); // not the box's window: untouched
}

TEST_F(ErrorBoxTest, InformationBoxLogsNothing) {
    StandardErrorCapture capture;
    platform::macos::showMessageBox("Saved.", recorder(capture));
    EXPECT_EQ(seen, (std::vector<std::string>{"information box: Saved.", "cursor hidden",
                                              "nothing logged yet"}));
    EXPECT_EQ(capture.str(), "");
}

// The window of the fatal child, whose context is current: destroying the window clears
// the current context, which the child's exit handler reports.
void reportWindowAtExit() {
    std::fputs(glfwGetCurrentContext() == nullptr ? "window destroyed\n" : "window left\n",
               stderr);
}

TEST(ErrorBoxTestDeathTest, FatalBoxLogsAfterItIsClosedThenDestroysTheWindowAndExits) {
    // A forked child would end on the parent's display connection: start afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GLFWwindow* window = openHiddenWindow();
            glfwMakeContextCurrent(window);
            glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
            std::atexit(reportWindowAtExit);
            platform::macos::showErrorBox(
                "Platform", "Window creation failed.", true, window,
                [window](BoxIcon, const std::string&, const std::string&) {
                    std::cerr << (cursorShown(window) ? "box over a shown cursor"
                                                      : "box over a hidden cursor")
                              << std::endl;
                });
        },
        testing::ExitedWithCode(255),
        "box over a shown cursor\n[^\n]*\\| Error   \\| Platform \\| Window creation failed\\.\n"
        "window destroyed\n");
}

// Once the system has asked the game to close, the boxes show nothing and do the rest. In
// a process of its own: the request lasts for the rest of a process.
TEST(ErrorBoxTestDeathTest, OnceTheGameIsAskedToCloseNoBoxWaits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(30);
            vn::closeOnTerminationSignals();
            vn::test::sendToThisProcess(SIGTERM);
            const auto box = [](BoxIcon, const std::string&, const std::string& message) {
                std::fprintf(stderr, "box: %s\n", message.c_str());
            };
            std::fputs("asked to close\n", stderr);
            platform::macos::showErrorBox("Stats", "Saved late.", false, nullptr, box);
            platform::macos::showMessageBox("Saved.", box);
            std::fputs("returned\n", stderr);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "asked to close\n[^\n]*\\| Error   \\| Stats \\| Saved late\\.\nreturned\n");
}

} // namespace
