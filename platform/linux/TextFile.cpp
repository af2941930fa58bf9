#include "platform/linux/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform::linux {

std::optional<std::string> readTextFile(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t size = ::read(file, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR) {
            continue;
        }
        if (size < 0) {
            // A directory opens but cannot be read.
            ::close(file);
            return std::nullopt;
        }
        if (size == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(size));
    }
    ::close(file);
    return text;
}

std::string trim(const std::string& text) {
    constexpr const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace platform::linux
