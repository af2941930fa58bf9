#pragma once

#include <string>
#include <vector>

namespace platform::linux {

// Starts program (looked up on PATH) with the arguments, each passed as one argv
// entry; no shell is involved, so an argument can never become a command. The
// child is reaped by a background thread once it exits. False when it could not
// be started.
bool launchDetached(const std::string& program, const std::vector<std::string>& arguments);

} // namespace platform::linux
