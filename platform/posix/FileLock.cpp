// The claim on a lock file or a folder, on flock(2): the lock belongs to the open file, so
// the system drops it when the last descriptor of that file closes, which a process that
// ends (or is killed) does for all of its own. Not fcntl's record locks: those go when the
// process closes any descriptor of the same file, and the game opens its data folder
// elsewhere too (to flush it after a rename), which would end a claim on the folder.
#include "engine/core/Platform.h"
#include "platform/posix/SystemReason.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vn {

namespace {

FileLock::Result lockFailed(int code, std::string* error) {
    platform::posix::giveReason(error, code);
    return FileLock::Result::Failed;
}

// Close-on-exec: a program started from here (the browser's launcher) must not keep the
// claim alive after this process has ended. Non-blocking, so that a pipe put in the
// file's place cannot hang the open.
int openForClaim(const std::string& path, int flags) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// A lock file is opened for writing: over NFS an exclusive lock needs that (it becomes a
// lock of the server's, which refuses it on a file opened for reading only). Where the
// file may only be read (a read-only file system, a file of another account), reading
// still locks it on this machine. A link at path is not followed: whatever it leads to,
// maybe outside the data folder, is not created nor claimed.
int openLockFile(const std::string& path) {
    const int descriptor = openForClaim(path, O_RDWR | O_CREAT | O_NOFOLLOW);
    if (descriptor < 0 && (errno == EACCES || errno == EROFS)) {
        return openForClaim(path, O_RDONLY | O_NOFOLLOW);
    }
    return descriptor;
}

} // namespace

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept : handle(std::exchange(other.handle, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        handle = std::exchange(other.handle, -1);
    }
    return *this;
}

FileLock::Result FileLock::tryLock(const std::string& path, std::string* error) {
    release();
    const int descriptor = openLockFile(path);
    if (descriptor < 0) {
        const int code = errno;
        struct stat link {};
        if (code == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (error != nullptr) {
                *error = "it is a link, which is not followed";
            }
            return Result::Failed;
        }
        return lockFailed(code, error);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int code = errno;
        ::close(descriptor);
        return lockFailed(code, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        if (error != nullptr) {
            *error = "not a regular file";
        }
        return Result::Failed;
    }
    return claim(descriptor, error);
}

FileLock::Result FileLock::tryLockFolder(const std::string& path, std::string* error) {
    release();
    // O_DIRECTORY: only a folder opens, so nothing else at that name is ever touched.
    const int descriptor = openForClaim(path, O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) {
        return lockFailed(errno, error);
    }
    return claim(descriptor, error);
}

FileLock::Result FileLock::claim(int descriptor, std::string* error) {
    int locked = -1;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int code = errno;
        ::close(descriptor);
        if (code == EWOULDBLOCK) {
            return Result::Busy;
        }
        return lockFailed(code, error);
    }
    handle = descriptor;
    return Result::Taken;
}

void FileLock::release() {
    if (handle >= 0) {
        ::close(std::exchange(handle, -1));
    }
}

} // namespace vn
