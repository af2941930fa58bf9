// The Cocoa calls of Cocoa.h, recorded into the double instead of made.
#include "tests/platform/macos/CocoaDouble.h"

#include <fmt/format.h>

namespace platform::macos::test {

CocoaDouble& cocoa() {
    static CocoaDouble instance;
    return instance;
}

namespace {

std::string nameOf(GLFWwindow* window) {
    return window == cocoa().window ? "window" : "other window";
}

void record(std::string call) {
    cocoa().calls.push_back(std::move(call));
}

// For the calls that any thread may make.
void recordAnyThread(std::string call) {
    record(std::move(call));
    if (cocoa().whileAnyThreadCallRuns) {
        cocoa().whileAnyThreadCallRuns();
    }
}

} // namespace

} // namespace platform::macos::test

namespace platform::macos {

using test::cocoa;
using test::nameOf;
using test::record;
using test::recordAnyThread;

std::string getResourcePath() {
    recordAnyThread("getResourcePath");
    return cocoa().resourcePath;
}

std::string getApplicationSupportPath() {
    recordAnyThread("getApplicationSupportPath");
    return cocoa().applicationSupportPath;
}

std::optional<ScreenFrames> getScreenFrames(GLFWmonitor* monitor) {
    record("getScreenFrames");
    cocoa().askedMonitor = monitor;
    return cocoa().screenFrames;
}

std::optional<double> getBackingScale(GLFWmonitor* monitor) {
    record("getBackingScale");
    cocoa().askedMonitor = monitor;
    return cocoa().backingScale;
}

void showAlert(BoxIcon icon, const std::string& caption, const std::string& message) {
    record(fmt::format("showAlert {} \"{}\" \"{}\"",
                       icon == BoxIcon::Error ? "critical" : "informational", caption, message));
    if (cocoa().whileAlertIsUp) {
        cocoa().whileAlertIsUp();
    }
}

void openInWorkspace(const std::string& url) {
    record("openInWorkspace " + url);
}

std::string getLocaleIdentifier() {
    recordAnyThread("getLocaleIdentifier");
    return cocoa().localeIdentifier;
}

vn::SystemVersion getProductVersion() {
    recordAnyThread("getProductVersion");
    return cocoa().productVersion;
}

std::string getProcessorName() {
    recordAnyThread("getProcessorName");
    return cocoa().processorName;
}

std::uint64_t getPhysicalMemory() {
    recordAnyThread("getPhysicalMemory");
    return cocoa().physicalMemory;
}

void* getCocoaWindow(GLFWwindow* window) {
    record("getCocoaWindow " + nameOf(window));
    return cocoa().cocoaWindow;
}

void setUpWindow(GLFWwindow* window) {
    record("setUpWindow " + nameOf(window));
}

void setCollectionBehavior(GLFWwindow* window, unsigned long behaviour) {
    record(fmt::format("setCollectionBehavior {} 0x{:X}", nameOf(window), behaviour));
}

void addToStyleMask(GLFWwindow* window, unsigned long bits) {
    record(fmt::format("addToStyleMask {} 0x{:X}", nameOf(window), bits));
}

void makeKeyAndOrderFront(GLFWwindow* window) {
    record("makeKeyAndOrderFront " + nameOf(window));
}

void toggleWindowFullScreen(GLFWwindow* window) {
    record("toggleWindowFullScreen " + nameOf(window));
}

void setPresentationOptions(unsigned long options) {
    record(fmt::format("setPresentationOptions 0x{:X}", options));
}

void setMenuBarVisible(bool visible) {
    record(std::string("setMenuBarVisible ") + (visible ? "YES" : "NO"));
}

void observeWindow(GLFWwindow* window, const WindowObserver& observer) {
    record("observeWindow " + nameOf(window));
    cocoa().observer = observer;
}

} // namespace platform::macos
