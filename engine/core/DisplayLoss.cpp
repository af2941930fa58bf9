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

std::atomic<bool> displayLost{false};
// The thread that takes the way out; another one that finds the loss meanwhile waits.
std::atomic<std::thread::id> leavingThread{};

} // namespace

void setDisplayLostAction(std::function<void()> action) {
    const std::lock_guard lock(actionMutex);
    displayLostAction = std::move(action);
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
    log<LogLevel::Warning>("Platform",
                           "The connection to the display \"{}\" is lost (its server ended, or "
                           "the session did): the game saves and ends without drawing again.",
                           display);
    std::function<void()> action;
    {
        const std::lock_guard lock(actionMutex);
        action = displayLostAction;
    }
    if (action) {
        action();
    } else {
        stopLogging();
    }
    std::_Exit(0);
}

} // namespace vn
