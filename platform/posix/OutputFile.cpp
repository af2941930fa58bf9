// The engine's written files on POSIX calls.
#include "engine/core/OutputFile.h"

#include "platform/posix/ExclusiveLock.h"
#include "platform/posix/SystemReason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vn {

namespace {

bool isRegular(const struct stat& info) {
    return S_ISREG(info.st_mode);
}

OutputFile::Result openFailed(int code, std::string* error) {
    platform::posix::giveReason(error, code);
    return OutputFile::Result::Failed;
}

} // namespace

bool isNonFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !isRegular(info);
}

OutputFile::~OutputFile() {
    close();
}

OutputFile::Result OutputFile::open(const std::string& path, std::string* error) {
    close();
    // Looked at before it is opened, so that a device is not even opened; looked at again
    // once open, for what may have taken the name in between.
    if (isNonFile(path)) {
        return Result::NotAFile;
    }
    // Without waiting: a pipe with no reader then fails at once (ENXIO), as does a socket;
    // one with a reader opens, and is refused below. Not emptied yet: O_TRUNC would act on
    // whatever stands there.
    int descriptor = -1;
    do {
        descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return errno == ENXIO || errno == EISDIR ? Result::NotAFile : openFailed(errno, error);
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        const int code = errno;
        ::close(descriptor);
        return openFailed(code, error);
    }
    if (!isRegular(info)) {
        ::close(descriptor);
        return Result::NotAFile;
    }
    // Held until the file closes: a copy of the game that removes old logs leaves this one.
    // Where the file system takes no locks, the process number in the log's name tells it.
    platform::posix::lockWithoutWaiting(descriptor);
    int emptied = -1;
    do {
        emptied = ::ftruncate(descriptor, 0);
    } while (emptied != 0 && errno == EINTR);
    if (emptied != 0) {
        const int code = errno;
        ::close(descriptor);
        return openFailed(code, error);
    }
    handle = descriptor;
    failed = false;
    failure.clear();
    setp(buffer.data(), buffer.data() + buffer.size());
    return Result::Opened;
}

bool OutputFile::close() {
    if (handle < 0) {
        return true;
    }
    drain();
    const bool closed = ::close(std::exchange(handle, -1)) == 0;
    setp(nullptr, nullptr);
    return closed && !failed;
}

bool OutputFile::drain() {
    const char* next = pbase();
    const char* const end = pptr();
    while (!failed && next < end) {
        const ssize_t count = ::write(handle, next, static_cast<std::size_t>(end - next));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            // A write that stops short without an error is a full disk.
            failure = platform::posix::systemReason(count < 0 ? errno : ENOSPC);
            failed = true;
            break;
        }
        next += count;
    }
    setp(buffer.data(), buffer.data() + buffer.size());
    return !failed;
}

OutputFile::int_type OutputFile::overflow(int_type character) {
    if (handle < 0 || !drain()) {
        return traits_type::eof();
    }
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        return traits_type::not_eof(character);
    }
    *pptr() = traits_type::to_char_type(character);
    pbump(1);
    return character;
}

std::streamsize OutputFile::xsputn(const char* bytes, std::streamsize count) {
    if (handle < 0 || failed) {
        return 0;
    }
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !drain()) {
            break;
        }
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = std::min(room, count - done);
        std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

int OutputFile::sync() {
    return handle >= 0 && drain() ? 0 : -1;
}

} // namespace vn
