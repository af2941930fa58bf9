// The game program, started as a player starts it, on a data folder whose "Stats" the
// player's account may not read (restored from a backup with another owner), beside a whole
// but older "Stats.backup.1". The game names the file and the reason in its log, serves the
// backup's progress, and when it saves, moves the unreadable file aside as it is rather than
// replacing it; nothing is said to be lost. The run ends once the menu's loader has read the
// progress, by closing the window.
//
// Under root the program starts without the capabilities that pass over permission bits,
// as a player's program runs (ProgramRun::Permissions::bits).
#include "game/shell/Stats.h"
#include "tests/game/shell/app/GameRun.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class UnreadableStatsRunTest : public vn::test::GameRunTest {};

TEST_F(UnreadableStatsRunTest, TheGameServesTheBackupAndKeepsTheFileItCannotRead) {
    const std::string unreadable = progressText(4, 7, 4);
    folder.write("data/Glimmerfall/Stats", unreadable);
    ASSERT_EQ(::chmod((data + "/Stats").c_str(), 0), 0);
    folder.write("data/Glimmerfall/Stats.backup.1", progressText(2, 6, 2));

    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start({}, vn::test::ProgramRun::Permissions::bits));
    // "Stats" never opens; the backup does once the loader has passed over "Stats". The
    // menu's pages are built in the frame after the loader has read the progress.
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens, "Stats.backup.1"));
    vn::test::requestClose(display, window);
    const int status = game->waitForEnd(60s);
    ASSERT_NE(status, -1) << "the game did not end; standard error:\n" << game->standardError();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << "; standard error:\n"
        << game->standardError();

    // The file the game could not read is kept as it was, under its kept name.
    struct stat kept {};
    ASSERT_EQ(::lstat((data + "/Stats.unusable").c_str(), &kept), 0)
        << "no Stats.unusable; standard error:\n"
        << game->standardError();
    EXPECT_TRUE(S_ISREG(kept.st_mode));
    EXPECT_EQ(kept.st_mode & 07777, 0u);
    ASSERT_EQ(::chmod((data + "/Stats.unusable").c_str(), 0600), 0);
    EXPECT_EQ(folder.read("data/Glimmerfall/Stats.unusable"), unreadable);
    EXPECT_FALSE(fs::exists(data + "/Stats.unusable.2"));
    // "Stats" and the backup hold the backup's progress, saved once more.
    for (const char* name : {"Stats", "Stats.backup.1"}) {
        const rapidjson::Document saved = progress(name);
        ASSERT_TRUE(saved.IsObject() && saved.HasMember("index")) << name;
        EXPECT_EQ(saved["index"].GetUint(), 7u) << name;
        EXPECT_EQ(saved["levels"][1].GetInt(), Stats::levelSolvedWithStar) << name;
        EXPECT_NE(saved["levels"][2].GetInt(), Stats::levelSolvedWithStar) << name;
    }

    const std::string log = lastLog();
    const std::string stats = data + "/Stats";
    for (const std::string& line : {
             "| Error   | Stats | The stats in \"" + stats +
                 "\" cannot be read (Permission denied): the file is kept, and moved aside "
                 "before a save replaces it.\n",
             "| Warning | Stats | The progress is taken from \"" + stats + ".backup.1\".\n",
             "| Warning | Stats | \"" + stats + "\" is moved to \"" + stats +
                 ".unusable\" before it is replaced.\n",
         }) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nnot in the log:\n" << log;
    }
    EXPECT_EQ(log.find("was not saved"), std::string::npos) << log;
}

} // namespace
