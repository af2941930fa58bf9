#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <utility>

namespace vn::test {

// While it lives, folder lacks the permission bits `taken` for the calling thread: the
// folder loses them, and a thread that runs as root (which the permission bits would not
// stop) drops from its effective capabilities those that pass over them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), the way a player's program runs.
// Both are put back when it goes. Other threads keep their rights.
class FolderWithoutPermissions {
public:
    FolderWithoutPermissions(std::string folder, mode_t taken);
    ~FolderWithoutPermissions();
    FolderWithoutPermissions(const FolderWithoutPermissions&) = delete;
    FolderWithoutPermissions& operator=(const FolderWithoutPermissions&) = delete;

private:
    std::string folder;
    mode_t mode = 0;
    bool capabilitiesDropped = false;
    std::uint32_t effective = 0; // the thread's first 32 effective capabilities before
};

// A folder that cannot be written, as when it or its file system is read-only.
class ReadOnlyFolder : public FolderWithoutPermissions {
public:
    explicit ReadOnlyFolder(std::string folder)
        : FolderWithoutPermissions(std::move(folder), 0222) {}
};

// A folder that cannot be listed or opened, though its files can (it keeps its search
// bits), as one whose permissions went wrong.
class UnreadableFolder : public FolderWithoutPermissions {
public:
    explicit UnreadableFolder(std::string folder)
        : FolderWithoutPermissions(std::move(folder), 0444) {}
};

// While it lives, no file of this process grows past `bytes`: a write beyond that stops
// partway and then fails (EFBIG), as it does on a full disk. The signal such a write raises
// (SIGXFSZ) is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = SIG_DFL;
};

} // namespace vn::test
