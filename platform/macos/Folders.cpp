#include "platform/macos/Folders.h"

#include <filesystem>
#include <system_error>

namespace platform::macos {

std::string writablePath(const std::string& base, const std::string& folder,
                         const std::string& file) {
    const std::string directory = base + folder;
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
    return directory + file;
}

} // namespace platform::macos
