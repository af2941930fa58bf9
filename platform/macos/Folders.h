#pragma once

#include <string>

namespace platform::macos {

// base + folder + file, after creating base + folder with any missing parents (a failure
// is not reported: the caller's file operation fails later). The check and the creation
// happen at every call. folder and file begin with a slash:
// writablePath(applicationSupport, "/Glimmerfall", "/Stats"). Any thread.
[[nodiscard]] std::string writablePath(const std::string& base, const std::string& folder,
                                       const std::string& file);

} // namespace platform::macos
