#pragma once

#include <functional>
#include <string>

namespace platform::linux {

// Looks up an environment variable; null when unset.
using Environment = std::function<const char*(const char* name)>;

// The user's data folder without a trailing slash: $XDG_DATA_HOME when set and
// absolute, else $HOME/.local/share (HOME absolute), else the home directory of
// the password database + "/.local/share". Empty when none of these is known.
[[nodiscard]] std::string dataHome(const Environment& environment);

// Creates path and every missing parent (mode 0755). True when path is a
// directory afterwards.
bool makeDirectories(const std::string& path);

} // namespace platform::linux
