// macOS has no directory watching: every watch is one whose directory cannot be watched,
// and its function is never called.
#include "engine/core/DirectoryWatch.h"

#include "engine/core/Log.h"

namespace vn {

DirectoryWatch::DirectoryWatch(const std::string& path, std::function<void()> /*function*/) {
    log<LogLevel::Warning>("Platform",
                           "Directory \"{}\" cannot be watched: this system has no directory "
                           "watching.",
                           path);
}

// No thread was started, so there is nothing to wake or wait for.
DirectoryWatch::~DirectoryWatch() = default;

} // namespace vn
