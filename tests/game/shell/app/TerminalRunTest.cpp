// The game program started from an interactive shell in a terminal, in the foreground as a
// player types its name, and the terminal window closed under it (a pseudo-terminal whose
// other end this test holds and closes). The game then gets SIGHUP twice: the shell passes
// the hang-up on to its job, and the system sends its own once the shell, the session's
// leader, has gone. Neither forces the end: the game leaves the way its window's close
// button does, the final save done and the log copied, though its terminal is gone and every
// write there fails. A logout with the game in a terminal adds SIGTERM before the hang-ups.
#include "tests/game/shell/app/GameRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using vn::test::closedBy;

// The number of a process whose parent is parent and whose name is name; -1 when none.
pid_t childNamed(pid_t parent, const std::string& name) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string number = entry.path().filename().string();
        if (number.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (comm) state ppid ...": the name may hold spaces, the last ')' ends it.
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 &&
            ppid == parent && line.substr(open + 1, close - open - 1) == name) {
            return static_cast<pid_t>(std::stol(number));
        }
    }
    return -1;
}

class TerminalRunTest : public vn::test::GameRunTest {
protected:
    TerminalRunTest() {
        // The game outlives the shell that started it: it is handed to this process then,
        // which can wait for it.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    ~TerminalRunTest() override {
        stopReading();
        if (terminal >= 0) {
            ::close(terminal);
        }
        for (const pid_t pid : {gamePid, shell}) {
            if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // bash -i on a new pseudo-terminal, the leader of a session of its own with that terminal
    // as its controlling one, and the game's path typed at its prompt.
    void startInTerminal() {
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(::grantpt(terminal), 0);
        ASSERT_EQ(::unlockpt(terminal), 0);
        const std::string device = ::ptsname(terminal);
        std::vector<std::string> environment =
            gameEnvironment({"TERM=dumb", "PS1=$ ", "HISTFILE=/dev/null"});
        std::vector<char*> variables;
        for (std::string& variable : environment) {
            variables.push_back(variable.data());
        }
        variables.push_back(nullptr);
        const char* arguments[] = {"bash", "--norc", "--noprofile", "-i", nullptr};
        shell = ::fork();
        ASSERT_GE(shell, 0);
        if (shell == 0) {
            // As a terminal window starts its shell.
            ::setsid();
            const int side = ::open(device.c_str(), O_RDWR);
            if (side < 0) {
                ::_exit(127);
            }
            for (const int stream : {0, 1, 2}) {
                ::dup2(side, stream);
            }
            if (side > 2) {
                ::close(side);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
                ::signal(number, SIG_DFL);
            }
            ::execve("/bin/bash", const_cast<char* const*>(arguments), variables.data());
            ::_exit(127);
        }
        // The terminal shows what is written to it; a terminal nobody reads would fill up
        // and hold the writers.
        reader = std::thread([this] {
            while (!stopping) {
                pollfd watched{terminal, POLLIN, 0};
                if (::poll(&watched, 1, 100) > 0) {
                    char buffer[4096];
                    const ssize_t count = ::read(terminal, buffer, sizeof buffer);
                    if (count <= 0) {
                        break;
                    }
                    const std::lock_guard lock(shownMutex);
                    shown.append(buffer, static_cast<std::size_t>(count));
                }
            }
        });
        const std::string typed = std::string("'") + GLIMMERFALL_PROGRAM + "'\n";
        ASSERT_EQ(::write(terminal, typed.data(), typed.size()),
                  static_cast<ssize_t>(typed.size()));
        const auto deadline = Clock::now() + 30s;
        while ((gamePid = childNamed(shell, "Glimmerfall")) < 0) {
            ASSERT_LT(Clock::now(), deadline) << "the game never started; the terminal:\n"
                                              << output();
            std::this_thread::sleep_for(50ms);
        }
        window = vn::test::waitForWindowOf(display, gamePid, 60s);
        ASSERT_NE(window, 0u) << "no window; the terminal:\n" << output();
    }

    // The terminal window closed: this end of the terminal goes.
    void closeTerminal() {
        stopReading();
        ::close(terminal);
        terminal = -1;
    }

    // The wait status of the game once it has ended; -1 when it did not within 60 s.
    int waitForGame() {
        const auto deadline = Clock::now() + 60s;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(gamePid, &status, WNOHANG) == gamePid) {
                gamePid = -1;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    std::string output() override {
        const std::lock_guard lock(shownMutex);
        return shown;
    }

    pid_t shell = -1;
    pid_t gamePid = -1;

private:
    void stopReading() {
        stopping = true;
        if (reader.joinable()) {
            reader.join();
        }
    }

    int terminal = -1;
    std::thread reader;
    std::atomic<bool> stopping{false};
    std::mutex shownMutex;
    std::string shown;
};

// The menu has read the progress and made its Continue point at a level of the demo (the
// file names level 45 of the full game): a change that only the final save writes.
TEST_F(TerminalRunTest, AClosedTerminalIsAnOrderlyEnd) {
    writeProgress(45);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(startInTerminal());
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));

    closeTerminal();
    const int status = waitForGame();
    expectOrderlyEnd(status, closedBy("SIGHUP"));
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    const rapidjson::Document saved = progress("Stats");
    ASSERT_TRUE(saved.IsObject());
    EXPECT_EQ(saved["last"].GetInt(), 1);
}

// "Stats" a folder: the final save's failure is written to the terminal, which is gone
// (EIO); the save goes on to the backup, and the log is closed and copied.
TEST_F(TerminalRunTest, AWriteToTheGoneTerminalDoesNotStopTheFinalSave) {
    writeProgress(45);
    fs::rename(data + "/Stats", data + "/Stats.backup.1");
    fs::create_directory(data + "/Stats");
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(startInTerminal());
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));

    closeTerminal();
    const int status = waitForGame();
    ASSERT_NE(status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = lastLog();
    EXPECT_NE(log.find(closedBy("SIGHUP")), std::string::npos) << log;
    EXPECT_NE(log.find("/Stats\" was not saved"), std::string::npos) << log;
    const rapidjson::Document saved = progress("Stats.backup.1");
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("index"));
    EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1);
    EXPECT_EQ(saved["last"].GetInt(), 1);
}

// A logout with the game in a terminal: the session's SIGTERM, then the terminal closes.
TEST_F(TerminalRunTest, ALogoutWithTheGameInATerminalIsAnOrderlyEnd) {
    writeProgress(45);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(startInTerminal());
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));

    ::kill(gamePid, SIGTERM);
    closeTerminal();
    const int status = waitForGame();
    expectOrderlyEnd(status, closedBy("SIGTERM"));
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
}

} // namespace
