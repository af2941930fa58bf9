// The game program, started as a player starts it, and the programs its libraries start and
// that stay: the box SDL shows through zenity where the game's own cannot be shown (no X
// server, a Wayland session), and the dbus-launch that libdbus starts during SDL's start-up
// where no session bus is known, which leaves a process behind. Stand-ins take their places
// on the game's PATH (LingeringProgram.cpp). Each must begin as a program started from the
// shell, none of the close signals blocked, and end with the session: SIGTERM, then SIGHUP,
// to each program of the session, as a logout sends them. The game then goes on its way out:
// the fatal error's box ends it with status 255, having written nothing; the running game
// leaves the normal way.
#include "tests/game/shell/app/GameRun.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using vn::test::closedBy;

// The close signals and SIGPIPE among the bits of a "SigBlk:" or "SigIgn:" value.
std::string namesIn(unsigned long long bits) {
    std::string names;
    for (const auto& [number, name] : {std::pair{SIGHUP, "HUP"}, std::pair{SIGINT, "INT"},
                                       std::pair{SIGPIPE, "PIPE"}, std::pair{SIGTERM, "TERM"}}) {
        if ((bits >> (number - 1) & 1) != 0) {
            names += names.empty() ? name : std::string(" ") + name;
        }
    }
    return names.empty() ? "none" : names;
}

// "blocked: ..., ignored: ..." of a running process, from /proc.
std::string signalsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string blocked = "?";
    std::string ignored = "?";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0) {
            blocked = namesIn(std::stoull(line.substr(7), nullptr, 16));
        } else if (line.rfind("SigIgn:", 0) == 0) {
            ignored = namesIn(std::stoull(line.substr(7), nullptr, 16));
        }
    }
    return "blocked: " + blocked + ", ignored: " + ignored;
}

// What a program started from the shell here begins with: SIGPIPE as this process has it.
std::string signalsFromTheShell() {
    struct sigaction pipe {};
    ::sigaction(SIGPIPE, nullptr, &pipe);
    return std::string("blocked: none, ignored: ") + (pipe.sa_handler == SIG_IGN ? "PIPE" : "none");
}

// A process's name and state ('Z' for one that ended and waits to be reaped); empty name when
// there is no such process.
std::pair<std::string, char> processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size()) {
        return {"", 0};
    }
    return {line.substr(open + 1, close - open - 1), line[close + 2]};
}

class ChildProgramRunTest : public vn::test::GameRunTest {
protected:
    ChildProgramRunTest() {
        fs::create_directories(folder.file("bin"));
        fs::create_directories(folder.file("runtime"));
    }

    // Any stand-in that outlived the test goes with it.
    ~ChildProgramRunTest() override {
        for (const auto& [name, pid] : records()) {
            const auto [running, state] = processState(pid);
            if (running == name && state != 'Z') {
                ::kill(pid, SIGKILL);
            }
        }
    }

    // The stand-in, first on the game's PATH under the name of the program it stands for.
    void standIn(const std::string& name) {
        fs::create_symlink(LINGERING_PROGRAM, folder.file("bin/" + name));
    }

    // The environment entries that put the stand-ins in place.
    [[nodiscard]] std::vector<std::string> standInEnvironment() const {
        const char* path = std::getenv("PATH");
        return {"PATH=" + folder.file("bin") + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
                "LINGERING_RECORD=" + record};
    }

    // The stand-ins started so far, by name and number.
    [[nodiscard]] std::vector<std::pair<std::string, pid_t>> records() const {
        std::vector<std::pair<std::string, pid_t>> started;
        std::istringstream lines(fs::exists(record) ? folder.read("record") : "");
        std::string name;
        long pid = 0;
        while (lines >> name >> pid) {
            started.emplace_back(name, static_cast<pid_t>(pid));
        }
        return started;
    }

    // The number of the stand-in of that name once it has started; -1 when it did not
    // within limit.
    [[nodiscard]] pid_t waitForStandIn(const std::string& name, Clock::duration limit) const {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            for (const auto& [started, pid] : records()) {
                if (started == name) {
                    return pid;
                }
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

    // Whether the process ended within limit.
    static bool endsWithin(pid_t pid, Clock::duration limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            const auto [name, state] = processState(pid);
            if (name.empty() || state == 'Z') {
                return true;
            }
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    // The end of the session: SIGTERM to the game and to the program, then SIGHUP to both.
    void endSession(pid_t program) {
        ::kill(game->pid, SIGTERM);
        ::kill(program, SIGTERM);
        std::this_thread::sleep_for(10ms);
        ::kill(game->pid, SIGHUP);
        ::kill(program, SIGHUP);
    }

    const std::string record = folder.file("record");
};

// Without an X server the window cannot open: the fatal error's box comes through SDL, which
// shows it with zenity on a Wayland desktop, and the game waits for it.
TEST_F(ChildProgramRunTest, ZenitysBoxEndsWithTheSessionAndTheGameAfterIt) {
    standIn("zenity");
    std::vector<std::string> environment = gameEnvironment(standInEnvironment());
    environment.emplace_back("WAYLAND_DISPLAY=wayland-of-the-test");
    std::erase_if(environment,
                  [](const std::string& entry) { return entry.rfind("DISPLAY=", 0) == 0; });
    game = std::make_unique<vn::test::ProgramRun>(GLIMMERFALL_PROGRAM, environment);
    ASSERT_GT(game->pid, 0);

    const pid_t box = waitForStandIn("zenity", 60s);
    ASSERT_GT(box, 0) << "no box through zenity; standard error:\n" << output();
    EXPECT_EQ(signalsOf(box), signalsFromTheShell());
    EXPECT_EQ(game->waitForEnd(300ms), -1) << "the game did not wait for its box";

    endSession(box);
    EXPECT_TRUE(endsWithin(box, 5s)) << "zenity outlived the session";
    const int status = game->waitForEnd(10s);
    ASSERT_NE(status, -1) << "the game outlived the session; standard error:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << "status " << status;
    EXPECT_NE(output().find("Glimmerfall: GLFW initialization failed.\n"), std::string::npos)
        << output();
    // The test's settings, and nothing the game wrote.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Config", "Video"}));
}

// No session bus known: libdbus starts dbus-launch while SDL starts the sound, on a thread
// of the game's, and the bus it starts stays for the session.
TEST_F(ChildProgramRunTest, ABusThatDbusLaunchLeftEndsWithTheSessionAndTheGameLeavesAsEver) {
    if (fs::exists("/usr/bin/dbus-launch")) {
        GTEST_SKIP() << "libdbus starts /usr/bin/dbus-launch before any on PATH, so the "
                        "stand-in cannot take its place";
    }
    standIn("dbus-launch");
    const vn::test::EnvironmentOverride bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    std::vector<std::string> more = standInEnvironment();
    // No bus of the desktop's where libdbus looks for one.
    more.push_back("XDG_RUNTIME_DIR=" + folder.file("runtime"));
    ASSERT_NO_FATAL_FAILURE(start(more));

    const pid_t left = waitForStandIn("dbus-launch", 30s);
    ASSERT_GT(left, 0) << "dbus-launch was not started; standard error:\n" << output();
    EXPECT_EQ(signalsOf(left), signalsFromTheShell());
    // Into the title, past the start-up.
    std::this_thread::sleep_for(2s);

    endSession(left);
    EXPECT_TRUE(endsWithin(left, 5s)) << "the bus dbus-launch left outlived the session";
    expectOrderlyEnd(game->waitForEnd(60s), closedBy("SIGTERM"), {});
}

} // namespace
