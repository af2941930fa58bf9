#include "game/shell/SaveFailure.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"

#include <fmt/format.h>

#include <atomic>

namespace {

std::atomic<bool> reported{false};

// The folder part of path.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

void reportSaveFailure(const std::string& category, const std::string& path,
                       const std::string& reason) {
    vn::log<vn::LogLevel::Warning>(category, "\"{}\" was not saved ({}).", path, reason);
    // Every save after the first fails the same way: one box is enough.
    if (reported.exchange(true)) {
        return;
    }
    vn::showError(category,
                  fmt::format("Your settings and progress cannot be saved: the folder \"{}\" "
                              "cannot be written ({}).\nThe game goes on, but what changes "
                              "from now on is lost when it ends.",
                              folderOf(path), reason),
                  false, nullptr);
}

namespace detail {

void resetSaveFailureReport() {
    reported = false;
}

} // namespace detail
