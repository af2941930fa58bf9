#pragma once

#include "engine/core/detail/SystemFacts.h"

#include <string>

namespace platform::linux {

// The full name of the distribution from the text of an os-release file:
// PRETTY_NAME, else NAME followed by VERSION, else "Linux". Values may be quoted
// with single or double quotes; inside double quotes a backslash escapes the next
// character.
[[nodiscard]] std::string parseOsRelease(const std::string& text);

// The kernel version from uname's release ("6.1.0-18-amd64": 6.1.0) and version
// ("#1 SMP PREEMPT_DYNAMIC ...": build 1, the kernel's build counter). Numbers
// that are missing or do not fit stay 0.
[[nodiscard]] vn::SystemVersion parseKernelVersion(const std::string& release,
                                                   const std::string& version);

// parseOsRelease of /etc/os-release, or of /usr/lib/os-release when that is
// missing; "Linux" when neither can be read.
[[nodiscard]] std::string readSystemName();
// parseKernelVersion of this machine's uname; all 0 when uname fails.
[[nodiscard]] vn::SystemVersion readSystemVersion();

} // namespace platform::linux
