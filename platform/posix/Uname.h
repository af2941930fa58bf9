#pragma once

#include "engine/core/detail/SystemFacts.h"

#include <string>

namespace platform::posix {

// The kernel version from uname's release and version fields. Linux: "6.1.0-18-amd64"
// and "#1 SMP PREEMPT_DYNAMIC ..." give 6.1.0, build 1 (the kernel's build counter);
// macOS: "23.4.0" and "Darwin Kernel Version 23.4.0: ..." give 23.4.0, build 0. Numbers
// that are missing or do not fit stay 0.
[[nodiscard]] vn::SystemVersion parseKernelVersion(const std::string& release,
                                                   const std::string& version);

// parseKernelVersion of this machine's uname; all 0 when uname fails. Any thread.
[[nodiscard]] vn::SystemVersion readKernelVersion();

} // namespace platform::posix
