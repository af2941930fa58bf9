/*
 * Drives vn::detail::FullScreenPresentation through scripted steps and compares the calls it makes
 * on the native window, plus the flags read in between, with what each case expects. A fake native
 * window writes every call to a shared log and checks that each one targets the test's window. The
 * fixture points the engine clock at its own now, so steps can move time, and removes the clock in
 * its destructor. Notifications reach the presentation only as events on an EventDispatcher it
 * started on. A test listener attached after it shows whether the presentation's exit listener let
 * the event pass.
 */
#include "engine/core/detail/FullScreenPresentation.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/detail/Clock.h"
#include "engine/core/detail/NativeWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every native call to a shared log, with the window it was given checked.
class FakeNativeWindow : public vn::detail::NativeWindow {
public:
    // The log is held by reference, so calls made while the presentation is being built already go
    // into the test's log.
    FakeNativeWindow(std::vector<std::string>& log, GLFWwindow* window)
        : log(log), window(window) {}

    void connectNotifications(GLFWwindow* target) override { note("connect", target); }
    void initializeNativeWindow(GLFWwindow* target, bool fullScreen) override {
        note(fullScreen ? "setup full" : "setup windowed", target);
    }
    void applyFullScreenPresentation(GLFWwindow* target) override { note("apply", target); }
    // This call takes no window, so it is logged without the window check.
    void hideDockAndMenuBar() override { log.push_back("hide"); }
    void toggleFullScreen(GLFWwindow* target) override { note("toggle", target); }

private:
    void note(const std::string& call, GLFWwindow* target) {
        EXPECT_EQ(target, window) << call;
        log.push_back(call);
    }

    std::vector<std::string>& log;
    GLFWwindow* window;
};

// One step of a script: "t=<seconds>" sets the engine clock (binary fractions, so that
// a difference of exactly one second is exact); "frame" is the start of a
// frame; "entered", "exited", "covered" and "visible" are the window's notifications,
// dispatched as the events they become. "active?" and "applied?" write the flag.
struct Case {
    const char* name;
    bool fullScreen;
    std::vector<std::string> script;
    // The native calls, the flags asked for, and "passed on" when a listener after
    // the presentation's exit listener was reached (it returned true).
    std::vector<std::string> expected;
};

class FullScreenPresentationTest : public testing::TestWithParam<Case> {
protected:
    FullScreenPresentationTest() {
        // The lambda reads now at each call, so a "t=" step takes effect for every later clock
        // read.
        vn::detail::setClock([this] { return now; });
    }
    ~FullScreenPresentationTest() override { vn::detail::setClock(nullptr); }

    // Script times are offsets from this start, so "t=3" sets the clock to 103.
    double now = 100.0;
    int windowStandIn = 0;
    GLFWwindow* window = reinterpret_cast<GLFWwindow*>(&windowStandIn);
};

TEST_P(FullScreenPresentationTest, Script) {
    const Case& c = GetParam();
    std::vector<std::string> log;
    FakeNativeWindow native(log, window);
    vn::EventDispatcher events;
    int owner = 0;
    // Every expected log begins with "setup full" or "setup windowed", written before any script
    // step runs.
    vn::detail::FullScreenPresentation presentation(native, window, c.fullScreen);
    // The presentation's listeners are attached before the test's fullScreenExited listener. So
    // "passed on" is logged only when the presentation's own listener returned true.
    presentation.start(events, &owner);
    events.fullScreenExited.attach(this, [&log] {
        log.push_back("passed on");
        return true;
    });

    for (const std::string& step : c.script) {
        // rfind with position 0 is a starts-with test.
        if (step.rfind("t=", 0) == 0) {
            now = 100.0 + std::stod(step.substr(2));
        } else if (step == "frame") {
            presentation.beginFrame();
        } else if (step == "entered") {
            events.fullScreenEntered.dispatch();
        } else if (step == "exited") {
            events.fullScreenExited.dispatch();
        } else if (step == "covered" || step == "visible") {
            events.occlusionChanged.dispatch(step == "covered");
        } else if (step == "active?") {
            log.push_back(presentation.isActive() ? "active" : "not active");
        } else if (step == "applied?") {
            log.push_back(presentation.isApplied() ? "applied" : "not applied");
        } else {
            FAIL() << "unknown step " << step;
        }
    }
    EXPECT_EQ(log, c.expected);

    // The listeners go with their owner.
    events.detachAll(&owner);
    // The test's own "passed on" listener is owned by the fixture, so it is detached separately.
    events.detachAll(this);
    EXPECT_EQ(events.fullScreenEntered.getListenerCount(), 0u);
    EXPECT_EQ(events.occlusionChanged.getListenerCount(), 0u);
}

const Case cases[] = {
    {"RequestedThenWaitingThenApplied",
     true,
     {"active?", "t=0.5", "frame", "active?", "applied?", "entered", "applied?", "active?", "frame",
      "active?", "t=9", "frame"},
     {"setup full", "toggle", "active", "not active", "not applied", "apply", "applied",
      "not active", "active"}},
    {"RequestRepeatedOnlyAfterMoreThanOneSecond",
     true,
     {"t=1", "frame", "t=1.25", "frame", "t=2.25", "frame", "t=2.375", "frame", "entered",
      "t=10", "frame"},
     {"setup full", "toggle", "toggle", "toggle", "apply"}},
    {"SecondEnteredAppliesOnce",
     true,
     {"entered", "frame", "entered", "t=5", "frame", "entered"},
     {"setup full", "toggle", "apply"}},
    {"ExitedInWindowedModeDoesNothing",
     false,
     {"exited", "t=5", "frame", "covered", "entered", "frame", "active?", "exited"},
     {"setup windowed", "apply", "not active"}},
    {"ExitedBeforeEnteringDoesNothing",
     true,
     {"t=0.5", "exited", "applied?"},
     {"setup full", "toggle", "not applied"}},
    {"ExitedWhileAppliedSetsUpAgainAndWaitsASecond",
     true,
     {"t=0.2", "entered", "frame", "t=3", "exited", "applied?", "frame", "active?", "t=4",
      "frame", "t=4.01", "frame", "entered", "frame", "active?"},
     {"setup full", "toggle", "apply", "setup full", "passed on", "not applied", "not active",
      "toggle", "apply", "active"}},
    {"OcclusionHidesTheDockOnlyWhileActive",
     true,
     {"covered", "frame", "covered", "entered", "visible", "frame", "covered", "visible", "t=3",
      "exited", "covered", "frame", "visible"},
     {"setup full", "toggle", "hide", "apply", "hide", "hide", "setup full", "passed on", "hide"}},
    {"OcclusionInWindowedModeDoesNothing",
     false,
     {"frame", "covered", "visible"},
     {"setup windowed"}},
};

// Each case's name becomes its test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Sequences, FullScreenPresentationTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
