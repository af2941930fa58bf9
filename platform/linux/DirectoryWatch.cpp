// Directory watching on inotify.
#include "engine/core/DirectoryWatch.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>

namespace vn {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto settleTime = std::chrono::milliseconds(250);
// How often a call that waits for the scene lock tries it again.
constexpr auto lockRetry = std::chrono::milliseconds(2);

std::string errorText(int code) {
    return std::system_category().message(code);
}

enum class Wake { Notified, WokenUp, Failed };

// Waits until notifier (when not -1) has events or wakeUp was written, or until
// the deadline has passed (Notified then). No deadline waits for ever.
Wake waitFor(int notifier, int wakeUp, const Clock::time_point* deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline != nullptr) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            if (left.count() <= 0) {
                return Wake::Notified;
            }
            timeout = static_cast<int>(left.count());
        }
        pollfd descriptors[2] = {{wakeUp, POLLIN, 0}, {notifier, POLLIN, 0}};
        const int count = ::poll(descriptors, notifier < 0 ? 1 : 2, timeout);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            log<LogLevel::Warning>("Platform", "Directory watch stopped: {}.", errorText(errno));
            return Wake::Failed;
        }
        if (descriptors[0].revents != 0) {
            return Wake::WokenUp;
        }
        if (notifier >= 0 && descriptors[1].revents != 0) {
            if ((descriptors[1].revents & POLLIN) == 0) {
                log<LogLevel::Warning>("Platform", "Directory watch stopped.");
                return Wake::Failed;
            }
            return Wake::Notified;
        }
    }
}

// Reads every queued event. True when one of them is a write, or when the kernel
// dropped events (its queue overflowed), which may have been writes.
bool drainWrites(int notifier) {
    bool written = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t size = ::read(notifier, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR) {
            continue;
        }
        if (size <= 0) {
            return written; // EAGAIN: nothing more queued
        }
        for (ssize_t offset = 0; offset < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            written = written || (event->mask & (IN_MODIFY | IN_Q_OVERFLOW)) != 0;
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace

DirectoryWatch::DirectoryWatch(const std::string& path, std::function<void()> function_)
    : function(std::move(function_)), core(getCore()) {
    notifier = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // Only writes count; renames, deletions and attribute changes do not, and
    // sub-directories are not looked into (inotify never recurses).
    if (notifier < 0 || ::inotify_add_watch(notifier, path.c_str(), IN_MODIFY | IN_ONLYDIR) < 0) {
        log<LogLevel::Warning>("Platform", "Directory \"{}\" cannot be watched: {}.", path,
                               errorText(errno));
        if (notifier >= 0) {
            ::close(notifier);
            notifier = -1;
        }
        return;
    }
    wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeUp < 0) {
        log<LogLevel::Warning>("Platform", "Directory \"{}\" cannot be watched: {}.", path,
                               errorText(errno));
        return;
    }
    try {
        thread = std::thread(&DirectoryWatch::watch, this);
    } catch (const std::system_error& error) {
        log<LogLevel::Warning>("Platform", "Directory \"{}\" cannot be watched: {}.", path,
                               error.what());
    }
}

DirectoryWatch::~DirectoryWatch() {
    if (thread.joinable()) {
        const std::uint64_t one = 1;
        // Adding to an eventfd counter cannot fail short of overflowing it.
        [[maybe_unused]] const ssize_t written = ::write(wakeUp, &one, sizeof one);
        thread.join();
    }
    if (wakeUp >= 0) {
        ::close(wakeUp);
    }
    if (notifier >= 0) {
        ::close(notifier);
    }
}

void DirectoryWatch::watch() {
    for (;;) {
        if (waitFor(notifier, wakeUp, nullptr) != Wake::Notified) {
            return;
        }
        if (!drainWrites(notifier)) {
            continue;
        }
        // Let the burst end. Only the wake-up ends this sleep early, so that the
        // destructor never waits for it.
        const Clock::time_point deadline = Clock::now() + settleTime;
        if (waitFor(-1, wakeUp, &deadline) != Wake::Notified) {
            return;
        }
        // Writes during the sleep are covered by the call that follows them.
        drainWrites(notifier);
        if (function && !call()) {
            return;
        }
    }
}

bool DirectoryWatch::call() {
    if (core == nullptr) {
        function();
        return true;
    }
    // Tried rather than waited for: the code that destroys the watch may hold the
    // lock while it waits for this thread, and then the wake-up ends the wait here.
    for (;;) {
        if (const auto lock = core->getSceneLock(std::try_to_lock); lock.owns_lock()) {
            function();
            return true;
        }
        const Clock::time_point retry = Clock::now() + lockRetry;
        if (waitFor(-1, wakeUp, &retry) != Wake::Notified) {
            return false;
        }
    }
}

} // namespace vn
