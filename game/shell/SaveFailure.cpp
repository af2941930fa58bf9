#include "game/shell/SaveFailure.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"

#include <fmt/format.h>

#include <atomic>

namespace {

std::atomic<bool> reported{false};
std::atomic<bool> ending{false};

} // namespace

void reportSaveFailure(const std::string& category, const std::string& path,
                       const std::string& reason) {
    vn::log<vn::LogLevel::Warning>(category, "\"{}\" was not saved ({}).", path, reason);
    // Every save after the first fails the same way: one box is enough.
    if (reported.exchange(true)) {
        return;
    }
    const char* const consequence =
        ending ? "What changed since the last save is lost."
               : "The game goes on, but what changes from now on is lost when it ends.";
    vn::showError(category,
                  fmt::format("Your settings and progress cannot be saved: \"{}\" cannot be "
                              "written ({}).\n{}",
                              path, reason, consequence),
                  false, nullptr);
}

void noteGameEnding() {
    ending = true;
}

namespace detail {

void resetSaveFailureReport() {
    reported = false;
    ending = false;
}

} // namespace detail
