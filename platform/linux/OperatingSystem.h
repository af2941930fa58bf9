#pragma once

#include <string>

namespace platform::linux {

// The full name of the distribution from the text of an os-release file:
// PRETTY_NAME, else NAME followed by VERSION, else "Linux". Values may be quoted
// with single or double quotes; inside double quotes a backslash escapes the next
// character.
[[nodiscard]] std::string parseOsRelease(const std::string& text);

// parseOsRelease of /etc/os-release, or of /usr/lib/os-release when that is
// missing; "Linux" when neither can be read.
[[nodiscard]] std::string readSystemName();

} // namespace platform::linux
