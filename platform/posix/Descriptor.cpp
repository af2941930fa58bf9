#include "platform/posix/Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform::posix {

Descriptor::~Descriptor() {
    if (value >= 0) {
        ::close(value);
    }
}

bool Descriptor::close() {
    const int closing = value;
    value = -1;
    return closing < 0 || ::close(closing) == 0;
}

bool writeAll(int descriptor, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool synchronise(int descriptor) {
#if defined(F_FULLFSYNC)
    // macOS: fsync hands the bytes to the drive, which may still hold them in its cache when
    // the power goes; only this asks the drive to write them. A file system that does not
    // know it (a network share) gets fsync's promise below.
    if (::fcntl(descriptor, F_FULLFSYNC) == 0) {
        return true;
    }
#endif
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace platform::posix
