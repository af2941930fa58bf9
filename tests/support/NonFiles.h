#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

// What may stand where the game expects one of its files, for tests that the game neither
// waits on it, nor reads it, nor writes through it, nor replaces it.

namespace vn::test {

// A named pipe (FIFO) at path, made by the constructor (a test failure when it cannot be)
// and left there when the object goes. Opening a pipe waits for the other end, so code
// that wrongly opens it would hang the test: a watchdog guards against that. Once limit
// has passed while the object lives, it reports a test failure, then keeps opening and
// closing both ends of the pipe until the object goes, which lets any open of it return
// and any read of it end, so that the test goes on and fails instead of hanging. Keep
// the object to the scope of the calls that must not wait. SIGPIPE is ignored meanwhile,
// so that a writer let through fails with an error rather than ending the test program.
class NamedPipe {
public:
    explicit NamedPipe(std::string path,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    [[nodiscard]] const std::string& path() const { return name; }
    // Whether the limit passed while the object lived (something waited on the pipe).
    [[nodiscard]] bool waitedOn() const { return expired; }

private:
    void watch();

    std::string name;
    std::chrono::milliseconds limit;
    std::mutex mutex;
    std::condition_variable stop;
    bool stopping = false; // under mutex
    std::atomic<bool> expired{false};
    void (*previousHandler)(int) = SIG_DFL;
    std::thread watchdog; // last: started once the rest is there
};

// A socket file at path, bound by a socket that is closed again at once, so that no one
// listens (a test failure when it cannot be made).
void makeSocketFile(const std::string& path);

} // namespace vn::test
