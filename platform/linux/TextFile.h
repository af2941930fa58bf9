#pragma once

#include <optional>
#include <string>

namespace platform::linux {

// The whole contents of a file, read until its end (files under /proc and /sys
// report a size of 0, so the size is never trusted). Empty when the file cannot
// be opened or read.
[[nodiscard]] std::optional<std::string> readTextFile(const std::string& path);

// text without leading and trailing blanks (spaces, tabs, line ends).
[[nodiscard]] std::string trim(const std::string& text);

} // namespace platform::linux
