#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <string>

namespace vn::test {

// While it lives, folder cannot be written by the calling thread, as when the folder or
// its file system is read-only: the folder loses its write bits, and a thread that runs as
// root (which the permission bits would not stop) drops from its effective capabilities
// those that pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), the way a
// player's program runs. Both are put back when it goes. Other threads keep their rights.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string folder;
    mode_t mode = 0;
    bool capabilitiesDropped = false;
    std::uint32_t effective = 0; // the thread's first 32 effective capabilities before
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
