#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace vn::test {

// A virtual X server (Xvfb) of a test's own, which the test may end under its clients, as
// a session that ends or a remote display that drops: on the first free display, reached
// only through the local socket and only by holders of its authority file, with one screen
// of width x height (1280 x 720 unless told). Ended when the object goes, unless it was
// already.
class XServer {
public:
    explicit XServer(int width = 1280, int height = 720);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Whether it accepts clients; false (with a test failure) when it did not start.
    [[nodiscard]] bool running() const { return pid > 0; }
    // ":<number>", for DISPLAY.
    [[nodiscard]] const std::string& display() const { return name; }
    // The authority file its clients need, for XAUTHORITY.
    [[nodiscard]] const std::string& authority() const { return authorityFile; }
    // The server's process, for a child process of the test that ends it itself.
    [[nodiscard]] pid_t processId() const { return pid; }

    // Ends the server (SIGTERM) and waits up to wait for it to go; true when it went.
    bool end(std::chrono::milliseconds wait = std::chrono::seconds(10));

private:
    pid_t pid = -1;
    std::string folder;
    std::string authorityFile;
    std::string name;
};

} // namespace vn::test
