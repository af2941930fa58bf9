// The game program, started as a player starts it, ended by the signals with which a
// session ends it: SIGTERM (a logout, a shutdown, kill), SIGINT (Ctrl+C in its terminal) and
// SIGHUP (its terminal closed), and by SIGTERM and SIGHUP one right after the other, as a
// desktop session that ends sends them. Each leaves the way the window's close button does:
// the progress that changed since the last save reaches "Stats" in the final save, the log
// is closed as after any orderly run, and the status is 0. So does a run whose standard
// error leads to a pipe that nobody reads any more.
//
// The progress file the game starts from says that the player has played levels 1 to 4
// (each solved with its star) and seen the intro, with every tutorial and tooltip done.
// The session's run plays: Continue leads into level 5, whose seconds only the final save
// writes. The others end once the menu has read the progress and made its Continue point at
// a level of the demo (the file names level 45 of the full game as the last one played),
// which is a change only the final save writes too.
#include "engine/core/Platform.h"
#include "game/shell/Stats.h"
#include "tests/game/shell/app/GameRun.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using vn::test::closedBy;

// Whether the process pid has taken the signal sent to it: it no longer waits among the
// process's pending signals ("ShdPnd:" of /proc/<pid>/status, a hexadecimal bit set).
bool taken(pid_t pid, int number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("ShdPnd:")) {
            const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
            return (pending & (1ull << (number - 1))) == 0;
        }
    }
    return true;
}

class SignalRunTest : public vn::test::GameRunTest {};

TEST_F(SignalRunTest, ASessionThatEndsInALevelSavesItsSeconds) {
    writeProgress(5);
    const std::string before = folder.read("data/Glimmerfall/Stats");
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadProgress(opens));
    ASSERT_NO_FATAL_FAILURE(enterLevel());
    ASSERT_NO_FATAL_FAILURE(waitForBoard());
    ASSERT_EQ(folder.read("data/Glimmerfall/Stats"), before) << "saved before the signal";

    // As systemd-logind ends the programs of a session (SendSIGHUP): SIGHUP right after the
    // game took SIGTERM. Two signals that wait at once carry no order, and the game takes the
    // lower-numbered first; on a loaded machine the game may not look for 10 ms.
    ::kill(game->pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!taken(game->pid, SIGTERM) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    expectOrderlyEnd(endWith(SIGHUP), closedBy("SIGTERM"));
    const rapidjson::Document saved = progress("Stats");
    ASSERT_TRUE(saved.IsObject());
    EXPECT_GT(saved["time"].GetUint(), timeBefore) << "the seconds in level 5";
    EXPECT_EQ(saved["levels"][4].GetInt(), Stats::levelStarted);
    EXPECT_EQ(saved["last"].GetInt(), 5);
}

// With "Stats" a folder, the final save's failure is the first thing the game writes to
// its standard error, whose reader has gone: the save goes on to the backup.
TEST_F(SignalRunTest, AStandardErrorWithoutReaderDoesNotEndTheFinalSave) {
    writeProgress(45);
    fs::rename(data + "/Stats", data + "/Stats.backup.1");
    fs::create_directory(data + "/Stats");
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));
    game->closeStandardError();

    const int status = endWith(SIGTERM);
    ASSERT_NE(status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = lastLog();
    EXPECT_NE(log.find(closedBy("SIGTERM")), std::string::npos) << log;
    EXPECT_NE(log.find("/Stats\" was not saved"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(data + "/Stats"));
    const rapidjson::Document saved = progress("Stats.backup.1");
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("index"));
    EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1);
    EXPECT_EQ(saved["last"].GetInt(), 1);
}

// Started with no standard stream open, as some launchers and services start programs: the
// game's own files and its display's connection would take the streams' numbers, and the
// final save's failure ("Stats" a folder), written to the standard error stream, would go
// into one of them. The game still ends at the signal, the backup written, the log copied and
// the data folder let go.
TEST_F(SignalRunTest, AGameStartedWithoutStandardStreamsEndsAsEver) {
    writeProgress(45);
    fs::rename(data + "/Stats", data + "/Stats.backup.1");
    fs::create_directory(data + "/Stats");
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start({}, vn::test::ProgramRun::Permissions::asThisProcess,
                                  vn::test::ProgramRun::Streams::closed));
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));

    const int status = endWith(SIGTERM);
    ASSERT_NE(status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::string log = lastLog();
    EXPECT_NE(log.find(closedBy("SIGTERM")), std::string::npos) << log;
    EXPECT_NE(log.find("/Stats\" was not saved"), std::string::npos) << log;
    const rapidjson::Document saved = progress("Stats.backup.1");
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("index"));
    EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1);
    vn::FileLock next;
    EXPECT_EQ(next.tryLockFolder(data), vn::FileLock::Result::Taken) << "the folder let go";
}

struct Ending {
    int number;
    const char* name;
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

// The progress read, the menu built, and the signal: Continue now points at level 1.
class SignalRunTestShort : public SignalRunTest, public testing::WithParamInterface<Ending> {};

TEST_P(SignalRunTestShort, SignalOnceTheMenuHasReadTheProgressSavesIt) {
    const auto [number, name] = GetParam();
    writeProgress(45);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    // The pages are built in the frame after the loader has read the file.
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));

    expectOrderlyEnd(endWith(number), closedBy(name));
    const rapidjson::Document saved = progress("Stats");
    ASSERT_TRUE(saved.IsObject());
    EXPECT_EQ(saved["last"].GetInt(), 1);
    EXPECT_EQ(saved["time"].GetUint(), timeBefore);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalRunTestShort,
                         testing::Values(Ending{SIGINT, "SIGINT"}, Ending{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name + 3); });

} // namespace
