#pragma once

// A recording double of the Cocoa calls (platform/macos/Cocoa.h): the macOS layer's plain
// C++ files are linked against it, so that what they ask of Cocoa, in which order and with
// which values, can be read back. Main thread, but for the calls that Cocoa.h allows on
// any thread, which the macOS layer makes one at a time.

#include "platform/macos/Cocoa.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::macos::test {

struct CocoaDouble {
    // Every call, in order: its name, then its arguments; a window argument shows as
    // "window" when it is the window below, as "other window" otherwise; bit sets as hex.
    std::vector<std::string> calls;
    GLFWwindow* window = nullptr;

    // What the calls give.
    std::string resourcePath = "/Applications/Glimmerfall.app/Contents/Resources";
    std::string applicationSupportPath = "/Users/player/Library/Application Support";
    std::optional<ScreenFrames> screenFrames;
    std::optional<double> backingScale;
    std::string localeIdentifier = "en_US";
    vn::SystemVersion productVersion;
    std::string processorName;
    std::uint64_t physicalMemory = 0;
    void* cocoaWindow = nullptr;

    // The monitor the last screen call was asked about.
    GLFWmonitor* askedMonitor = nullptr;
    // What observeWindow was given.
    WindowObserver observer;
    // Runs while an alert is up (before showAlert returns).
    std::function<void()> whileAlertIsUp;
    // Runs inside each call that Cocoa.h allows on any thread (the paths, the locale, the
    // machine), on the calling thread.
    std::function<void()> whileAnyThreadCallRuns;
};

// The double that the Cocoa calls use.
[[nodiscard]] CocoaDouble& cocoa();

// Gives every test a fresh double.
class CocoaTest : public testing::Test {
protected:
    CocoaTest() { cocoa() = CocoaDouble{}; }
    ~CocoaTest() override { cocoa() = CocoaDouble{}; }
};

} // namespace platform::macos::test
