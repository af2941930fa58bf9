#include "platform/linux/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform::linux {

namespace {

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string passwordDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 ||
        result == nullptr || !isAbsolute(result->pw_dir)) {
        return {};
    }
    return result->pw_dir;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string dataHome(const Environment& environment) {
    if (const char* xdg = environment("XDG_DATA_HOME"); isAbsolute(xdg)) {
        return withoutTrailingSlashes(xdg);
    }
    std::string home;
    if (const char* variable = environment("HOME"); isAbsolute(variable)) {
        home = variable;
    } else {
        home = passwordDatabaseHome();
    }
    if (home.empty()) {
        return {};
    }
    home = withoutTrailingSlashes(home);
    return (home == "/" ? "" : home) + "/.local/share";
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Create each prefix ending before a slash, then the whole path.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        return false;
    }
    return isDirectory(path);
}

} // namespace platform::linux
