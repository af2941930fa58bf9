// Reading and writing whole files on POSIX calls.
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/ExclusiveLock.h"
#include "platform/posix/MoveByCopy.h"
#include "platform/posix/SystemReason.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace vn {

namespace {

using platform::posix::Descriptor;
using platform::posix::synchronise;
using platform::posix::writeAll;

// Opens without waiting: opening a pipe for reading would otherwise wait for a writer
// that may never come, and a device may wait for its hardware. Only regular files are
// read afterwards, and their reads do not depend on the flag.
int openForReading(const std::string& path) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool isRegularFile(int descriptor, off_t* size) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    *size = info.st_size;
    return true;
}

// The folder part of path ("." when there is none).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Puts the system's words for code into error, when given; false, to be returned.
bool failWith(std::string* error, int code) {
    platform::posix::giveReason(error, code);
    return false;
}

// Flushes the folder of path to the disk, so that a rename into it lasts. A failure is not
// an error: the file is whole all the same, under its old name or its new one.
void synchroniseFolderOf(const std::string& path) {
    const Descriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        synchronise(folder.get());
    }
}

// What stands at path when rename would replace it although it is no file: "a pipe", "a
// socket" or "a device"; empty for a regular file, a folder (rename refuses to put a file in
// a folder's place by itself) or nothing at all. A link counts as what it points at, as it
// does for the readers.
std::string_view nonFileInPlace(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
        return {};
    }
    if (S_ISFIFO(info.st_mode)) {
        return "a pipe";
    }
    if (S_ISSOCK(info.st_mode)) {
        return "a socket";
    }
    return "a device";
}

// Where a link at path leads, as written in the link; empty for anything else.
std::string linkText(const std::string& path) {
    std::string text(4096, '\0');
    const ssize_t count = ::readlink(path.c_str(), text.data(), text.size());
    if (count <= 0) {
        return {};
    }
    text.resize(static_cast<std::size_t>(count));
    return text;
}

// Why the file a link at path leads to cannot be reached, the system's code given: the
// link and where it leads, for the player to find (a drive not mounted, a folder moved).
std::string unreachableTarget(const std::string& path, int code) {
    return "it is a link to \"" + linkText(path) + "\", which cannot be reached (" +
           platform::posix::systemReason(code) + ")";
}

// Where a link at path would have its file created, when the file is all that is missing:
// the link's chain followed by hand to the name it ends at, in its folder as the system
// names it. Nothing when that folder is not there (a drive that is not mounted), is no
// folder, or the chain goes round in a loop: then the link cannot lead anywhere now.
std::optional<std::string> missingFileOfLink(const std::string& path) {
    // As many links as the system follows in one path before it gives up.
    constexpr int maxLinks = 40;
    std::string name = path;
    for (int links = 0; links < maxLinks; ++links) {
        struct stat info {};
        if (::lstat(name.c_str(), &info) == 0) {
            if (!S_ISLNK(info.st_mode)) {
                return std::nullopt; // there after all: not the missing file
            }
            const std::string text = linkText(name);
            if (text.empty()) {
                return std::nullopt;
            }
            name = text.front() == '/' ? text : folderOf(name) + "/" + text;
            continue;
        }
        if (errno != ENOENT) {
            return std::nullopt;
        }
        const std::size_t slash = name.find_last_of('/');
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        if (base.empty() || base == "." || base == "..") {
            return std::nullopt;
        }
        const std::unique_ptr<char, void (*)(void*)> folder(
            ::realpath(folderOf(name).c_str(), nullptr), std::free);
        struct stat folderInfo {};
        if (folder == nullptr || ::stat(folder.get(), &folderInfo) != 0 ||
            !S_ISDIR(folderInfo.st_mode)) {
            return std::nullopt;
        }
        const std::string found = folder.get();
        return found == "/" ? "/" + base : found + "/" + base;
    }
    return std::nullopt;
}

// The file a save of path replaces: path itself, or where a link there leads, followed to
// the end (a player keeps the progress in a synced or backed-up folder that way). The link
// stays a link, and what it leads to gets the new bytes; where only that file is missing
// from its folder, the save creates it there. False, with the reason in error, when a link
// there leads nowhere that can be reached (a folder on its way is missing, or a loop):
// nothing is written then, neither through it (its folders are not made anew, where a drive
// that is not mounted would have them) nor in its place.
bool saveTarget(const std::string& path, std::string& target, std::string* error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = path;
        return true;
    }
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                          std::free);
    if (resolved == nullptr) {
        const int code = errno;
        if (std::optional<std::string> missing =
                code == ENOENT ? missingFileOfLink(path) : std::nullopt) {
            target = std::move(*missing);
            return true;
        }
        if (error != nullptr) {
            *error = unreachableTarget(path, code);
        }
        return false;
    }
    target = resolved.get();
    return true;
}

// A name beside path that no other writer of this or another process uses at the
// same time: two saves of one file never write into each other's temporary file.
std::string temporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
}

// The process that wrote a temporary file, from what follows "<path>." in its name:
// "<pid>.<n>.tmp", both numbers plain decimals. Nothing when the name is not one of ours.
std::optional<pid_t> temporaryWriter(std::string_view rest) {
    const auto number = [&rest](std::uint64_t& value) {
        std::size_t digits = 0;
        value = 0;
        while (digits < rest.size() && digits < 19 && rest[digits] >= '0' && rest[digits] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(rest[digits] - '0');
            ++digits;
        }
        rest.remove_prefix(digits);
        return digits > 0;
    };
    std::uint64_t pid = 0;
    if (!number(pid) || !rest.starts_with('.')) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    std::uint64_t counter = 0;
    if (!number(counter) || rest != ".tmp" || pid == 0 ||
        pid > std::uint64_t(std::numeric_limits<pid_t>::max())) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

// Whether a process of that number runs (possibly one of another user).
bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The permission bits of the regular file a save replaces, for its new file: a file the
// player keeps private (0600) stays so. Nothing when there is none yet.
std::optional<mode_t> replacedMode(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return info.st_mode & 0777;
}

// How long a save waits for its new file's lock, held meanwhile by a start that looks at the
// file (removeUnlessWritten holds it for a moment only), before it writes without the lock.
constexpr int lockTries = 1000;
constexpr useconds_t lockPause = 1000; // microseconds between tries
// New names a save tries when each is removed under it before it is locked.
constexpr int maxTemporaryNames = 100;
// How long an empty file may be one that its writer has just made and not yet locked.
constexpr std::time_t newFileSeconds = 60;

// Creates the new file of a save of path, under a name of its own that it puts in temporary,
// and takes the lock that tells removeUnlessWritten, in this process or another, that it is
// being written: the save holds it until its file is renamed or removed. The name is seen
// before the lock is taken; a start that removes the file in between (it took the lock first
// and found no writer) leaves this process's descriptor on a file without a name, which is
// given up for a new name. Where the file system takes no locks, the file is written without
// one, as the process number in its name still keeps it from a start of this machine. The
// descriptor, or -1 with errno set.
int createTemporary(const std::string& path, mode_t mode, std::string& temporary) {
    for (int names = 0; names < maxTemporaryNames; ++names) {
        temporary = temporaryName(path);
        Descriptor descriptor(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (descriptor.get() < 0) {
            return -1;
        }
        platform::posix::ExclusiveLock lock = platform::posix::lockWithoutWaiting(descriptor.get());
        for (int tries = 1; lock == platform::posix::ExclusiveLock::Busy && tries < lockTries;
             ++tries) {
            ::usleep(lockPause);
            lock = platform::posix::lockWithoutWaiting(descriptor.get());
        }
        struct stat info {};
        if (lock == platform::posix::ExclusiveLock::Taken && ::fstat(descriptor.get(), &info) == 0 &&
            info.st_nlink == 0) {
            continue;
        }
        const int taken = descriptor.get();
        descriptor.release();
        return taken;
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

bool fileExists(const std::string& path) {
    const Descriptor descriptor(openForReading(path));
    off_t size = 0;
    return descriptor.get() >= 0 && isRegularFile(descriptor.get(), &size);
}

bool folderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ReadResult readFile(std::vector<char>& out, const std::string& path, bool raw, std::size_t maxSize,
                    std::string* error) {
    const Descriptor descriptor(openForReading(path));
    if (descriptor.get() < 0) {
        const int code = errno;
        struct stat link {};
        if ((code == ENOENT || code == ENOTDIR) && ::lstat(path.c_str(), &link) == 0 &&
            S_ISLNK(link.st_mode)) {
            // Only the file missing from a folder that is there: a save creates it through
            // the link.
            if (missingFileOfLink(path)) {
                return ReadResult::Missing;
            }
            // A link whose file cannot be reached now (on a drive that is not mounted, say)
            // is the player's, and the file may be behind it again later: never missing.
            if (error != nullptr) {
                *error = unreachableTarget(path, code);
            }
            return ReadResult::Unreachable;
        }
        if (code == ENOENT || code == ENOTDIR) {
            return ReadResult::Missing;
        }
        // A socket, or a device without its hardware, cannot be opened at all; a folder
        // or a device that the account may not open is no file either.
        struct stat info {};
        if (code == ENXIO || (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))) {
            return ReadResult::NotAFile;
        }
        // Anything else is there and must not pass for missing: a caller would replace it.
        failWith(error, code);
        return ReadResult::Failed;
    }
    // Only a regular file has a size to read; a folder opens too but reads nothing.
    off_t fileSize = 0;
    if (!isRegularFile(descriptor.get(), &fileSize)) {
        return ReadResult::NotAFile;
    }
    if (fileSize <= 0) {
        return ReadResult::Empty;
    }
    const auto size = static_cast<std::uint64_t>(fileSize);
    // A damaged or hostile file (a sparse one can claim any size) must not decide how
    // much memory the game asks for.
    if (size > maxSize) {
        log<LogLevel::Error>("Platform",
                             "The file \"{}\" is not read: it holds {} bytes, more than the {} "
                             "bytes expected at most.",
                             path, size, maxSize);
        return ReadResult::TooLarge;
    }
    // Read aside first, so that a file that shrinks under us leaves out untouched.
    std::vector<char> data;
    try {
        data.resize(static_cast<std::size_t>(size) + (raw ? 0 : 1));
    } catch (const std::bad_alloc&) {
        log<LogLevel::Error>(
            "Platform", "The file \"{}\" is not read: {} bytes do not fit in memory.", path, size);
        return ReadResult::TooLarge;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(descriptor.get(), data.data() + done, size - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            failWith(error, errno);
            return ReadResult::Failed;
        }
        if (count == 0) {
            if (error != nullptr) {
                *error = "it got shorter while it was read";
            }
            return ReadResult::Failed;
        }
        done += static_cast<std::size_t>(count);
    }
    if (!raw) {
        data.back() = 0;
    }
    out = std::move(data);
    return ReadResult::Read;
}

bool writeFile(const std::string& given, std::string_view bytes, std::string* error,
               const std::string& copyOf) {
    // Beside the file that is replaced, so that the rename stays on its file system.
    std::string path;
    if (!saveTarget(given, path, error)) {
        return false;
    }
    const auto fail = [error](int code) { return failWith(error, code); };
    // The new file is made with the replaced file's permission bits less the umask, never
    // wider than they were, and gets them in full before it holds a byte.
    std::optional<mode_t> mode = replacedMode(path);
    if (!mode && !copyOf.empty()) {
        mode = replacedMode(copyOf);
    }
    std::string temporary;
    Descriptor descriptor(createTemporary(path, mode.value_or(0666), temporary));
    if (descriptor.get() < 0) {
        return fail(errno);
    }
    if (mode) {
        // A file system without permission bits (FAT) may refuse: the file then keeps the
        // narrower bits it was made with.
        ::fchmod(descriptor.get(), *mode);
    }
    // The new bytes reach the disk before the name points at them, so that neither a
    // killed process nor a machine that stops can leave a half-written file behind. The
    // file stays open, and so locked, until it is renamed or removed; what a late write
    // error would say, the flush has said.
    errno = 0;
    if (!writeAll(descriptor.get(), bytes) || !synchronise(descriptor.get())) {
        // A write that stopped short without an error is a full disk.
        const int code = errno != 0 ? errno : ENOSPC;
        ::unlink(temporary.c_str());
        return fail(code);
    }
    // Whatever stands there is the player's: a pipe in a file's place is left as it is,
    // never replaced by a file nor written through.
    if (const std::string_view kind = nonFileInPlace(path); !kind.empty()) {
        ::unlink(temporary.c_str());
        if (error != nullptr) {
            *error = "it is " + std::string(kind) + ", not a file";
        }
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(code);
    }
    descriptor.close();
    synchroniseFolderOf(path);
    return true;
}

bool removeUnlessWritten(const std::string& path, unsigned long writer) {
    // Nothing but a regular file is even opened (a device might act on it).
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) {
        return false;
    }
    // Opened for writing where it may be: over NFS an exclusive lock needs that.
    const auto openToJudge = [&path](int access) {
        int descriptor = -1;
        do {
            descriptor = ::open(path.c_str(),
                                access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (descriptor < 0 && errno == EINTR);
        return descriptor;
    };
    int judged = openToJudge(O_RDWR);
    if (judged < 0 && (errno == EACCES || errno == EROFS)) {
        judged = openToJudge(O_RDONLY);
    }
    const Descriptor descriptor(judged);
    struct stat opened {};
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &opened) != 0 ||
        !S_ISREG(opened.st_mode)) {
        return false;
    }
    if (platform::posix::lockWithoutWaiting(descriptor.get()) ==
        platform::posix::ExclusiveLock::Busy) {
        return false;
    }
    // A writer's new file is seen before its writer has locked it: an empty file of a
    // moment ago is taken for one. (A writer whose new file went in that moment all the same,
    // as a clock of another machine may make it seem old, goes on under a new name.)
    if (opened.st_size == 0 && opened.st_mtime > std::time(nullptr) - newFileSeconds) {
        return false;
    }
    // Locked now, or where locks are not to be had: the process that wrote it decides, as
    // it did before writers locked their files (an older version of the game locks none).
    const bool ownOrNone = writer == 0 || writer == getProcessId();
    if (!ownOrNone && (writer > std::uint64_t(std::numeric_limits<pid_t>::max()) ||
                       processRuns(static_cast<pid_t>(writer)))) {
        return false;
    }
    // Still the file that was judged, not one that took its name since.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino) {
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

namespace {

std::size_t removeTemporariesOf(const std::string& path, std::string_view copies) {
    const std::string folder = folderOf(path);
    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The writer of a temporary of path itself, "<base>.<pid>.<n>.tmp", or of one of its
    // copies, "<base><copies>.<pid>.<n>.tmp" and "<base><copies>.<k>.<pid>.<n>.tmp".
    const auto writerOf = [&base, copies](std::string_view name) -> std::optional<pid_t> {
        if (!name.starts_with(base)) {
            return std::nullopt;
        }
        name.remove_prefix(base.size());
        if (name.starts_with('.')) {
            if (const std::optional<pid_t> writer = temporaryWriter(name.substr(1))) {
                return writer;
            }
        }
        if (copies.empty() || !name.starts_with(copies)) {
            return std::nullopt;
        }
        name.remove_prefix(copies.size());
        if (!name.starts_with('.')) {
            return std::nullopt;
        }
        name.remove_prefix(1);
        if (const std::optional<pid_t> writer = temporaryWriter(name)) {
            return writer;
        }
        const std::size_t digits = name.find_first_not_of("0123456789");
        if (digits == 0 || digits == std::string_view::npos || name[digits] != '.') {
            return std::nullopt;
        }
        return temporaryWriter(name.substr(digits + 1));
    };
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (listing == nullptr) {
        return 0;
    }
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        const std::optional<pid_t> writer = writerOf(name);
        if (!writer) {
            continue;
        }
        const std::string file = folder + "/" + std::string(name);
        if (removeUnlessWritten(file, static_cast<unsigned long>(*writer))) {
            ++removed;
            log<LogLevel::Info>("Platform",
                                "Removed \"{}\", left behind by a save that was cut short.", file);
        }
    }
    return removed;
}

} // namespace

std::size_t removeLeftoverTemporaries(const std::string& path, std::string_view copies) {
    std::size_t removed = removeTemporariesOf(path, copies);
    // A save through a link writes its temporary file beside the link's file.
    std::string target;
    if (saveTarget(path, target, nullptr) && target != path) {
        removed += removeTemporariesOf(target, {});
    }
    return removed;
}

bool nameTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to, std::string* error) {
    const auto fail = [error](int code) { return failWith(error, code); };
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0) {
        return fail(errno);
    }
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    bool renamed = false;
#if defined(RENAME_NOREPLACE)
    renamed = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
    // Some file systems do not know the flag; the two steps below do the same there.
    if (!renamed && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return fail(errno);
    }
#elif defined(RENAME_EXCL)
    // macOS: the same in one step, where the volume knows the flag (the system leaves it to
    // the file system: exFAT and network shares may refuse it, and then the steps below).
    renamed = ::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0;
    if (!renamed && errno != ENOTSUP && errno != EINVAL) {
        return fail(errno);
    }
#endif
    if (!renamed) {
        // A second name never replaces anything; then the first one goes. Without
        // AT_SYMLINK_FOLLOW a link gets the second name itself, on every system.
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
            const int code = errno;
            if (!platform::posix::hasNoHardLinks(code)) {
                return fail(code);
            }
            // A file system without second names (FAT, exFAT, some network shares): a copy
            // made under the new name, then the old name removed.
            if (!platform::posix::moveByCopy(from, to, error)) {
                return false;
            }
        } else if (::unlink(from.c_str()) != 0) {
            const int code = errno;
            ::unlink(to.c_str());
            return fail(code);
        }
    }
    synchroniseFolderOf(to);
    return true;
}

} // namespace vn
