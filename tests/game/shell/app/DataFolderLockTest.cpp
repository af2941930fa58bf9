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
#include "tests/support/FileFaults.h"
#include "tests/support/KilledChild.h"
#include "tests/support/NonFiles.h"
#include "tests/support/RefusedLocks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

// Two copies that see different things at "Lock", because it was replaced between their
// starts or stands there from the first: the second copy is stopped in every order, writes
// nothing (not even a "Lock" of its own), and once the first has gone the next one starts.
TEST(DataFolderLockTest, ASecondCopyIsStoppedWhateverStandsAtLock) {
    enum class Kind { Missing, File, Folder, Pipe };
    const struct {
        const char* name;
        Kind atFirst;  // what stands at "Lock" when the first copy starts
        Kind atSecond; // what stands there when the second starts
        bool replaced; // removed and made again in between (the first copy's file included)
    } cases[] = {
        {"the same file at both starts", Kind::File, Kind::File, false},
        {"the same folder at both starts", Kind::Folder, Kind::Folder, false},
        {"the same pipe at both starts", Kind::Pipe, Kind::Pipe, false},
        {"a file, then another file", Kind::File, Kind::File, true},
        {"a file, then a folder", Kind::File, Kind::Folder, true},
        {"a file, then a pipe", Kind::File, Kind::Pipe, true},
        {"a folder, then a file", Kind::Folder, Kind::File, true},
        {"a pipe, then a file", Kind::Pipe, Kind::File, true},
        {"missing, then removed again", Kind::Missing, Kind::Missing, true},
        {"missing, then a folder", Kind::Missing, Kind::Folder, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const shelltest::DataFolder folder;
        const std::string lock = folder.file("Lock");
        std::optional<vn::test::NamedPipe> pipe;
        const auto put = [&](Kind kind) {
            pipe.reset();
            fs::remove_all(lock);
            if (kind == Kind::File) {
                folder.write("Lock", "");
            } else if (kind == Kind::Folder) {
                fs::create_directories(lock);
            } else if (kind == Kind::Pipe) {
                pipe.emplace(lock);
            }
        };
        put(c.atFirst);
        DataFolderLock first;
        ASSERT_EQ(first.tryLock(), DataFolderLock::Result::Taken);
        if (c.replaced) {
            put(c.atSecond);
        }
        const auto before = snapshot(folder.file(""));

        DataFolderLock second;
        EXPECT_EQ(second.tryLock(), DataFolderLock::Result::Busy);
        EXPECT_EQ(snapshot(folder.file("")), before) << "nothing written, nothing removed";
        EXPECT_FALSE(pipe && pipe->waitedOn());

        first.release();
        EXPECT_EQ(second.tryLock(), DataFolderLock::Result::Taken);
        DataFolderLock third;
        EXPECT_EQ(third.tryLock(), DataFolderLock::Result::Busy);
    }
}

// A folder or a pipe where the lock file should be: the game says so in its log, neither
// waits on the pipe nor writes through it, and goes on holding the data folder itself until
// its shutdown.
TEST(DataFolderLockTest, ALockFileThatCannotBeLockedIsLoggedAndTheFolderIsHeld) {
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
        DataFolderLock another;
        EXPECT_EQ(another.tryLock(), DataFolderLock::Result::Busy) << "held while the game runs";
        shutDown(*data);
        data.reset();
        EXPECT_EQ(another.tryLock(), DataFolderLock::Result::Taken) << "let go at shutdown";
        another.release();

        EXPECT_EQ(fs::status(folder.file("Lock")).type(),
                  pipe ? fs::file_type::fifo : fs::file_type::directory);
        EXPECT_FALSE(pipe && pipe->waitedOn());
        const std::string log = folder.read("Logs/Glimmerfall.log");
        EXPECT_NE(log.find("| Info    | Glimmerfall | \"" + folder.file("Lock") +
                           "\" cannot be locked (" + c.reason +
                           "): it is left as it is, and the data folder itself stops a second "
                           "copy of the game.\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("| Warning |"), std::string::npos) << log;
        EXPECT_NE(log.find("| Info    | Glimmerfall | Version 1.1.0 (Demo)\n"), std::string::npos);
    }
}

// A link at "Lock" that leads nowhere (or out of the data folder) is not followed: nothing is
// made where it leads, the link stays, and the data folder itself is held.
TEST(DataFolderLockTest, ALinkAtLockIsNotFollowed) {
    const shelltest::DataFolder folder;
    const vn::test::TemporaryFolder elsewhere;
    fs::create_symlink(elsewhere.file("Lock"), folder.file("Lock"));
    DataFolderLock first;
    EXPECT_EQ(first.tryLock(), DataFolderLock::Result::Taken);
    EXPECT_FALSE(fs::exists(elsewhere.file("Lock"))) << "made where the link leads";
    EXPECT_TRUE(fs::is_symlink(folder.file("Lock")));
    const shelltest::LogCapture log;
    first.logWhatIsNotLocked();
    EXPECT_EQ(log.count("| Info    | Glimmerfall | \"" + folder.file("Lock") +
                        "\" cannot be locked (it is a link, which is not followed): it is left "
                        "as it is, and the data folder itself stops a second copy of the "
                        "game.\n"),
              1)
        << log.str();
    DataFolderLock second;
    EXPECT_EQ(second.tryLock(), DataFolderLock::Result::Busy);
}

// What is logged when a part of the claim, or all of it, cannot be taken: the data folder
// cannot be locked when it cannot be opened (no read permission, which a process of root
// passes over unless it gives up those rights, as a player's program runs).
TEST(DataFolderLockTest, WhatCannotBeLockedIsLoggedWithItsReason) {
    const struct {
        bool folderReadable;
        bool lockIsFolder;
        bool spareIsFolder; // "Lock.2" a folder too
        bool ownerIsFolder; // "Lock.owner" a folder too
        DataFolderLock::Result result;
        const char* line; // {folder}, {lock}, {spare} and {owner} stand for the paths
    } cases[] = {
        {true, false, false, false, DataFolderLock::Result::Taken, ""},
        {true, true, false, false, DataFolderLock::Result::Taken,
         "| Info    | Glimmerfall | \"{lock}\" cannot be locked (Is a directory): it is left as "
         "it is, and the data folder itself stops a second copy of the game.\n"},
        {false, false, false, false, DataFolderLock::Result::Taken,
         "| Info    | Glimmerfall | The data folder \"{folder}\" itself cannot be locked "
         "(Permission denied); its lock file \"{lock}\" stops a second copy of the game.\n"},
        {false, true, false, false, DataFolderLock::Result::Taken,
         "| Info    | Glimmerfall | The data folder \"{folder}\" itself cannot be locked "
         "(Permission denied), nor \"{lock}\" (Is a directory): \"{spare}\" stops a second "
         "copy of the game.\n"},
        {false, true, true, false, DataFolderLock::Result::Taken,
         "| Info    | Glimmerfall | The data folder cannot be locked (\"{folder}\": Permission "
         "denied; \"{lock}\": Is a directory; \"{spare}\": Is a directory): \"{owner}\", which "
         "names this computer and this process, stops a second copy of the game. A copy that "
         "is killed leaves it; the next start on this computer removes it.\n"},
        {false, true, true, true, DataFolderLock::Result::Failed,
         "| Warning | Glimmerfall | The data folder cannot be locked (\"{folder}\": Permission "
         "denied; \"{lock}\": Is a directory; \"{spare}\": Is a directory; \"{owner}\": Is a "
         "directory); a second copy of the game started on it would not be stopped.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const shelltest::DataFolder folder;
        if (c.lockIsFolder) {
            fs::create_directories(folder.file("Lock"));
        } else {
            folder.write("Lock", "");
        }
        if (c.spareIsFolder) {
            fs::create_directories(folder.file("Lock.2"));
        }
        if (c.ownerIsFolder) {
            fs::create_directories(folder.file("Lock.owner"));
        }
        const std::string root = getDataFolderPath();
        DataFolderLock lock;
        DataFolderLock::Result result{};
        DataFolderLock::Result second{};
        {
            // The data folder as a player's program finds it when its mode is 300: files can
            // be made and opened in it, but it cannot be opened itself.
            std::optional<vn::test::UnreadableFolder> unreadable;
            if (!c.folderReadable) {
                unreadable.emplace(root);
            }
            result = lock.tryLock();
            DataFolderLock another;
            second = another.tryLock();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(second, c.result == DataFolderLock::Result::Taken
                              ? DataFolderLock::Result::Busy
                              : DataFolderLock::Result::Failed)
            << "a second copy is stopped wherever the first could lock something";
        const shelltest::LogCapture log;
        lock.logWhatIsNotLocked();
        std::string line = c.line;
        for (const auto& [name, path] :
             {std::pair<std::string, std::string>{"{folder}", root},
              {"{lock}", folder.file("Lock")},
              {"{spare}", folder.file("Lock.2")},
              {"{owner}", folder.file("Lock.owner")}}) {
            for (auto at = line.find(name); at != std::string::npos; at = line.find(name)) {
                line.replace(at, name.size(), path);
            }
        }
        if (line.empty()) {
            EXPECT_EQ(log.str(), "");
        } else {
            EXPECT_EQ(log.count(line), 1) << log.str();
            EXPECT_EQ(log.count("\n"), 1) << log.str();
        }
    }
}

// On a folder where every lock fails (a network share without a lock service), the file
// that names the copy holding the folder stops a second copy, which writes nothing; it goes
// when the first copy shuts down, also when its display went away, and the next copy starts.
TEST(DataFolderLockTest, WhereNoLockCanBeHadTheOwnerFileStopsASecondCopy) {
    const struct {
        const char* name;
        void (*shutDown)(GameData&);
    } ways[] = {{"shut down", shutDown}, {"display lost", shutDownWithoutDisplay}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const shelltest::DataFolder folder;
        folder.write("Config", R"({ "music" : 0.35 })");
        const vn::test::RefusedLocks refused;
        const BoxCapture boxes;
        vn::detail::resetLogging();
        auto data = std::make_unique<GameData>();
        ASSERT_TRUE(startUp(*data));
        EXPECT_EQ(folder.read("Lock.owner"), vn::OwnerFileLock::describe(vn::getProcessId()));
        const auto before = snapshot(folder.file(""));

        DataFolderLock second;
        EXPECT_EQ(second.tryLock(), DataFolderLock::Result::Busy);
        EXPECT_TRUE(second.getHolder().named);
        EXPECT_TRUE(second.getHolder().owner.thisMachine);
        EXPECT_EQ(snapshot(folder.file("")), before) << "nothing written, nothing removed";

        way.shutDown(*data);
        data.reset();
        EXPECT_FALSE(fs::exists(folder.file("Lock.owner"))) << "removed on the way out";
        const std::string log = folder.read("Logs/Glimmerfall.log");
        EXPECT_NE(log.find("| Info    | Glimmerfall | The data folder cannot be locked (\"" +
                           getDataFolderPath() + "\": No locks available; \"" +
                           getDataFolderLockPath() + "\": No locks available; \"" +
                           getSpareLockPath() + "\": No locks available): \"" +
                           getOwnerLockPath() + "\", which names this computer and this process"),
                  std::string::npos)
            << log;
        EXPECT_EQ(second.tryLock(), DataFolderLock::Result::Taken);
        EXPECT_TRUE(fs::exists(folder.file("Lock.owner")));
        second.release();
        EXPECT_FALSE(fs::exists(folder.file("Lock.owner")));
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// The box of a copy refused by the file that names the holder: where that is a copy of this
// computer, as ever; where it is another computer, or the file names none, the player is told
// how to let the game start when it does not run there. Nothing is written or removed.
TEST(DataFolderLockTest, ACopyRefusedByTheOwnerFileSaysWhereTheGameRuns) {
    const unsigned long ended = static_cast<unsigned long>(vn::test::endedProcess());
    const unsigned long running = static_cast<unsigned long>(::getppid());
    const struct {
        const char* name;
        std::string owner; // what "Lock.owner" holds
        const char* box;   // {owner} stands for its path
        const char* line;  // the Warning beside the usual one
    } cases[] = {
        {"a copy of this computer", vn::OwnerFileLock::describe(running),
         "Glimmerfall is already running. Only one copy of the game can run at a time.",
         "| Warning | Glimmerfall | \"{owner}\" says the game runs on this computer (process "
         "{running}).\n"},
        {"a copy of another computer", "host gaming-pc\nprocess " + std::to_string(ended) + "\n",
         "Glimmerfall is already running on the computer \"gaming-pc\". Only one copy of the game "
         "can run at a time. If it is not running there, delete the file \"{owner}\" and start "
         "the game again.",
         "| Warning | Glimmerfall | \"{owner}\" says the game runs on the computer \"gaming-pc\" "
         "(process {ended}); if it does not run there, delete that file.\n"},
        {"no copy named", "",
         "Glimmerfall seems to be running already: the file \"{owner}\" says so, but not where. "
         "Only one copy of the game can run at a time. If it is not running, delete that file and "
         "start the game again.",
         "| Warning | Glimmerfall | \"{owner}\" names no computer and process; if the game does "
         "not run, delete that file.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const shelltest::DataFolder folder;
        folder.write("Config", R"({ "language" : "english" })");
        // As the copy that holds the folder leaves them.
        folder.write("Lock", "");
        folder.write("Lock.2", "");
        folder.write("Lock.owner", c.owner);
        const auto before = snapshot(folder.file(""));
        const auto fill = [&](std::string text) {
            for (const auto& [name, value] :
                 {std::pair<std::string, std::string>{"{owner}", getOwnerLockPath()},
                  {"{ended}", std::to_string(ended)},
                  {"{running}", std::to_string(running)}}) {
                for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
                    text.replace(at, name.size(), value);
                }
            }
            return text;
        };

        const vn::test::RefusedLocks refused;
        const BoxCapture boxes;
        const shelltest::LogCapture log;
        auto data = std::make_unique<GameData>();
        EXPECT_FALSE(startUp(*data));
        data.reset();

        EXPECT_EQ(snapshot(folder.file("")), before) << "nothing written, nothing removed";
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, fill(c.box));
        EXPECT_EQ(log.count("| Warning | Glimmerfall | The game is already running on the data "
                            "folder"),
                  1)
            << log.str();
        EXPECT_EQ(log.count(fill(c.line)), 1) << log.str();
        EXPECT_EQ(log.count("| Warning |"), 2) << log.str();
    }
}

// A copy killed on a folder where no lock can be had leaves its file: the next start on this
// computer finds its process gone and runs.
TEST(DataFolderLockTest, AKilledCopyBlocksNoStartWhereNoLockCanBeHad) {
    const shelltest::DataFolder folder;
    const vn::test::RefusedLocks refused;
    const pid_t child = vn::test::repeatInChild([](long k) {
        static DataFolderLock held;
        if (k == 1) {
            if (held.tryLock() != DataFolderLock::Result::Taken) {
                ::_exit(3);
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    ASSERT_GT(child, 0);
    DataFolderLock next;
    EXPECT_EQ(next.tryLock(), DataFolderLock::Result::Busy) << "the child holds the folder";
    const int status = vn::test::killChildAfter(child, std::chrono::microseconds(0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_NE(folder.read("Lock.owner").find("\nprocess " + std::to_string(child) + "\n"),
              std::string::npos)
        << "left by the killed copy";
    EXPECT_EQ(next.tryLock(), DataFolderLock::Result::Taken);
    EXPECT_EQ(folder.read("Lock.owner"), vn::OwnerFileLock::describe(vn::getProcessId()));
}

} // namespace
