#include "engine/core/DisplayLoss.h"

#include "engine/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace vn {

namespace {

std::mutex actionMutex;
std::function<void()> displayLostAction;
int displayLostStatus = 0;

std::atomic<bool> displayLost{false};
// The thread that takes the way out; another one that finds the loss meanwhile waits.
std::atomic<std::thread::id> leavingThread{};

} // namespace

void setDisplayLostAction(std::function<void()> action, int status) {
    const std::lock_guard lock(actionMutex);
    displayLostAction = std::move(action);
    displayLostStatus = status;
}

bool isDisplayLost() {
    return displayLost.load();
}

void leaveWithoutDisplay(const std::string& display) {
    std::thread::id none;
    if (!leavingThread.compare_exchange_strong(none, std::this_thread::get_id())) {
        if (none == std::this_thread::get_id()) {
            // The action called on the display again: it cannot go on, and this thread
            // must not wait for itself.
            std::_Exit(1);
        }
        // The first thread ends the process.
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(1));
        }
    }
    displayLost = true;
    std::function<void()> action;
    int status = 0;
    {
        const std::lock_guard lock(actionMutex);
        action = displayLostAction;
        status = displayLostStatus;
    }
    log<LogLevel::Warning>("Platform",
                           "The connection to the display \"{}\" is lost (its server ended, or "
                           "the session did): the game {}ends without drawing again.",
                           display, action ? "saves and " : "");
    if (action) {
        action();
    } else {
        stopLogging();
    }
    std::_Exit(status);
}

} // namespace vn
