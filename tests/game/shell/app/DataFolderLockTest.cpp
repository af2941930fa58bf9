// A second copy of the game on a data folder another copy holds: it tells the player in the
// language of the settings and ends before it writes anything; once the first copy has
// gone, the game starts as ever and holds the folder until it shuts down.
#include "game/shell/app/DataFolderLock.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Program.h"
#include "platform/linux/MessageBox.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/KilledChild.h"
#include "tests/support/NonFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every file below the data folder with its contents.
std::vector<std::pair<std::string, std::string>> snapshot(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        std::string contents = "<folder>";
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        files.emplace_back(name, contents);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The boxes shown while it lives, instead of showing them.
class BoxCapture {
public:
    BoxCapture() {
        previous = platform::linux::setBoxPresenter(
            [this](platform::linux::BoxIcon icon, const std::string&, const std::string& text) {
                boxes.push_back({icon, text});
            });
    }
    ~BoxCapture() { platform::linux::setBoxPresenter(previous); }
    BoxCapture(const BoxCapture&) = delete;
    BoxCapture& operator=(const BoxCapture&) = delete;

    struct Box {
        platform::linux::BoxIcon icon;
        std::string text;
    };
    std::vector<Box> boxes;

private:
    platform::linux::BoxPresenter previous;
};

TEST(DataFolderLockTest, ASecondCopySaysSoInTheSettingsLanguageAndWritesNothing) {
    const struct {
        const char* config; // null: a pipe in its place, which is not waited on
        const char* box;
    } cases[] = {
        {R"({ "language" : "czech", "music" : 0.35 })",
         "Glimmerfall už běží. Najednou může běžet jen jedna kopie hry."},
        // No language: a first copy would write "Config" afresh; a second leaves it be.
        {R"({ "music" : 0.35 })",
         "Glimmerfall is already running. Only one copy of the game can run at a time."},
        {"not a settings file",
         "Glimmerfall is already running. Only one copy of the game can run at a time."},
        {nullptr, "Glimmerfall is already running. Only one copy of the game can run at a time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config != nullptr ? c.config : "a pipe");
        const shelltest::DataFolder folder;
        std::optional<vn::test::NamedPipe> pipe;
        if (c.config != nullptr) {
            folder.write("Config", c.config);
        } else {
            pipe.emplace(folder.file("Config"));
        }
        folder.write("Stats", "progress of the first copy");
        const std::string leftover = "Config." + std::to_string(vn::test::endedProcess()) + ".1.tmp";
        folder.write(leftover, "a save cut short");

        // The first copy.
        vn::FileLock first;
        ASSERT_EQ(first.tryLock(getDataFolderLockPath()), vn::FileLock::Result::Taken);
        const auto before = snapshot(folder.file(""));

        const BoxCapture boxes;
        const shelltest::LogCapture log;
        auto data = std::make_unique<GameData>();
        EXPECT_FALSE(startUp(*data));
        data.reset();

        EXPECT_EQ(snapshot(folder.file("")), before) << "nothing written, nothing removed";
        EXPECT_TRUE(c.config != nullptr || fs::is_fifo(folder.file("Config")));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].icon, platform::linux::BoxIcon::Information);
        EXPECT_EQ(boxes.boxes[0].text, c.box);
        const std::string root = fs::path(folder.file("Config")).parent_path().string();
        EXPECT_EQ(log.count("| Warning | Glimmerfall | The game is already running on the data "
                            "folder \"" +
                            root + "\"; this copy ends without writing anything.\n"),
                  1)
            << log.str();
    }
}

// Once the first copy has ended, the next starts, writes as ever and holds the folder
// until its shutdown.
TEST(DataFolderLockTest, TheNextCopyStartsOnceTheFirstHasGone) {
    const shelltest::DataFolder folder;
    folder.write("Config", R"({ "music" : 0.35 })");
    {
        vn::FileLock first;
        ASSERT_EQ(first.tryLock(getDataFolderLockPath()), vn::FileLock::Result::Taken);
    }
    const BoxCapture boxes;
    vn::detail::resetLogging();
    auto data = std::make_unique<GameData>();
    ASSERT_TRUE(startUp(*data));
    EXPECT_NE(folder.read("Config").find("\"language\" : \"english\""), std::string::npos)
        << "written afresh, as a first start does";
    EXPECT_TRUE(fs::is_directory(folder.file("Logs")));

    vn::FileLock another;
    EXPECT_EQ(another.tryLock(getDataFolderLockPath()), vn::FileLock::Result::Busy)
        << "held while the game runs";
    shutDown(*data);
    data.reset();
    EXPECT_EQ(another.tryLock(getDataFolderLockPath()), vn::FileLock::Result::Taken)
        << "let go at shutdown";
    for (const auto& box : boxes.boxes) {
        EXPECT_EQ(box.text.find("already running"), std::string::npos) << box.text;
    }
}

// A folder or a pipe where the lock file should be: the game cannot tell whether another
// copy runs, says so in its log and goes on (it neither waits on the pipe nor writes
// through it).
TEST(DataFolderLockTest, ALockFileThatCannotBeLockedIsLoggedAndTheGameGoesOn) {
    const struct {
        const char* kind;
        const char* reason;
    } cases[] = {{"folder", "Is a directory"}, {"pipe", "not a regular file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const shelltest::DataFolder folder;
        std::optional<vn::test::NamedPipe> pipe;
        if (c.kind == std::string("folder")) {
            fs::create_directories(folder.file("Lock"));
        } else {
            pipe.emplace(folder.file("Lock"));
        }
        const BoxCapture boxes;
        vn::detail::resetLogging();
        auto data = std::make_unique<GameData>();
        ASSERT_TRUE(startUp(*data));
        shutDown(*data);
        data.reset();
        EXPECT_EQ(fs::status(folder.file("Lock")).type(),
                  pipe ? fs::file_type::fifo : fs::file_type::directory);
        EXPECT_FALSE(pipe && pipe->waitedOn());
        const std::string log = folder.read("Logs/Glimmerfall.log");
        EXPECT_NE(log.find("| Warning | Glimmerfall | The data folder cannot be locked (\"" +
                           folder.file("Lock") + "\": " + c.reason +
                           "); a second copy of the game started on it would not be stopped.\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("| Info    | Glimmerfall | Version 1.1.0 (Demo)\n"), std::string::npos);
    }
}

} // namespace
