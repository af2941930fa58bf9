#include "tests/support/FileFaults.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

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

FolderWithoutPermissions::~FolderWithoutPermissions() {
    if (capabilitiesDropped) {
        Capabilities capabilities;
        readCapabilities(capabilities);
        capabilities.data[0].effective = effective;
        writeCapabilities(capabilities);
    }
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

} // namespace vn::test
