// The game program on a data folder where every lock fails, as on a network share without a
// lock service (flock fails with ENOLCK in the programs started here, through a preloaded
// library). The first copy claims the folder with "Lock.owner", which names its computer and
// its process; a second copy is refused as where locks work (its box, status 1) and writes and
// removes nothing, the first copy's run log included. The first copy killed, the next start
// finds its file stale, runs, and removes the file as it ends.
#include "tests/game/shell/app/GameRun.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every file below folder with its contents.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string contents = "<folder>";
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        files[fs::relative(entry.path(), folder).string()] = contents;
    }
    return files;
}

// Whether done() came true within a limit that leaves room for a loaded machine.
template <typename Done>
bool waitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 3min;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// The file that names the copy holding the folder, as the copy of process pid writes it.
std::string ownerFileOf(pid_t pid) {
    return "\nprocess " + std::to_string(pid) + "\n";
}

class NoLockServiceRunTest : public vn::test::GameRunTest {
protected:
    // The game's environment where every lock fails. AddressSanitizer wants its library loaded
    // first; the preloaded one comes before it and needs nothing of it.
    const std::vector<std::string> locksRefused = {
        "LD_PRELOAD=" REFUSE_LOCKS_LIBRARY,
        "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0",
    };
};

TEST_F(NoLockServiceRunTest, ASecondCopyIsRefusedAndAKilledCopyBlocksNothing) {
    const std::string owner = data + "/Lock.owner";
    ASSERT_NO_FATAL_FAILURE(start(locksRefused));
    const pid_t first = game->pid;
    // The window is open: the first copy has claimed the folder and opened its log. What it
    // writes at its start ends with the system report.
    ASSERT_TRUE(waitFor([&] { return fs::exists(data + "/Logs/Engine.log"); }))
        << "no system report; standard error:\n"
        << output();
    ASSERT_TRUE(fs::exists(owner)) << output();
    EXPECT_NE(folder.read("data/Glimmerfall/Lock.owner").find(ownerFileOf(first)),
              std::string::npos);
    const std::map<std::string, std::string> before = filesBelow(data);
    std::string runLog;
    for (const auto& [name, contents] : before) {
        if (name.starts_with("Logs/Glimmerfall-") &&
            name.ends_with("-" + std::to_string(first) + ".log")) {
            runLog = name;
        }
    }
    ASSERT_FALSE(runLog.empty()) << "no log of the first copy";

    vn::test::ProgramRun second(GLIMMERFALL_PROGRAM, gameEnvironment(locksRefused));
    ASSERT_GT(second.pid, 0);
    const vn::test::XWindow box = vn::test::waitForBoxOf(display, second.pid, 40s);
    ASSERT_NE(box, 0u) << "no box came; standard error:\n" << second.standardError();
    vn::test::pressKey(display, box, XK_Return);
    const int status = second.waitForEnd(20s);
    ASSERT_NE(status, -1) << "the box did not close";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_NE(second.standardError().find("Glimmerfall: Glimmerfall is already running. Only one "
                                          "copy of the game can run at a time."),
              std::string::npos)
        << second.standardError();

    // Nothing written or removed; the first copy's log only grew, if at all.
    std::map<std::string, std::string> after = filesBelow(data);
    ASSERT_TRUE(after.count(runLog)) << "the first copy's log was removed";
    EXPECT_EQ(after[runLog].rfind(before.at(runLog), 0), 0u) << after[runLog];
    after[runLog] = before.at(runLog);
    EXPECT_EQ(after, before);

    const int killed = endWith(SIGKILL);
    ASSERT_TRUE(killed != -1 && WIFSIGNALED(killed)) << "the first copy was not killed";
    ASSERT_TRUE(fs::exists(owner)) << "a killed copy leaves its file";

    ASSERT_NO_FATAL_FAILURE(start(locksRefused));
    EXPECT_TRUE(waitFor([&] {
        return folder.read("data/Glimmerfall/Lock.owner").find(ownerFileOf(game->pid)) !=
               std::string::npos;
    })) << "the new copy never held the folder; standard error:\n"
        << output();
    const int ended = endWith(SIGTERM);
    ASSERT_NE(ended, -1) << "the game did not end; standard error:\n" << output();
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << "status " << ended;
    EXPECT_FALSE(fs::exists(owner)) << "left behind by an orderly end";
    EXPECT_TRUE(fs::exists(data + "/" + runLog)) << "the killed copy's log is kept";
    const std::string log = lastLog();
    EXPECT_NE(log.find("\"" + owner +
                       "\", which names this computer and this process, stops a second copy of "
                       "the game."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("No locks available"), std::string::npos) << log;
}

} // namespace
