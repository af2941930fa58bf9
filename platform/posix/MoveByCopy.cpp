#include "platform/posix/MoveByCopy.h"

#include "platform/posix/Descriptor.h"
#include "platform/posix/SystemReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace platform::posix {

namespace {

bool fail(std::string* error, int code) {
    giveReason(error, code);
    return false;
}

// A link made at to with the text of the one at from; symlink never replaces a name.
bool copyLink(const std::string& from, const std::string& to, std::string* error) {
    std::array<char, 4096> text{};
    const ssize_t count = ::readlink(from.c_str(), text.data(), text.size());
    if (count < 0) {
        return fail(error, errno);
    }
    if (static_cast<std::size_t>(count) == text.size()) {
        return fail(error, ENAMETOOLONG);
    }
    if (::symlink(std::string(text.data(), static_cast<std::size_t>(count)).c_str(), to.c_str()) !=
        0) {
        return fail(error, errno);
    }
    return true;
}

// The bytes of source into the new file target, then source's permission bits, then
// flushed. false with errno set.
bool copyContents(int source, int target, const struct stat& info) {
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t count = ::read(source, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        errno = 0;
        if (!writeAll(target, {buffer.data(), static_cast<std::size_t>(count)})) {
            if (errno == 0) {
                errno = ENOSPC;
            }
            return false;
        }
    }
    return ::fchmod(target, info.st_mode & 07777) == 0 && synchronise(target);
}

// A file made at to with the bytes of the regular file at from, which info describes.
bool copyFile(const std::string& from, const std::string& to, const struct stat& info,
              std::string* error) {
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (source.get() < 0) {
        return fail(error, errno);
    }
    struct stat opened {};
    if (::fstat(source.get(), &opened) != 0) {
        return fail(error, errno);
    }
    // Another file put at from since it was looked at is not this one's to move.
    if (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
        return fail(error, EAGAIN);
    }
    // Only the owner may read it until its bits are copied.
    Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0600));
    if (target.get() < 0) {
        return fail(error, errno);
    }
    if (!copyContents(source.get(), target.get(), info) || !target.close()) {
        const int code = errno;
        ::unlink(to.c_str());
        return fail(error, code);
    }
    return true;
}

} // namespace

bool hasNoHardLinks(int code) {
    // EPERM is what Linux's FAT gives, ENOTSUP what macOS's exFAT and network shares give.
    return code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS;
}

bool moveByCopy(const std::string& from, const std::string& to, std::string* error) {
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) {
        return fail(error, errno);
    }
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        return fail(error, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    const bool copied = S_ISLNK(info.st_mode) ? copyLink(from, to, error)
                                              : copyFile(from, to, info, error);
    if (!copied) {
        return false;
    }
    if (::unlink(from.c_str()) != 0) {
        const int code = errno;
        ::unlink(to.c_str());
        return fail(error, code);
    }
    return true;
}

} // namespace platform::posix
