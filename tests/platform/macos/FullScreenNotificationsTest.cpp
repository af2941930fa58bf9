// The window's notifications on their way through the macOS layer (FullScreen.cpp): from
// the observer that Cocoa.mm calls, through the engine's callbacks, to the events of the
// core whose window they were observed on.
#include "platform/macos/FullScreen.h"

#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/detail/NativeWindow.h"
#include "platform/macos/CocoaFlags.h"
#include "tests/platform/macos/CocoaDouble.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WindowingSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::macos::test::cocoa;
using Strings = std::vector<std::string>;

testing::Environment* const session = testing::AddGlobalTestEnvironment(
    new vn::test::WindowingSession("FullScreenNotificationsTest"));

// A core on a hidden window without native full-screen handling of its own, so that the
// events reach the test's listeners whatever they carry. The core writes its system report
// below the double's Application Support folder: a temporary one.
class FullScreenNotificationsTest : public platform::macos::test::CocoaTest {
protected:
    FullScreenNotificationsTest() {
        cocoa().applicationSupportPath = applicationSupport.path();
        vn::detail::replaceNativeWindow([] { return nullptr; });
        core.initializeWindow("FullScreenNotificationsTest", false, 0, {320, 200}, false);
        core.initialize("/FullScreenNotificationsTest", 1.6f, 1.7777778f, false, false, false,
                        -1.0f, 1.0f, 10.0f, 10000.0f);
        vn::EventDispatcher& events = *core.getEventDispatcher();
        events.fullScreenEntered.attach(this, [this] { return record("entered"); });
        events.fullScreenExited.attach(this, [this] { return record("exited"); });
        events.occlusionChanged.attach(
            this, [this](bool occluded) { return record(occluded ? "covered" : "visible"); });
    }
    ~FullScreenNotificationsTest() override { vn::detail::replaceNativeWindow(nullptr); }

    bool record(const std::string& entry) {
        log.push_back(entry);
        return true;
    }

    const vn::test::TemporaryFolder applicationSupport;
    vn::Core core;
    Strings log;
};

TEST_F(FullScreenNotificationsTest, ObservedNotificationsReachTheCoreOfTheirWindow) {
    GLFWwindow* const window = core.getWindow();
    ASSERT_NE(window, nullptr);
    cocoa().window = window;
    cocoa().calls.clear();
    platform::macos::connectFullScreenNotifications(window);
    ASSERT_EQ(cocoa().calls, Strings{"observeWindow window"});
    const platform::macos::WindowObserver observer = cocoa().observer;
    ASSERT_NE(observer.enteredFullScreen, nullptr);
    ASSERT_NE(observer.exitedFullScreen, nullptr);
    ASSERT_NE(observer.occlusionChanged, nullptr);

    observer.enteredFullScreen(window);
    observer.exitedFullScreen(window);
    EXPECT_EQ(log, (Strings{"entered", "exited"}));

    // The NSWindow's occlusionState as AppKit reports it: covered is the visible bit
    // missing, whatever else is set.
    struct Case {
        unsigned long occlusionState;
        const char* event;
    };
    const Case cases[] = {
        {0x0, "covered"},
        {platform::macos::occlusionVisible, "visible"},
        {platform::macos::occlusionVisible | 0x1000, "visible"},
        {0x1, "covered"},
        {~platform::macos::occlusionVisible, "covered"},
    };
    for (const Case& c : cases) {
        log.clear();
        observer.occlusionChanged(window, c.occlusionState);
        EXPECT_EQ(log, Strings{c.event}) << std::hex << c.occlusionState;
    }
}

} // namespace
