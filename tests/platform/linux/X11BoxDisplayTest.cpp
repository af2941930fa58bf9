// The X11 box on the X server: it shows its text, and closes the ways a player closes it, or
// when the system asks the game to close.
#include "engine/core/CloseRequest.h"
#include "platform/linux/MessageBox.h"
#include "platform/linux/X11Box.h"
#include "tests/support/BoxWindow.h"
#include "tests/support/CloseRequest.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;
using platform::linux::BoxIcon;

// The box runs on a thread of its own beside the test's connection to the server: Xlib must
// know before its first call.
[[maybe_unused]] const bool threadsReady = XInitThreads() != 0;

class X11BoxDisplayTest : public testing::Test {
protected:
    X11BoxDisplayTest() : display(XOpenDisplay(nullptr)) {}
    ~X11BoxDisplayTest() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    // Shows a box on another thread, finds it, lets check look at it and close it, and
    // says whether the box returned after that. check may ask whether the box is still up.
    using Check = std::function<void(vn::test::XWindow box, const vn::test::Screenshot& shot,
                                     const std::function<bool()>& stillUp)>;
    bool showAndClose(BoxIcon icon, const std::string& message, const Check& check) {
        auto shown = std::async(std::launch::async, [icon, message] {
            return platform::linux::showX11Box(icon, "Game Caption", message);
        });
        const auto stillUp = [&shown] {
            return shown.wait_for(300ms) == std::future_status::timeout;
        };
        const vn::test::XWindow box = vn::test::waitForBoxOf(display, ::getpid(), 20s);
        if (box == 0) {
            ADD_FAILURE() << "no box";
            return false;
        }
        EXPECT_EQ(vn::test::windowTitle(display, box), "Game Caption");
        check(box, vn::test::grabWindow(display, box), stillUp);
        if (shown.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "the box stayed";
            vn::test::requestClose(display, box); // let the thread go
            return false;
        }
        return shown.get();
    }

    // Pixels of the colour, counted.
    static int count(const vn::test::Screenshot& shot, int r, int g, int b) {
        int found = 0;
        for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
            found += shot.rgba[i] == r && shot.rgba[i + 1] == g && shot.rgba[i + 2] == b;
        }
        return found;
    }

    Display* display;
};

TEST_F(X11BoxDisplayTest, EnterEscapeAndTheCloseButtonCloseTheBox) {
    ASSERT_NE(display, nullptr);
    const std::string message = "Something went wrong.\nA second line says more.";
    EXPECT_TRUE(
        showAndClose(BoxIcon::Error, message, [this](auto box, const auto& shot, const auto&) {
            EXPECT_TRUE(vn::test::showsText(display, shot, "Something went wrong."));
            EXPECT_TRUE(vn::test::showsText(display, shot, "A second line says more."));
            EXPECT_GT(count(shot, 0xC6, 0x28, 0x28), 200) << "the error's red mark";
            vn::test::pressKey(display, box, XK_Return);
        }));
    EXPECT_TRUE(showAndClose(
        BoxIcon::Information, "Saved.", [this](auto box, const auto& shot, const auto&) {
            EXPECT_TRUE(vn::test::showsText(display, shot, "Saved."));
            EXPECT_GT(count(shot, 0x1E, 0x60, 0xC8), 200) << "the information's blue mark";
            EXPECT_EQ(count(shot, 0xC6, 0x28, 0x28), 0);
            vn::test::pressKey(display, box, XK_Escape);
        }));
    EXPECT_TRUE(showAndClose(BoxIcon::Error, message, [this](auto box, const auto&, const auto&) {
        vn::test::requestClose(display, box);
    }));
}

TEST_F(X11BoxDisplayTest, OnlyAClickOnOkClosesTheBox) {
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(showAndClose(BoxIcon::Error, "Click OK.",
                             [this](auto box, const auto& shot, const auto& stillUp) {
                                 // The button is the only area of its face colour; a click beside
                                 // it does nothing.
                                 int left = shot.width;
                                 int top = shot.height;
                                 for (int y = 0; y < shot.height; ++y) {
                                     for (int x = 0; x < shot.width; ++x) {
                                         if (shot.at(x, y) == vn::test::Pixel{0xDC, 0xDC, 0xDC}) {
                                             left = std::min(left, x);
                                             top = std::min(top, y);
                                         }
                                     }
                                 }
                                 ASSERT_LT(left, shot.width) << "no button";
                                 vn::test::click(display, box, 5, 5);
                                 vn::test::pressKey(display, box, XK_a);
                                 EXPECT_TRUE(stillUp()) << "the box closed too early";
                                 vn::test::click(display, box, left + 10, top + 10);
                             }));
}

// A close that the system requests by a signal, while the box waits or before it comes.
// Each in a process of its own (a request lasts for the rest of a process), which an alarm
// ends should the box stay.
using X11BoxDisplayTestDeathTest = X11BoxDisplayTest;

constexpr unsigned childLimit = 40;

TEST_F(X11BoxDisplayTestDeathTest, AWaitingBoxClosesAsIfOkWasPressed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::closeOnTerminationSignals();
            const bool shown = showAndClose(BoxIcon::Error, "Waiting for OK.",
                                            [](auto, const auto&, const auto& stillUp) {
                                                std::fprintf(stderr, "up: %d\n", stillUp());
                                                ::kill(::getpid(), SIGTERM);
                                            });
            std::fprintf(stderr, "returned: %d\n", shown);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "up: 1\nreturned: 1\n");
}

TEST_F(X11BoxDisplayTestDeathTest, NoBoxWaitsOnceTheCloseIsRequested) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::closeOnTerminationSignals();
            vn::test::sendToThisProcess(SIGINT);
            // The default presenter, not the tests' printer: the terminal still gets the
            // message.
            platform::linux::setBoxPresenter({});
            platform::linux::presentBox(BoxIcon::Error, "Game Caption", "Too late for a box.");
            std::fprintf(stderr, "box of this process: %d\n",
                         vn::test::waitForBoxOf(display, ::getpid(), 500ms) != 0);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "Game Caption: Too late for a box.\nbox of this process: 0\n");
}

} // namespace
