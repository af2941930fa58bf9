// The claim on a lock file, on flock(2): the lock belongs to the open file, so the
// system drops it when the last descriptor of that file closes, which a process that
// ends (or is killed) does for all of its own.
#include "engine/core/Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace vn {

namespace {

std::string describe(int code) {
    return std::error_code(code, std::generic_category()).message();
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
    const auto fail = [error](int code) {
        if (error != nullptr) {
            *error = describe(code);
        }
        return Result::Failed;
    };
    // Close-on-exec: a program started from here (the browser's launcher) must not keep
    // the claim alive after this process has ended. Non-blocking, so that a pipe put in
    // the file's place cannot hang the open.
    int descriptor = -1;
    do {
        descriptor =
            ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return fail(errno);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int code = errno;
        ::close(descriptor);
        return fail(code);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        if (error != nullptr) {
            *error = "not a regular file";
        }
        return Result::Failed;
    }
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
        return fail(code);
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
