// An X server that ends under the game: whatever call of the process finds the broken
// connection, the game leaves through vn::leaveWithoutDisplay (its action run, status 0)
// instead of Xlib's default end (status 1, nothing saved). Each case runs in a child process
// on an X server of the test's own, which the child ends itself.
#include "engine/core/DisplayLoss.h"
#include "engine/core/Platform.h"
#include "platform/linux/X11Box.h"
#include "tests/support/XServer.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr unsigned childLimit = 30;

// What the child does with its connections once the server is told to end.
struct Waiter {
    const char* name;
    std::function<void()> wait;
};

void PrintTo(const Waiter& waiter, std::ostream* out) {
    *out << waiter.name;
}

// The engine's window, its events polled as the main loop polls them.
void pollAWindow() {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    GLFWwindow* window = glfwCreateWindow(320, 200, "Display loss", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window\n");
        std::exit(2);
    }
    std::fprintf(stderr, "waiting\n");
    for (int pass = 0; pass < 1000; ++pass) {
        glfwPollEvents();
        std::this_thread::sleep_for(10ms);
    }
}

// A box that waits for the player, on a connection of its own.
void waitInABox() {
    std::fprintf(stderr, "waiting\n");
    if (!platform::linux::showX11Box(platform::linux::BoxIcon::Error, "Display loss", "Waiting")) {
        std::fprintf(stderr, "no box\n");
    }
}

class DisplayWatchTestDeathTest : public testing::TestWithParam<Waiter> {};

TEST_P(DisplayWatchTestDeathTest, AServerThatEndsIsTheWayOutWithTheActionRun) {
    vn::test::XServer server;
    ASSERT_TRUE(server.running());
    const pid_t serverProcess = server.processId();
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            ::setenv("DISPLAY", server.display().c_str(), 1);
            ::setenv("XAUTHORITY", server.authority().c_str(), 1);
            vn::initialize("Display loss");
            vn::setDisplayLostAction([] { std::fprintf(stderr, "saved without the display\n"); });
            // The server ends while the connections wait on it.
            std::thread([serverProcess] {
                std::this_thread::sleep_for(500ms);
                ::kill(serverProcess, SIGTERM);
            }).detach();
            GetParam().wait();
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        testing::ExitedWithCode(0),
        "waiting\n.*The connection to the display \"" + server.display() +
            "\" is lost.*\nsaved without the display\n$");
}

INSTANTIATE_TEST_SUITE_P(Connections, DisplayWatchTestDeathTest,
                         testing::Values(Waiter{"Window", pollAWindow}, Waiter{"Box", waitInABox}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
