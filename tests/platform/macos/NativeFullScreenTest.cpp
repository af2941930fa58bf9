// The native full-screen calls of macOS as the core gets them (platformNativeWindow), down
// to the Cocoa calls and the AppKit bits they pass.
#include "platform/macos/FullScreen.h"

#include "engine/core/detail/Callbacks.h"
#include "engine/core/detail/NativeWindow.h"
#include "tests/platform/macos/CocoaDouble.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::macos::test::cocoa;
using Strings = std::vector<std::string>;

// Stands for the game's window; never dereferenced.
GLFWwindow* const gameWindow = reinterpret_cast<GLFWwindow*>(0x1000);

class NativeFullScreenTest : public platform::macos::test::CocoaTest {
protected:
    NativeFullScreenTest() : native(vn::detail::platformNativeWindow()) {
        cocoa().window = gameWindow;
    }

    std::unique_ptr<vn::detail::NativeWindow> native;
};

TEST_F(NativeFullScreenTest, EachStepAsksCocoaForItsBitsInOrder) {
    ASSERT_NE(native, nullptr) << "macOS has native full screen";
    struct Case {
        const char* step;
        std::function<void(vn::detail::NativeWindow&)> call;
        Strings expected;
    };
    const Case cases[] = {
        {"full-screen window",
         [](auto& window) { window.initializeNativeWindow(gameWindow, true); },
         // Managed, in the window cycle, full-screen primary, no tiling; full-size
         // content view; the application never hidden, no cursor location assistance.
         {"setUpWindow window", "setCollectionBehavior window 0x10A4",
          "addToStyleMask window 0x8000", "setPresentationOptions 0x1100"}},
        {"windowed window",
         [](auto& window) { window.initializeNativeWindow(gameWindow, false); },
         // No full-screen primary bit: the system offers no full screen.
         {"setUpWindow window", "setCollectionBehavior window 0x24",
          "setPresentationOptions 0x1100"}},
        {"presentation",
         [](auto& window) { window.applyFullScreenPresentation(gameWindow); },
         // The full-screen primary bit dropped; dock and menu bar hidden.
         {"setCollectionBehavior window 0x1024", "makeKeyAndOrderFront window",
          "setPresentationOptions 0x110A", "setMenuBarVisible NO"}},
        {"dock and menu bar", [](auto& window) { window.hideDockAndMenuBar(); },
         {"setPresentationOptions 0x110A", "setMenuBarVisible NO"}},
        {"toggle", [](auto& window) { window.toggleFullScreen(gameWindow); },
         {"toggleWindowFullScreen window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        cocoa().calls.clear();
        c.call(*native);
        EXPECT_EQ(cocoa().calls, c.expected);
    }
}

TEST_F(NativeFullScreenTest, NotificationsReachTheEngineCallbacks) {
    native->connectNotifications(gameWindow);
    EXPECT_EQ(cocoa().calls, Strings{"observeWindow window"});
    EXPECT_EQ(cocoa().observer.enteredFullScreen, &vn::callbacks::fullScreenEntered);
    EXPECT_EQ(cocoa().observer.exitedFullScreen, &vn::callbacks::fullScreenExited);
    // It hands vn::callbacks::occlusion whether the window is covered (isOccluded).
    EXPECT_NE(cocoa().observer.occlusionChanged, nullptr);
}

TEST(NativeFullScreenOcclusionTest, CoveredWhenTheVisibleBitIsMissing) {
    struct Case {
        unsigned long state;
        bool occluded;
    };
    const Case cases[] = {
        {0x0, true},  // nothing of the window on screen
        {0x2, false}, // NSWindowOcclusionStateVisible
        {0x3, false}, // other bits beside it do not matter
        {0x1, true},
        {~0x2ul, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::macos::isOccluded(c.state), c.occluded) << std::hex << c.state;
    }
}

} // namespace
