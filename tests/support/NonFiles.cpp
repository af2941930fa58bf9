#include "tests/support/NonFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vn::test {

NamedPipe::NamedPipe(std::string path, std::chrono::milliseconds limit)
    : name(std::move(path)), limit(limit), previousHandler(std::signal(SIGPIPE, SIG_IGN)) {
    if (::mkfifo(name.c_str(), 0600) != 0) {
        ADD_FAILURE() << "no pipe at " << name << ": " << std::strerror(errno);
    }
    watchdog = std::thread([this] { watch(); });
}

NamedPipe::~NamedPipe() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    stop.notify_all();
    watchdog.join();
    std::signal(SIGPIPE, previousHandler);
}

void NamedPipe::watch() {
    std::unique_lock lock(mutex);
    if (stop.wait_for(lock, limit, [this] { return stopping; })) {
        return;
    }
    expired = true;
    ADD_FAILURE() << "something waited on the pipe " << name << " for more than " << limit.count()
                  << " ms";
    // Both ends at once: an open for reading and one for writing both return, and once
    // they are closed again a reader sees the end of the data.
    while (!stopping) {
        lock.unlock();
        const int ends = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ends >= 0) {
            ::close(ends);
        }
        lock.lock();
        stop.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping; });
    }
}

void makeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    const int bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    ::close(socket);
    ASSERT_EQ(bound, 0) << path << ": " << std::strerror(error);
}

} // namespace vn::test
