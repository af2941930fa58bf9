#pragma once

#include <string>
#include <system_error>

namespace platform::posix {

// The system's words for an errno value, as the log and the boxes quote them ("Permission
// denied").
inline std::string systemReason(int code) {
    return std::error_code(code, std::generic_category()).message();
}

// Puts systemReason(code) into error, when it is given.
inline void giveReason(std::string* error, int code) {
    if (error != nullptr) {
        *error = systemReason(code);
    }
}

} // namespace platform::posix
