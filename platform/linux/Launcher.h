#pragma once

#include <string>
#include <vector>

namespace platform::linux {

// Starts program (looked up on PATH) with the arguments, each passed as one argv
// entry; no shell is involved, so an argument can never become a command. The program
// starts with an empty signal mask and the default actions of the signals the game
// catches. The child is reaped by a background thread once it exits. False when it
// could not be started.
bool launchDetached(const std::string& program, const std::vector<std::string>& arguments);

} // namespace platform::linux
