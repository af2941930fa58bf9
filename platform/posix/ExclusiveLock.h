#pragma once

#include <sys/file.h>

#include <cerrno>

namespace platform::posix {

// What an exclusive flock(2) on an open file gave, asked without waiting.
enum class ExclusiveLock {
    Taken,       // this open file holds it until it is closed (or unlocked)
    Busy,        // another open file holds a lock on the same file
    Unavailable, // the file system takes no locks here (ENOLCK on a share without a lock
                 // service, EOPNOTSUPP, ...) or the system refuses this one; errno tells
};

// flock(LOCK_EX | LOCK_NB) on descriptor, asked again when a signal interrupts it. The lock
// belongs to the open file: other descriptors of the same file that this process opens and
// closes leave it as it is, and it goes when the last descriptor of that open file closes,
// also when the process is killed. Any thread.
inline ExclusiveLock lockWithoutWaiting(int descriptor) {
    int locked = -1;
    do {
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        return ExclusiveLock::Taken;
    }
    return errno == EWOULDBLOCK ? ExclusiveLock::Busy : ExclusiveLock::Unavailable;
}

} // namespace platform::posix
