#pragma once

#include <string>

namespace platform::linux {

// The folder of the running program, from /proc/self/exe, without a trailing slash;
// empty when it cannot be read.
[[nodiscard]] std::string programFolder();

// Where the game's data files are: programFolder + "/Assets/" when that folder exists
// (a desktop launcher starts the program in the home folder), else "Assets/" below the
// working folder.
[[nodiscard]] std::string assetsFolder(const std::string& programFolder);

} // namespace platform::linux
