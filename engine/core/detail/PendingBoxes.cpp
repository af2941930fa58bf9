// Boxes raised off the main thread, waiting for it.
#include "engine/core/Log.h"
#include "engine/core/detail/MainThread.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace vn::detail {

namespace {

std::mutex pendingMutex;
std::vector<std::function<void()>> pendingBoxes;

// How long a thread that raised a fatal error waits for the main thread to end the
// process before it ends it itself.
constexpr auto fatalHandOver = std::chrono::seconds(10);

} // namespace

void raiseBox(std::function<void()> show, bool fatal) {
    if (onMainThread()) {
        show();
        return;
    }
    {
        const std::lock_guard lock(pendingMutex);
        pendingBoxes.push_back(std::move(show));
    }
    if (!fatal) {
        return;
    }
    std::this_thread::sleep_for(fatalHandOver);
    log<LogLevel::Error>("Platform", "The main thread did not take the fatal error; ending.");
    std::_Exit(255);
}

void presentPendingBoxes() {
    std::vector<std::function<void()>> boxes;
    {
        const std::lock_guard lock(pendingMutex);
        boxes.swap(pendingBoxes);
    }
    for (const std::function<void()>& show : boxes) {
        show();
    }
}

} // namespace vn::detail
