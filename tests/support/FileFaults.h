#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vn::test {

// While it lives, the calling thread is held to the permission bits of files and folders
// even when it runs as root (which the bits would not stop): it drops from its effective
// capabilities those that pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH,
// CAP_FOWNER), the way a player's program runs. They are put back when it goes (a test
// failure when they cannot be dropped). Other threads keep their rights.
class PermissionBitsHold {
public:
    PermissionBitsHold();
    ~PermissionBitsHold();
    PermissionBitsHold(const PermissionBitsHold&) = delete;
    PermissionBitsHold& operator=(const PermissionBitsHold&) = delete;

private:
    bool capabilitiesDropped = false;
    std::uint32_t effective = 0; // the thread's first 32 effective capabilities before
};

// While it lives, folder lacks the permission bits `taken` for the calling thread: the
// folder loses them, and the thread is held to them (PermissionBitsHold). The bits are put
// back when it goes. Other threads keep their rights.
class FolderWithoutPermissions {
public:
    FolderWithoutPermissions(std::string folder, mode_t taken);
    ~FolderWithoutPermissions();
    FolderWithoutPermissions(const FolderWithoutPermissions&) = delete;
    FolderWithoutPermissions& operator=(const FolderWithoutPermissions&) = delete;

private:
    std::string folder;
    mode_t mode = 0;
    PermissionBitsHold held;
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

// While it lives, the calling thread may not open the file at path, as a file of another
// owner that the player's account may not read (one restored from a backup, say): the file
// loses all its permission bits and the thread is held to them (PermissionBitsHold). A test
// failure, saying so, when the thread can open it all the same. The file keeps no bits
// when the object goes, since a save may have moved it.
class UnreadableFile {
public:
    explicit UnreadableFile(const std::string& path);

private:
    PermissionBitsHold held;
};

// A way in which a file that is there cannot be opened, with the system's words for it.
struct OpenFailure {
    const char* name;   // what it is, for the test's trace
    const char* reason; // the system's words for it
    bool loop;          // a link to its own name; otherwise a file the account may not read
};

// Both ways, for a table of cases.
inline constexpr OpenFailure openFailures[] = {
    {"a loop of links", "Too many levels of symbolic links", true},
    {"a file the account may not read", "Permission denied", false},
};

// While it lives, the calling thread cannot open the file at path, which is there, the way
// failure says: the file is replaced by a link to its own name, or it becomes an
// UnreadableFile.
class UnopenableFile {
public:
    UnopenableFile(const std::string& path, const OpenFailure& failure);

private:
    std::optional<UnreadableFile> unreadable;
};

// Makes the calling thread start programs that are held to the permission bits as a
// player's program is, even when this process runs as root: the capabilities that pass
// over them leave the thread's bounding and inheritable sets and every ambient one goes,
// so that no program it starts has them or can gain them. The thread keeps its effective
// ones; there is no way back, so call it on a thread of its own. Empty when done, else
// what failed.
[[nodiscard]] std::string startProgramsHeldToPermissionBits();

// Whether the running process pid has, or may take up, a capability that passes over the
// permission bits (from /proc/<pid>/status); false too when that cannot be read.
[[nodiscard]] bool passesOverPermissionBits(pid_t pid);

} // namespace vn::test
