/*
 * Runs a private Xvfb for one test. The constructor makes a temporary folder with an authority
 * file holding a random cookie, spawns Xvfb with a pipe on descriptor 3, and reads back the
 * display number the server writes there. end() sends SIGTERM, waits, then falls back to SIGKILL;
 * the destructor calls it before removing the folder. pid stays positive only while a spawned
 * server has not been reaped.
 */
#include "tests/support/XServer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vn::test {

namespace {

// One entry of an authority file for every display of this machine (the wildcard family,
// no address, no display number) with a random MIT-MAGIC-COOKIE-1: the server takes it,
// and Xlib finds it for whatever display number the server chose.
bool writeAuthority(const std::string& path) {
    std::random_device random;
    std::string cookie(16, '\0');
    for (char& byte : cookie) {
        byte = static_cast<char>(random() & 0xFF);
    }
    // Prefixes a field with its length as two big-endian bytes: the 18-byte "MIT-MAGIC-COOKIE-1"
    // gets 0x00 0x12, and an empty field is just 0x00 0x00.
    const auto counted = [](const std::string& field) {
        const auto size = static_cast<std::uint16_t>(field.size());
        return std::string{static_cast<char>(size >> 8), static_cast<char>(size & 0xFF)} + field;
    };
    std::ofstream out(path, std::ios::binary);
    out << std::string("\xFF\xFF", 2) << counted("") << counted("")
        << counted("MIT-MAGIC-COOKIE-1") << counted(cookie);
    return static_cast<bool>(out.flush());
}

} // namespace

XServer::XServer(int width, int height) {
    char pattern[] = "/tmp/x-server-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "no folder for the X server";
        return;
    }
    folder = pattern;
    authorityFile = folder + "/authority";
    if (!writeAuthority(authorityFile)) {
        ADD_FAILURE() << "cannot write " << authorityFile;
        return;
    }
    // The server writes its display number to descriptor 3 once it accepts clients.
    int ready[2];
    // Close-on-exec keeps both ends out of Xvfb; the dup2 onto descriptor 3 gives the child a copy
    // without that flag, so only descriptor 3 survives the exec.
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder + "/server.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::vector<std::string> words = {
        "Xvfb",    "-displayfd", "3",      "-auth",  authorityFile, "-nolisten",
        "tcp",     "-noreset",   "-screen", "0",     screen};
    std::vector<char*> arguments;
    for (const std::string& word : words) {
        arguments.push_back(const_cast<char*>(word.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t started = -1;
    const int spawned = ::posix_spawnp(&started, "Xvfb", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (spawned != 0) {
        ::close(ready[0]);
        ADD_FAILURE() << "cannot start Xvfb";
        return;
    }
    pid = started;
    std::string number;
    pollfd watched{ready[0], POLLIN, 0};
    char digit = 0;
    // Collects digits one byte at a time until a newline, end of file, an error or 20 seconds with
    // no data: a server writing "99\n" gives number "99" and display ":99".
    while (::poll(&watched, 1, 20000) == 1 && ::read(ready[0], &digit, 1) == 1 && digit != '\n') {
        number += digit;
    }
    ::close(ready[0]);
    if (number.empty()) {
        std::ifstream log(folder + "/server.log");
        ADD_FAILURE() << "Xvfb did not start:\n" << std::string(std::istreambuf_iterator<char>(log), {});
        // Kills and reaps the process that started but never reported a display.
        end();
        return;
    }
    name = ":" + number;
}

XServer::~XServer() {
    // Ends the server before removing the folder that holds its authority file and log.
    end();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

bool XServer::end(std::chrono::milliseconds wait) {
    // Never started, or already ended: nothing to wait for.
    if (pid <= 0) {
        return true;
    }
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
        // An error other than EINTR, such as ECHILD when the process is no longer this one's child
        // to wait for, also counts as gone.
        if (ended == pid || (ended < 0 && errno != EINTR)) {
            pid = -1;
            return true;
        }
        // After the deadline, SIGKILL and a blocking waitpid leave no zombie; false reports that
        // SIGTERM was not enough.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace vn::test
