// The claim of a lock file that names its holder, on POSIX calls: for folders where flock
// cannot be had at all.
#include "engine/core/OwnerFileLock.h"

#include "engine/core/Platform.h"
#include "platform/posix/SystemReason.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

namespace vn {

namespace {

// Far more than a holder's file says.
constexpr std::size_t maxOwnerFileSize = 4096;
// Stale files taken away before an attempt gives up (each time a new one stood there).
constexpr int maxStaleRemovals = 5;

// Opens path for reading without following a link at it and without waiting on a pipe.
int openToRead(const std::string& path) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Up to maxOwnerFileSize bytes of the open file; nothing on a read error.
std::optional<std::string> readSome(int descriptor) {
    std::string text(maxOwnerFileSize, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::read(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    text.resize(done);
    return text;
}

// The first line of a small file of the system, without the blanks around it; empty when
// there is no such file.
std::string firstLineOf(const std::string& path) {
    const int descriptor = openToRead(path);
    if (descriptor < 0) {
        return {};
    }
    const std::optional<std::string> text = readSome(descriptor);
    ::close(descriptor);
    if (!text) {
        return {};
    }
    std::string_view line(*text);
    line = line.substr(0, line.find('\n'));
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = line.find_last_not_of(" \t\r");
    return std::string(line.substr(first, last - first + 1));
}

std::string hostName() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) {
        return {};
    }
    const std::string_view host(name.data());
    return std::string(host.substr(0, host.find_first_of(" \t\r\n")));
}

// The system's id of this machine, kept across its starts (systemd's, else D-Bus's).
std::string machineId() {
    const std::string id = firstLineOf("/etc/machine-id");
    return id.empty() ? firstLineOf("/var/lib/dbus/machine-id") : id;
}

// The system's id of its current start.
std::string bootId() {
    return firstLineOf("/proc/sys/kernel/random/boot_id");
}

// When process started, in clock ticks after the system's start (the 22nd field of its
// stat, after the name in parentheses, which may hold anything); empty when not given.
std::string startTime(unsigned long process) {
    const std::string stat = firstLineOf("/proc/" + std::to_string(process) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return {};
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    int number = 2; // the fields up to the name's end
    while (number < 22 && fields >> field) {
        ++number;
    }
    return number == 22 ? field : std::string();
}

bool holderRuns(unsigned long process) {
    if (process == 0 || process > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// What a holder's file says.
struct OwnerText {
    std::string host;
    unsigned long process = 0;
    std::string machine; // empty: not given
    std::string boot;    // empty: not given
    std::string started; // empty: not given
};

// The file's lines "<key> <value>"; nothing when the host or the process is missing.
std::optional<OwnerText> parseOwnerText(std::string_view text) {
    OwnerText owner;
    while (!text.empty()) {
        std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, blank);
        const std::string_view value = line.substr(blank + 1);
        if (key == "host") {
            owner.host = value;
        } else if (key == "process") {
            unsigned long number = 0;
            const auto [end, failure] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            owner.process = failure == std::errc() && end == value.data() + value.size() ? number
                                                                                          : 0;
        } else if (key == "machine") {
            owner.machine = value;
        } else if (key == "boot") {
            owner.boot = value;
        } else if (key == "started") {
            owner.started = value;
        }
    }
    if (owner.host.empty() || owner.process == 0) {
        return std::nullopt;
    }
    return owner;
}

// The files this process holds claims on: a file that names this process is one of them, or
// was left by an earlier process of the same number (in a container, the game may have the
// same number at every start).
// Never destroyed: a claim released during the process's exit still finds them.
struct HeldHere {
    std::mutex mutex;
    std::set<std::string> paths;
};

HeldHere& heldHere() {
    static auto* const held = new HeldHere;
    return *held;
}

bool isHeldHere(const std::string& path) {
    const std::lock_guard lock(heldHere().mutex);
    return heldHere().paths.count(path) > 0;
}

bool differ(const std::string& recorded, const std::string& current) {
    return !recorded.empty() && !current.empty() && recorded != current;
}

// Whether the holder that the file at path names is of this machine and no longer runs.
bool isStale(const std::string& path, const OwnerText& owner, bool thisMachine) {
    if (!thisMachine) {
        return false;
    }
    if (differ(owner.boot, bootId())) {
        return true;
    }
    if (owner.process == getProcessId()) {
        return !isHeldHere(path);
    }
    return !holderRuns(owner.process) || differ(owner.started, startTime(owner.process));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the stale file that was judged away from path. Moved aside first, so that a new
// holder's file, made at path by a copy that took the stale one away at the same moment,
// is never removed: found aside, it is put back.
void removeStale(const std::string& path, const struct stat& judged) {
    const std::string aside = path + "." + std::to_string(getProcessId()) + ".stale";
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        return;
    }
    struct stat moved {};
    if (::lstat(aside.c_str(), &moved) == 0 && sameFile(moved, judged)) {
        ::unlink(aside.c_str());
    } else if (!renameWithoutReplacing(aside, path)) {
        ::unlink(aside.c_str());
    }
}

bool writeWhole(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            if (count == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return ::fsync(descriptor) == 0 || errno == EINVAL;
}

OwnerFileLock::Result refuse(std::string* error, int code) {
    platform::posix::giveReason(error, code);
    return OwnerFileLock::Result::Failed;
}

OwnerFileLock::Result refuse(std::string* error, const char* reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return OwnerFileLock::Result::Failed;
}

} // namespace

OwnerFileLock::~OwnerFileLock() {
    release();
}

std::string OwnerFileLock::describe(unsigned long process) {
    std::string text = "host " + hostName() + "\nprocess " + std::to_string(process) + "\n";
    for (const auto& [key, value] : {std::pair<const char*, std::string>{"machine", machineId()},
                                     {"boot", bootId()},
                                     {"started", startTime(process)}}) {
        if (!value.empty()) {
            text += std::string(key) + " " + value + "\n";
        }
    }
    return text;
}

OwnerFileLock::Result OwnerFileLock::tryLock(const std::string& path, std::string* error) {
    release();
    holder = {};
    const std::string mine = describe(getProcessId());
    for (int attempt = 0; attempt < maxStaleRemovals; ++attempt) {
        int made = -1;
        do {
            made = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        } while (made < 0 && errno == EINTR);
        if (made >= 0) {
            if (!writeWhole(made, mine)) {
                const int code = errno;
                ::unlink(path.c_str());
                ::close(made);
                return refuse(error, code);
            }
            ::close(made);
            {
                const std::lock_guard lock(heldHere().mutex);
                heldHere().paths.insert(path);
            }
            held = path;
            text = mine;
            owner = getProcessId();
            return Result::Taken;
        }
        if (errno != EEXIST) {
            return refuse(error, errno);
        }

        // Something stands there: only a regular file is read, never through a link.
        const int descriptor = openToRead(path);
        if (descriptor < 0) {
            const int code = errno;
            struct stat link {};
            if (code == ENOENT) {
                continue; // taken away meanwhile
            }
            if (code == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
                return refuse(error, "it is a link, which is not followed");
            }
            return refuse(error, code);
        }
        struct stat judged {};
        const bool judgedRead = ::fstat(descriptor, &judged) == 0;
        const int code = errno;
        const std::optional<std::string> said =
            judgedRead && S_ISREG(judged.st_mode) ? readSome(descriptor) : std::nullopt;
        ::close(descriptor);
        if (!judgedRead) {
            return refuse(error, code);
        }
        if (S_ISDIR(judged.st_mode)) {
            return refuse(error, EISDIR);
        }
        if (!S_ISREG(judged.st_mode)) {
            return refuse(error, "not a regular file");
        }
        const std::optional<OwnerText> named = said ? parseOwnerText(*said) : std::nullopt;
        if (!named) {
            return Result::Busy; // names no holder: nobody can tell whether it runs
        }
        const std::string machine = machineId();
        holder.host = named->host;
        holder.process = named->process;
        holder.thisMachine = named->host == hostName() && !differ(named->machine, machine);
        if (!isStale(path, *named, holder.thisMachine)) {
            return Result::Busy;
        }
        removeStale(path, judged);
        holder = {};
    }
    return Result::Busy;
}

void OwnerFileLock::release() {
    if (held.empty()) {
        return;
    }
    const std::string path = std::exchange(held, {});
    if (getProcessId() != owner) {
        return;
    }
    {
        const std::lock_guard lock(heldHere().mutex);
        heldHere().paths.erase(path);
    }
    // Only the file this claim made: one that replaced it (a copy that judged this one stale,
    // from a machine of the same name) stays.
    const int descriptor = openToRead(path);
    if (descriptor < 0) {
        return;
    }
    struct stat info {};
    const bool regular = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    const std::optional<std::string> said = regular ? readSome(descriptor) : std::nullopt;
    ::close(descriptor);
    if (said && *said == text) {
        ::unlink(path.c_str());
    }
}

} // namespace vn
