// The file functions of the platform layer: what they do with names that are no file,
// writeFile when the folder takes no file, the removal of what killed writers left
// behind, and renaming without replacing.
#include "engine/core/Platform.h"
#include "platform/posix/MoveByCopy.h"
#include "tests/support/FileFaults.h"
#include "tests/support/KilledChild.h"
#include "tests/support/NonFiles.h"
#include "tests/support/RefusedLocks.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A pipe, a socket, a device (through a link) or a folder where a file is expected: it is
// not read nor waited on, is no file to fileExists, and writeFile neither replaces it nor
// writes through it, says why, and leaves no new file behind.
TEST(FilesTest, WhatIsNoFileIsNeitherReadNorWaitedOnNorReplaced) {
    vn::test::TemporaryFolder folder;
    const vn::test::NamedPipe pipe(folder.file("pipe"));
    vn::test::makeSocketFile(folder.file("socket"));
    fs::create_symlink("/dev/null", folder.file("device"));
    fs::create_directory(folder.file("folder"));
    const struct {
        const char* name;
        fs::file_type type;
        const char* error;
    } cases[] = {
        {"pipe", fs::file_type::fifo, "it is a pipe, not a file"},
        {"socket", fs::file_type::socket, "it is a socket, not a file"},
        {"device", fs::file_type::character, "it is a device, not a file"},
        {"folder", fs::file_type::directory, "Is a directory"},
    };
    const std::set<std::string> names = namesIn(folder.path());
    const std::vector<char> untouched = {'k', 'e', 'p', 't'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        for (const bool raw : {true, false}) {
            std::vector<char> out = untouched;
            EXPECT_EQ(vn::readFile(out, path, raw), vn::ReadResult::NotAFile);
            EXPECT_EQ(out, untouched);
        }
        EXPECT_FALSE(vn::fileExists(path));
        EXPECT_EQ(vn::folderExists(path), c.type == fs::file_type::directory);

        std::string error;
        EXPECT_FALSE(vn::writeFile(path, "new", &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(fs::status(path).type(), c.type);
        EXPECT_EQ(namesIn(folder.path()), names) << "no new file left";
    }
    EXPECT_TRUE(fs::is_symlink(folder.file("device")));
    EXPECT_FALSE(pipe.waitedOn());
}

// Only a name that leads to nothing is missing, a link's included when only its file is
// missing from a folder that is there (a save creates it through the link). A link whose
// file cannot be reached (a folder on its way missing, as on a drive that is not mounted, or
// a file) is unreachable, with where it leads. A file that is there but cannot be opened (a
// loop of links, a file the account may not read, no descriptor left) is a failure with the
// system's reason, so that no caller takes it for an absent file and replaces it; a folder
// that cannot be opened is no file. out stays as it was.
TEST(FilesTest, OnlyANameThatLeadsToNothingIsMissing) {
    vn::test::TemporaryFolder folder;
    folder.write("file", "bytes");
    folder.write("unreadable", "the player's");
    fs::create_symlink("nowhere", folder.file("dangling"));
    fs::create_symlink("unmounted/nowhere", folder.file("unreachable"));
    fs::create_symlink("file/inside", folder.file("through a file"));
    fs::create_symlink("loop", folder.file("loop"));
    fs::create_directory(folder.file("closed"));
    const struct {
        const char* name;
        vn::ReadResult result;
        const char* error; // what the error string holds afterwards
    } cases[] = {
        {"missing", vn::ReadResult::Missing, "untouched"},
        {"file/inside", vn::ReadResult::Missing, "untouched"},
        {"dangling", vn::ReadResult::Missing, "untouched"},
        {"unreachable", vn::ReadResult::Unreachable,
         "it is a link to \"unmounted/nowhere\", which cannot be reached (No such file or "
         "directory)"},
        {"through a file", vn::ReadResult::Unreachable,
         "it is a link to \"file/inside\", which cannot be reached (Not a directory)"},
        {"loop", vn::ReadResult::Failed, "Too many levels of symbolic links"},
        {"unreadable", vn::ReadResult::Failed, "Permission denied"},
        {"closed", vn::ReadResult::NotAFile, "untouched"},
    };
    const std::vector<char> untouched = {'k', 'e', 'p', 't'};
    {
        const vn::test::UnreadableFile unreadable(folder.file("unreadable"));
        ASSERT_EQ(::chmod(folder.file("closed").c_str(), 0), 0);
        for (const auto& [name, result, error] : cases) {
            SCOPED_TRACE(name);
            std::vector<char> out = untouched;
            std::string reason = "untouched";
            EXPECT_EQ(vn::readFile(out, folder.file(name), false, vn::maxFileSize, &reason),
                      result);
            EXPECT_EQ(reason, error);
            EXPECT_EQ(out, untouched);
        }
    }

    // Every descriptor the process may have is taken.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered{64, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    for (int descriptor = ::dup(STDIN_FILENO); descriptor >= 0; descriptor = ::dup(STDIN_FILENO)) {
        taken.push_back(descriptor);
    }
    std::vector<char> out = untouched;
    std::string reason;
    const vn::ReadResult result =
        vn::readFile(out, folder.file("file"), true, vn::maxFileSize, &reason);
    for (const int descriptor : taken) {
        ::close(descriptor);
    }
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(result, vn::ReadResult::Failed);
    EXPECT_EQ(reason, "Too many open files");
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(vn::readFile(out, folder.file("file"), true), vn::ReadResult::Read);
}

// A folder that cannot be written, or a write that stops partway as on a full disk: the
// write fails with the system's reason, the old file stays whole, and no new file is left.
TEST(FilesTest, AWriteThatFailsKeepsTheOldFileAndSaysWhy) {
    const std::string text(4096, 'n');
    {
        vn::test::TemporaryFolder folder;
        folder.write("Config", "old");
        const vn::test::ReadOnlyFolder readOnly(folder.path());
        std::string error;
        EXPECT_FALSE(vn::writeFile(folder.file("Config"), text, &error));
        EXPECT_EQ(error, "Permission denied");
        EXPECT_FALSE(vn::writeFile(folder.file("New"), text));
        EXPECT_EQ(folder.read("Config"), "old");
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Config"});
    }
    {
        vn::test::TemporaryFolder folder;
        folder.write("Config", "old");
        std::string error;
        {
            const vn::test::FileSizeLimit full(1000);
            EXPECT_FALSE(vn::writeFile(folder.file("Config"), text, &error));
        }
        EXPECT_EQ(error, "File too large");
        EXPECT_EQ(folder.read("Config"), "old");
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Config"});
        EXPECT_TRUE(vn::writeFile(folder.file("Config"), text, &error));
        EXPECT_EQ(folder.read("Config"), text);
    }
}

// A file kept elsewhere through a link (a synced or backed-up folder): a save replaces the
// file the link leads to, through a chain of links and a relative one alike, from a new
// file in that file's folder; the links stay. A link whose file cannot be reached (its
// folder is missing, or it leads round in a loop) is a failure that names it, and nothing is
// written, there or in its place.
TEST(FilesTest, ASaveGoesThroughALinkAndTheLinkStays) {
    vn::test::TemporaryFolder folder;
    fs::create_directories(folder.file("data"));
    fs::create_directories(folder.file("synced"));
    folder.write("synced/Stats", "older");
    fs::create_symlink("../synced/Stats", folder.file("data/Stats"));
    folder.write("synced/Config", "older");
    fs::create_symlink(folder.file("synced/Config"), folder.file("synced/Config.link"));
    fs::create_symlink(folder.file("synced/Config.link"), folder.file("data/Config"));
    for (const char* name : {"Stats", "Config"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(std::string("data/") + name);
        std::string error;
        EXPECT_TRUE(vn::writeFile(path, "newer", &error)) << error;
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(folder.read(std::string("synced/") + name), "newer");
        std::vector<char> read;
        EXPECT_EQ(vn::readFile(read, path, true), vn::ReadResult::Read);
        EXPECT_EQ(std::string(read.begin(), read.end()), "newer");
    }
    EXPECT_TRUE(fs::is_symlink(folder.file("synced/Config.link")));
    EXPECT_EQ(namesIn(folder.file("data")), (std::set<std::string>{"Config", "Stats"}));
    EXPECT_EQ(namesIn(folder.file("synced")),
              (std::set<std::string>{"Config", "Config.link", "Stats"}));

    // The drive the link leads to is not there: its mount point is, the folder on it is not.
    fs::create_directories(folder.file("unmounted"));
    fs::create_symlink(folder.file("unmounted/synced/Stats"), folder.file("data/Lost"));
    fs::create_symlink("Loop", folder.file("data/Loop"));
    const struct {
        const char* name;
        std::string error;
    } unreachable[] = {
        {"Lost", "it is a link to \"" + folder.file("unmounted/synced/Stats") +
                     "\", which cannot be reached (No such file or directory)"},
        {"Loop", "it is a link to \"Loop\", which cannot be reached (Too many levels of symbolic "
                 "links)"},
    };
    for (const auto& [name, expected] : unreachable) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(vn::writeFile(folder.file(std::string("data/") + name), "newer", &error));
        EXPECT_EQ(error, expected);
        EXPECT_TRUE(fs::is_symlink(folder.file(std::string("data/") + name)));
    }
    EXPECT_TRUE(fs::is_empty(folder.file("unmounted"))) << "nothing written through it";
    EXPECT_EQ(namesIn(folder.file("data")),
              (std::set<std::string>{"Config", "Lost", "Loop", "Stats"}));
}

// A link whose folder is there but whose file is not (a synced folder whose file was
// removed, a link made before the first save): the save creates the file through it, in
// that folder, through a relative link, an absolute one and a chain alike; the links stay.
TEST(FilesTest, ASaveCreatesTheFileALinkLeadsTo) {
    vn::test::TemporaryFolder folder;
    fs::create_directories(folder.file("data"));
    fs::create_directories(folder.file("synced/deeper"));
    fs::create_symlink("../synced/Stats", folder.file("data/Stats"));
    fs::create_symlink(folder.file("synced/Config"), folder.file("data/Config"));
    // A link to a link in a folder reached through "..", the last one leading nowhere yet.
    fs::create_symlink("../Video.link", folder.file("synced/deeper/Video.link"));
    fs::create_symlink("Video", folder.file("synced/Video.link"));
    fs::create_symlink("../synced/deeper/Video.link", folder.file("data/Video"));
    for (const char* name : {"Stats", "Config", "Video"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.file(std::string("data/") + name);
        std::vector<char> read;
        EXPECT_EQ(vn::readFile(read, path, true), vn::ReadResult::Missing);
        std::string error;
        EXPECT_TRUE(vn::writeFile(path, name, &error)) << error;
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(folder.read(std::string("synced/") + name), name);
        EXPECT_EQ(vn::readFile(read, path, true), vn::ReadResult::Read);
    }
    EXPECT_EQ(namesIn(folder.file("data")), (std::set<std::string>{"Config", "Stats", "Video"}));
    EXPECT_EQ(namesIn(folder.file("synced")),
              (std::set<std::string>{"Config", "Stats", "Video", "Video.link", "deeper"}));
}

// A save through a link that was killed midway leaves its new file beside the link's file:
// it goes at the next start too.
TEST(FilesTest, LeftoversBesideALinksFileAreRemoved) {
    vn::test::TemporaryFolder folder;
    fs::create_directories(folder.file("data"));
    fs::create_directories(folder.file("synced"));
    folder.write("synced/Stats", "saved");
    fs::create_symlink(folder.file("synced/Stats"), folder.file("data/Stats"));
    const pid_t ended = vn::test::endedProcess();
    const std::string leftover = "Stats." + std::to_string(ended) + ".1.tmp";
    folder.write("synced/" + leftover, "half");
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("data/Stats")), 1u);
    EXPECT_EQ(namesIn(folder.file("synced")), std::set<std::string>{"Stats"});
    EXPECT_TRUE(fs::is_symlink(folder.file("data/Stats")));

    // The first save through a link whose file was not there yet, killed midway.
    fs::create_symlink(folder.file("synced/Config"), folder.file("data/Config"));
    folder.write("synced/Config." + std::to_string(ended) + ".1.tmp", "half");
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("data/Config")), 1u);
    EXPECT_EQ(namesIn(folder.file("synced")), std::set<std::string>{"Stats"});
}

TEST(FilesTest, LeftoversOfEndedWritersAreRemoved) {
    vn::test::TemporaryFolder folder;
    const std::string ended = std::to_string(vn::test::endedProcess());
    const std::string own = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid());
    const std::set<std::string> leftovers = {
        "Stats." + ended + ".1.tmp", "Stats." + ended + ".12.tmp",
        "Stats." + own + ".3.tmp", // this process writes nothing now
    };
    const std::set<std::string> kept = {
        "Stats",
        "Stats." + running + ".1.tmp",        // a running process may be writing it
        "Stats.backup.1",                     // another file
        "Stats.backup.1." + ended + ".1.tmp", // another file's leftover
        "Stats.tmp",
        "Stats." + ended + ".tmp",
        "Stats." + ended + ".1.tmp.old",
        "Stats." + ended + ".x.tmp",
        "Stats.-" + ended + ".1.tmp",
        "Stats.0.1.tmp",
        "Stats.99999999999999999999.1.tmp",
        "Stats" + ended + ".1.tmp",
        "OtherStats." + ended + ".1.tmp",
        "Config." + ended + ".1.tmp",
    };
    for (const std::string& name : leftovers) {
        folder.write(name, "x");
    }
    for (const std::string& name : kept) {
        folder.write(name, "x");
    }
    fs::create_directory(folder.file("Stats." + ended + ".2.tmp")); // not a file
    fs::create_directory(folder.file("sub"));
    folder.write("sub/Stats." + ended + ".1.tmp", "x"); // another folder

    vn::test::StandardErrorCapture log;
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), leftovers.size());
    std::set<std::string> expected = kept;
    expected.insert({"Stats." + ended + ".2.tmp", "sub"});
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_TRUE(fs::exists(folder.file("sub/Stats." + ended + ".1.tmp")));
    EXPECT_NE(log.str().find("| Info    | Platform | Removed \"" +
                             folder.file("Stats." + ended + ".12.tmp") +
                             "\", left behind by a save that was cut short."),
              std::string::npos)
        << log.str();
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), 0u);
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("missing/Stats")), 0u);
}

// Kept copies beside a file ("Stats.unusable", "Stats.unusable.2", ...) are written by
// writeFile too; asked for, their leftovers go with the file's own.
TEST(FilesTest, LeftoversOfNumberedCopiesAreRemovedWhenAsked) {
    vn::test::TemporaryFolder folder;
    const std::string ended = std::to_string(vn::test::endedProcess());
    const std::string running = std::to_string(::getppid());
    const std::set<std::string> leftovers = {
        "Stats.unusable." + ended + ".1.tmp",
        "Stats.unusable.2." + ended + ".3.tmp",
        "Stats.unusable.17." + ended + ".1.tmp",
    };
    const std::set<std::string> kept = {
        "Stats.unusable",
        "Stats.unusable.2",
        "Stats.unusable." + running + ".1.tmp",        // a running process may be writing it
        "Stats.unusable.2." + running + ".1.tmp",      // the same
        "Stats.backup.1.unusable." + ended + ".1.tmp", // another file's copy
        "Stats.unusable.x." + ended + ".1.tmp",
        "Stats.unusablex." + ended + ".1.tmp",
        "Stats.unusable.." + ended + ".1.tmp",
        "Stats.unusable.2.." + ended + ".1.tmp",
        "Stats.unusable.2." + ended + ".1.tmp.old",
        "Stats.other." + ended + ".1.tmp",
    };
    for (const std::string& name : leftovers) {
        folder.write(name, "x");
    }
    for (const std::string& name : kept) {
        folder.write(name, "x");
    }
    folder.write("Stats." + ended + ".1.tmp", "x");

    // Not asked for, the copies' leftovers stay.
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), 1u);
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats"), ".unusable"), leftovers.size());
    EXPECT_EQ(namesIn(folder.path()), kept);
}

// A save keeps the permission bits of the file it replaces, whatever the umask, directly or
// through a link, so a file kept private stays so; a new file gets 0666 less the umask, or
// those of the file it copies.
TEST(FilesTest, ASaveKeepsThePermissionBitsOfTheFileItReplaces) {
    const mode_t umask = ::umask(022);
    vn::test::TemporaryFolder folder;
    fs::create_directories(folder.file("synced"));
    const struct {
        const char* name;
        bool linked;   // the file is a link to a file in "synced"
        int before;    // -1: no file yet
        mode_t after;
    } cases[] = {
        {"private", false, 0600, 0600},
        {"private, through a link", true, 0600, 0600},
        {"shared with the group, wider than the umask", false, 0664, 0664},
        {"read-only", false, 0444, 0444},
        {"new", false, -1, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        std::string target = folder.file(name);
        if (c.linked) {
            target = folder.file("synced/" + name);
            fs::create_symlink(target, folder.file(name));
        }
        if (c.before >= 0) {
            folder.write(c.linked ? "synced/" + name : name, "old");
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.before)), 0);
        }
        std::string error;
        ASSERT_TRUE(vn::writeFile(folder.file(name), "new", &error)) << error;
        struct stat info {};
        ASSERT_EQ(::stat(folder.file(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(folder.read(name), "new");
    }
    // A new copy of a file (one kept aside) gets that file's bits.
    ASSERT_TRUE(vn::writeFile(folder.file("private.copy"), "old", nullptr, folder.file("private")));
    struct stat copy {};
    ASSERT_EQ(::stat(folder.file("private.copy").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 07777, 0600u);
    ::umask(umask);
}

// A copy of the game whose process number looks free or like this one to another copy (two
// containers, each with its own numbers; two machines on one network folder) starts while the
// other saves the same file through a shared link. Here both are this process: a save on one
// thread, starts on another, which take the save's process number for their own. The save
// holds its new file locked from its creation to its rename, so no start removes it midway,
// and the new file is never readable wider than the file it replaces.
TEST(FilesTest, AStartNeverRemovesASaveInProgress) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("Stats");
    folder.write("Stats", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const std::string bytes(256 * 1024, 's');
    std::atomic<bool> saving{true};
    std::atomic<int> failures{0};
    std::string firstError;
    std::thread saves([&] {
        for (int i = 0; i < 200; ++i) {
            std::string error;
            if (!vn::writeFile(path, bytes, &error) && failures++ == 0) {
                firstError = error;
            }
        }
        saving = false;
    });
    std::size_t removed = 0;
    std::set<mode_t> modes;
    while (saving) {
        removed += vn::removeLeftoverTemporaries(path);
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            struct stat info {};
            if (entry.path().extension() == ".tmp" && ::lstat(entry.path().c_str(), &info) == 0) {
                modes.insert(info.st_mode & 0777);
            }
        }
    }
    saves.join();
    EXPECT_EQ(failures, 0) << firstError;
    EXPECT_EQ(removed, 0u);
    EXPECT_EQ(folder.read("Stats"), bytes);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"Stats"});
    for (const mode_t mode : modes) {
        EXPECT_EQ(mode & 077, 0u) << "a new file readable by others: " << std::oct << mode;
    }
}

// A leftover's lock decides: while any process holds it (a writer in another container or on
// another machine, whose number means nothing here), it stays; once let go, it goes. Where the
// file system takes no locks, the process number decides as it always did.
TEST(FilesTest, ALeftoverIsRemovedOnlyWhenNoOneHoldsItsLock) {
    vn::test::TemporaryFolder folder;
    const std::string ended = std::to_string(vn::test::endedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string held = "Stats." + ended + ".1.tmp";
    folder.write("Stats", "saved");
    folder.write(held, "half");
    const int writer = ::open(folder.file(held).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), 0u);
    EXPECT_TRUE(fs::exists(folder.file(held)));
    ::close(writer);
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), 1u);
    EXPECT_FALSE(fs::exists(folder.file(held)));

    // An empty one may be a writer's that is not locked yet, unless it is older than that.
    folder.write(held, "");
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), 0u);
    fs::last_write_time(folder.file(held), fs::last_write_time(folder.file(held)) - 2min);
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), 1u);

    const vn::test::RefusedLocks refused;
    folder.write("Stats." + ended + ".2.tmp", "half");
    folder.write("Stats." + running + ".1.tmp", "half");
    EXPECT_EQ(vn::removeLeftoverTemporaries(folder.file("Stats")), 1u);
    EXPECT_EQ(namesIn(folder.path()),
              (std::set<std::string>{"Stats", "Stats." + running + ".1.tmp"}));
    std::string error;
    EXPECT_TRUE(vn::writeFile(folder.file("Stats"), "newer", &error)) << "saved without a lock: "
                                                                         << error;
    EXPECT_EQ(folder.read("Stats"), "newer");
}

TEST(FilesTest, RenamingNeverReplacesAnything) {
    vn::test::TemporaryFolder folder;
    folder.write("Stats", "the player's");
    folder.write("taken", "other");
    fs::create_directory(folder.file("folder"));
    fs::create_symlink(folder.file("nowhere"), folder.file("link"));
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);

    const struct {
        const char* from;
        const char* to;
        const char* error;
    } refused[] = {
        {"Stats", "taken", "File exists"},
        {"Stats", "folder", "File exists"},
        {"Stats", "link", "File exists"},
        {"Stats", "pipe", "File exists"},
        {"link", "taken", "File exists"},
        {"folder", "new", "Is a directory"},
        {"pipe", "new", "Invalid argument"},
        {"missing", "new", "No such file or directory"},
    };
    const std::set<std::string> before = namesIn(folder.path());
    // The same for the copy taken on file systems without second names.
    const struct {
        const char* name;
        bool (*move)(const std::string&, const std::string&, std::string*);
    } ways[] = {{"renamed", vn::renameWithoutReplacing}, {"copied", platform::posix::moveByCopy}};
    for (const auto& way : ways) {
        for (const auto& [from, to, error] : refused) {
            std::string reason;
            EXPECT_FALSE(way.move(folder.file(from), folder.file(to), &reason))
                << way.name << ": " << from << " to " << to;
            EXPECT_EQ(reason, error) << way.name << ": " << from << " to " << to;
        }
    }
    EXPECT_EQ(namesIn(folder.path()), before);
    EXPECT_EQ(folder.read("Stats"), "the player's");
    EXPECT_EQ(folder.read("taken"), "other");

    EXPECT_TRUE(vn::renameWithoutReplacing(folder.file("Stats"), folder.file("Stats.unusable")));
    EXPECT_EQ(folder.read("Stats.unusable"), "the player's");
    EXPECT_FALSE(fs::exists(folder.file("Stats")));

    // A link gets the new name itself, even one that leads round in a loop.
    fs::create_symlink("loop", folder.file("loop"));
    EXPECT_TRUE(vn::renameWithoutReplacing(folder.file("loop"), folder.file("loop.unusable")));
    EXPECT_TRUE(fs::is_symlink(folder.file("loop.unusable")));
    EXPECT_EQ(fs::read_symlink(folder.file("loop.unusable")), "loop");
    EXPECT_FALSE(vn::nameTaken(folder.file("loop")));
}

TEST(FilesTest, ANameIsTakenByAnythingThatHoldsIt) {
    vn::test::TemporaryFolder folder;
    folder.write("file", "");
    fs::create_directory(folder.file("folder"));
    fs::create_symlink(folder.file("nowhere"), folder.file("link"));
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    for (const char* name : {"file", "folder", "link", "pipe"}) {
        EXPECT_TRUE(vn::nameTaken(folder.file(name))) << name;
    }
    EXPECT_FALSE(vn::nameTaken(folder.file("nowhere")));
    EXPECT_FALSE(vn::nameTaken(folder.file("missing/file")));
}

} // namespace
