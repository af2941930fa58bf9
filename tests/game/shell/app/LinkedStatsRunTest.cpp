// The game program, started as a player starts it, on a data folder whose "Stats" is a
// symbolic link, as players keep their progress in a synced or backed-up folder. Through a
// link to a file, the progress is read and the final save replaces that file: the link stays,
// and the backup is a file of the data folder. Through a link whose folder cannot be reached
// (a drive that is not mounted), the backup's progress is served and the link stays, with
// nothing written where it leads until the drive is back.
#include "game/shell/Stats.h"
#include "tests/game/shell/app/GameRun.h"

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LinkedStatsRunTest : public vn::test::GameRunTest {
protected:
    // Plays up to the menu, which makes Continue point at a level of the demo (the file names
    // level 45 of the full game): a change that only the final save writes. Then SIGTERM.
    // The menu's loader has read the progress once the file named opens in that folder; the
    // menu has made its pages from it once the main menu shows. Its wait status in status.
    void playToTheMenuAndQuit(const std::string& watched, const std::string& name, int& status) {
        vn::test::OpenWatch opens(watched);
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens, name));
        status = endWith(SIGTERM);
    }

    const std::string closed =
        "| Info    | Glimmerfall | The system asked the game to close (SIGTERM).\n";
};

TEST_F(LinkedStatsRunTest, TheProgressIsSavedThroughTheLink) {
    const std::string synced = folder.file("synced/Stats");
    fs::create_directories(folder.file("synced"));
    folder.write("synced/Stats", progressText(4, indexBefore, 45));
    fs::create_symlink(synced, data + "/Stats");

    // Opened through the link, the file opens in its own folder.
    int status = -1;
    ASSERT_NO_FATAL_FAILURE(playToTheMenuAndQuit(folder.file("synced"), "Stats", status));
    expectOrderlyEnd(status, closed, {"Stats.backup.1"});
    EXPECT_TRUE(fs::is_symlink(data + "/Stats"));
    EXPECT_EQ(fs::read_symlink(data + "/Stats"), synced);
    const rapidjson::Document saved = progress("../../synced/Stats");
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("index"));
    EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1);
    EXPECT_EQ(saved["last"].GetInt(), 1);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/Stats.backup.1")));
    EXPECT_EQ(fs::directory_iterator(folder.file("synced"))->path().filename(), "Stats")
        << "nothing else left beside the file";
}

// A link into a synced folder on a drive that is not mounted, across two starts, the drive
// put back in between with the older file it held. At the first the player is told once, in
// a box at the load; the backup's progress is served, the final save writes the backup with
// no box and nothing where the link leads, and the link stays. At the next the backup holds
// the newest save and is taken over the older file, and the final save goes through the link.
TEST_F(LinkedStatsRunTest, ALinkIntoAMissingFolderStaysAndTheNewestSaveGoesThroughIt) {
    const std::string target = folder.file("drive/synced/Stats");
    fs::create_directories(folder.file("drive"));
    folder.write("data/Glimmerfall/Stats.backup.1", progressText(4, indexBefore, 45));
    fs::create_symlink(target, data + "/Stats");

    {
        vn::test::OpenWatch opens(data);
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_NO_FATAL_FAILURE(loadProgress(opens, "Stats.backup.1"));
        const vn::test::XWindow box = vn::test::waitForBoxOf(display, game->pid, 60s);
        ASSERT_NE(box, 0u) << "no box came; standard error:\n" << output();
        const vn::test::Screenshot shot = vn::test::grabWindow(display, box);
        for (const char* text : {"reached", "newest"}) {
            EXPECT_TRUE(vn::test::showsText(display, shot, text)) << text;
        }
        vn::test::pressKey(display, box, XK_Return);
        ASSERT_NO_FATAL_FAILURE(waitForPage("the main menu"));
        // A box at the final save would hold the game up past the wait.
        const int status = endWith(SIGTERM);
        ASSERT_NE(status, -1) << "the game did not end; standard error:\n" << output();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_TRUE(fs::is_symlink(data + "/Stats"));
    EXPECT_EQ(fs::read_symlink(data + "/Stats"), target);
    EXPECT_FALSE(fs::exists(fs::symlink_status(data + "/Stats.unusable")));
    EXPECT_TRUE(fs::is_empty(folder.file("drive"))) << "written where the link leads";
    const rapidjson::Document backup = progress("Stats.backup.1");
    ASSERT_TRUE(backup.IsObject() && backup.HasMember("index"));
    EXPECT_EQ(backup["index"].GetUint(), indexBefore + 1);
    EXPECT_EQ(backup["last"].GetInt(), 1);
    const std::string firstLog = lastLog();
    EXPECT_NE(firstLog.find(closed), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("cannot be read (it is a link to \"" + target +
                            "\", which cannot be reached (No such file or directory)): the link "
                            "stays as it is"),
              std::string::npos)
        << firstLog;

    fs::create_directories(folder.file("drive/synced"));
    folder.write("drive/synced/Stats", progressText(3, indexBefore - 2, 45));
    int status = -1;
    ASSERT_NO_FATAL_FAILURE(playToTheMenuAndQuit(folder.file("drive/synced"), "Stats", status));
    ASSERT_NE(status, -1) << "the game did not end; standard error:\n" << output();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(fs::is_symlink(data + "/Stats"));
    const rapidjson::Document saved = progress("../../drive/synced/Stats");
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("index"));
    EXPECT_EQ(saved["index"].GetUint(), indexBefore + 2);
    EXPECT_EQ(saved["levels"][3].GetInt(), Stats::levelSolvedWithStar) << "the backup's progress";
    const std::string log = lastLog();
    EXPECT_NE(log.find(closed), std::string::npos) << log;
    EXPECT_EQ(log.find("| Error   |"), std::string::npos) << log;
    EXPECT_NE(log.find("| Warning | Stats | The progress is taken from \"" + data +
                       "/Stats.backup.1\": its save (" + std::to_string(indexBefore + 1) +
                       ") is newer than the one in \"" + data + "/Stats\" (" +
                       std::to_string(indexBefore - 2) + ")."),
              std::string::npos)
        << log;
}

} // namespace
