#include "tests/support/TemporaryFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vn::test {

namespace {

// The folders this process made and still has. A death test's child that runs its test
// afresh (the thread-safe style) makes its own folders and ends with exit(), which runs no
// destructor: they are removed when it exits. A forked child shares the parent's folders,
// which stay the parent's to remove, hence the process id.
struct LiveFolders {
    std::mutex mutex;
    std::vector<std::string> roots;
    pid_t owner = ::getpid();
};

LiveFolders& liveFolders() {
    static LiveFolders* const folders = [] {
        auto* made = new LiveFolders; // outlives every static that might still hold a folder
        std::atexit([] {
            LiveFolders& live = liveFolders();
            const std::lock_guard lock(live.mutex);
            if (live.owner != ::getpid()) {
                return;
            }
            for (const std::string& root : live.roots) {
                std::error_code ignored;
                std::filesystem::remove_all(root, ignored);
            }
            live.roots.clear();
        });
        return made;
    }();
    return *folders;
}

} // namespace

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vn-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    root = pattern;
    LiveFolders& live = liveFolders();
    const std::lock_guard lock(live.mutex);
    live.roots.push_back(root);
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    LiveFolders& live = liveFolders();
    const std::lock_guard lock(live.mutex);
    std::erase(live.roots, root);
}

void TemporaryFolder::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TemporaryFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

EnvironmentOverride::EnvironmentOverride(std::string variable, const char* value)
    : name(std::move(variable)) {
    if (const char* old = std::getenv(name.c_str()); old != nullptr) {
        hadValue = true;
        oldValue = old;
    }
    if (value != nullptr) {
        ::setenv(name.c_str(), value, 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

EnvironmentOverride::~EnvironmentOverride() {
    if (hadValue) {
        ::setenv(name.c_str(), oldValue.c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

} // namespace vn::test
