#include "tests/support/FileFaults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace vn::test {

namespace {

constexpr std::uint32_t overridingPermissions =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0}; // 0: this thread
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool readCapabilities(Capabilities& capabilities) {
    return ::syscall(SYS_capget, &capabilities.header, capabilities.data) == 0;
}

bool writeCapabilities(Capabilities& capabilities) {
    return ::syscall(SYS_capset, &capabilities.header, capabilities.data) == 0;
}

} // namespace

PermissionBitsHold::PermissionBitsHold() {
    Capabilities capabilities;
    if (readCapabilities(capabilities) &&
        (capabilities.data[0].effective & overridingPermissions)) {
        effective = capabilities.data[0].effective;
        capabilities.data[0].effective &= ~overridingPermissions;
        capabilitiesDropped = writeCapabilities(capabilities);
        if (!capabilitiesDropped) {
            ADD_FAILURE() << "cannot drop the capabilities that pass over permission bits";
        }
    }
}

PermissionBitsHold::~PermissionBitsHold() {
    if (capabilitiesDropped) {
        Capabilities capabilities;
        readCapabilities(capabilities);
        capabilities.data[0].effective = effective;
        writeCapabilities(capabilities);
    }
}

FolderWithoutPermissions::FolderWithoutPermissions(std::string folderPath, mode_t taken)
    : folder(std::move(folderPath)) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        ADD_FAILURE() << "no folder " << folder;
        return;
    }
    mode = info.st_mode & 07777;
    if (::chmod(folder.c_str(), mode & ~taken) != 0) {
        ADD_FAILURE() << "cannot take the permission bits of " << folder;
    }
}

FolderWithoutPermissions::~FolderWithoutPermissions() {
    if (mode != 0) {
        ::chmod(folder.c_str(), mode);
    }
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous);
    const rlimit limit{bytes, previous.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        ADD_FAILURE() << "cannot limit the size of files";
    }
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
}

UnreadableFile::UnreadableFile(const std::string& path) {
    if (::chmod(path.c_str(), 0) != 0) {
        ADD_FAILURE() << "cannot take the permission bits of " << path << ": "
                      << std::strerror(errno);
        return;
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor >= 0) {
        ::close(descriptor);
        ADD_FAILURE() << "this thread can still read " << path
                      << " without its permission bits: the test cannot show a file the "
                         "player may not read";
    } else if (errno != EACCES) {
        ADD_FAILURE() << "opening " << path << " fails with " << std::strerror(errno)
                      << ", not for want of permission";
    }
}

UnopenableFile::UnopenableFile(const std::string& path, const OpenFailure& failure) {
    if (failure.loop) {
        const std::filesystem::path name(path);
        std::filesystem::remove(name);
        std::filesystem::create_symlink(name.filename(), name);
    } else {
        unreadable.emplace(path);
    }
}

std::string startProgramsHeldToPermissionBits() {
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        if (::prctl(PR_CAPBSET_READ, capability) == 1 &&
            ::prctl(PR_CAPBSET_DROP, capability) != 0) {
            return std::string("cannot drop a capability from the bounding set: ") +
                   std::strerror(errno);
        }
    }
    Capabilities capabilities;
    if (!readCapabilities(capabilities)) {
        return std::string("cannot read the capabilities: ") + std::strerror(errno);
    }
    capabilities.data[0].inheritable &= ~overridingPermissions;
    if (!writeCapabilities(capabilities)) {
        return std::string("cannot drop the inheritable capabilities: ") + std::strerror(errno);
    }
    // Without ambient capabilities in the kernel there are none to clear.
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) {
        return std::string("cannot clear the ambient capabilities: ") + std::strerror(errno);
    }
    return {};
}

bool passesOverPermissionBits(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapPrm:", 0) == 0 || line.rfind("CapEff:", 0) == 0) {
            const std::uint64_t held = std::stoull(line.substr(7), nullptr, 16);
            if ((held & overridingPermissions) != 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace vn::test
