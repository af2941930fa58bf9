#pragma once

#include <mutex>

namespace platform::macos {

// Held around every Cocoa call that Cocoa.h allows on any thread (the paths, the locale,
// the machine's facts), so that no two of them run at once: some of the Foundation
// classes behind them (NSBundle, NSProcessInfo, the home folder's functions) may be used
// from any thread, but from one thread at a time. Cocoa.mm takes no lock of its own.
[[nodiscard]] inline std::unique_lock<std::mutex> lockFoundation() {
    static std::mutex mutex;
    return std::unique_lock(mutex);
}

} // namespace platform::macos
