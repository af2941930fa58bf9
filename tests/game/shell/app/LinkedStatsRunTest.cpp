// The game program, started as a player starts it, on a data folder whose "Stats" is a
// symbolic link, as players keep their progress in a synced or backed-up folder. Through a
// link to a file, the progress is read and the final save replaces that file: the link stays,
// and the backup is a file of the data folder. Through a link whose file cannot be reached (a
// drive that is not mounted), the backup's progress is served and the final save keeps the
// link as it is under another name, writing nothing where it leads.
#include "tests/game/shell/app/GameRun.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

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

TEST_F(LinkedStatsRunTest, ALinkThatLeadsNowhereIsKept) {
    const std::string unmounted = folder.file("drive/Stats");
    fs::create_directories(folder.file("drive"));
    folder.write("data/Glimmerfall/Stats.backup.1", progressText(4, indexBefore, 45));
    fs::create_symlink(unmounted, data + "/Stats");

    int status = -1;
    ASSERT_NO_FATAL_FAILURE(playToTheMenuAndQuit(data, "Stats.backup.1", status));
    // The file that cannot be read is an error of the run, whose own log stays.
    ASSERT_NE(status, -1) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(fs::is_symlink(data + "/Stats.unusable"));
    EXPECT_EQ(fs::read_symlink(data + "/Stats.unusable"), unmounted);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/Stats")));
    EXPECT_TRUE(fs::is_empty(folder.file("drive"))) << "written where the link leads";
    const rapidjson::Document saved = progress("Stats");
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("index"));
    EXPECT_EQ(saved["index"].GetUint(), indexBefore + 1);
    const std::string log = lastLog();
    EXPECT_NE(log.find(closed), std::string::npos) << log;
    EXPECT_NE(log.find("cannot be read (it is a link to \"" + unmounted +
                       "\", which cannot be reached (No such file or directory))"),
              std::string::npos)
        << log;
}

} // namespace
