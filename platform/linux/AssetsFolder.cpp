#include "platform/linux/AssetsFolder.h"

#include <filesystem>
#include <system_error>

namespace platform::linux {

std::string programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

std::string assetsFolder(const std::string& programFolder) {
    if (!programFolder.empty()) {
        const std::string beside = programFolder + "/Assets";
        std::error_code error;
        if (std::filesystem::is_directory(beside, error)) {
            return beside + "/";
        }
    }
    return "Assets/";
}

} // namespace platform::linux
