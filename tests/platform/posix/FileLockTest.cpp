// The claim on a lock file or a folder: one holder at a time, given up when the holder's
// file closes or its process dies, and never inherited by a program the holder starts.
#include "engine/core/Platform.h"
#include "tests/support/FileFaults.h"
#include "tests/support/KilledChild.h"
#include "tests/support/NonFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Result = vn::FileLock::Result;

TEST(FileLockTest, OneHolderAtATimeUntilItLetsGo) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("Lock");
    vn::FileLock first;
    ASSERT_EQ(first.tryLock(path), Result::Taken);
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(fs::is_regular_file(path)) << "created";
    EXPECT_EQ(fs::file_size(path), 0u) << "and never written";

    vn::FileLock second;
    EXPECT_EQ(second.tryLock(path), Result::Busy);
    EXPECT_FALSE(second.isHeld());
    EXPECT_EQ(second.tryLock(path), Result::Busy) << "asking again changes nothing";

    // Moved, the claim goes with the object; released, it is free for the next.
    vn::FileLock moved = std::move(first);
    EXPECT_FALSE(first.isHeld());
    EXPECT_EQ(second.tryLock(path), Result::Busy);
    moved.release();
    EXPECT_EQ(second.tryLock(path), Result::Taken);
    {
        vn::FileLock third;
        EXPECT_EQ(third.tryLock(path), Result::Busy);
    }
    // The object's end lets go as release does.
    { const vn::FileLock gone = std::move(second); }
    vn::FileLock fourth;
    EXPECT_EQ(fourth.tryLock(path), Result::Taken);
    EXPECT_TRUE(fs::exists(path)) << "the file stays";
}

// A claim on a folder: one holder at a time as on a file, and nothing in the folder is
// created or changed. The folder's files are claimed apart from it, and other descriptors
// of the folder, opened and closed meanwhile (as a save does to flush the folder), leave
// the claim as it was.
TEST(FileLockTest, AFolderIsClaimedAsAFileIs) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("data");
    fs::create_directories(path);
    vn::FileLock first;
    ASSERT_EQ(first.tryLockFolder(path), Result::Taken);
    EXPECT_TRUE(first.isHeld());
    EXPECT_TRUE(fs::is_empty(path)) << "nothing created in it";

    const int other = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ::fsync(other);
    ::close(other);
    vn::FileLock second;
    EXPECT_EQ(second.tryLockFolder(path), Result::Busy);
    EXPECT_FALSE(second.isHeld());

    vn::FileLock inside;
    EXPECT_EQ(inside.tryLock(path + "/Lock"), Result::Taken) << "a file in it is another claim";
    first.release();
    EXPECT_EQ(second.tryLockFolder(path), Result::Taken);
}

// What a case claims in folder, by its kind: the lock file "Lock", or a folder of that name.
std::string placeToClaim(const vn::test::TemporaryFolder& folder, const std::string& kind) {
    const std::string path = folder.file("Lock");
    if (kind == "folder") {
        fs::create_directories(path);
    }
    return path;
}

// Takes the claim on a lock file or on a folder, by the kind of the case.
Result take(vn::FileLock& lock, const std::string& kind, const std::string& path) {
    return kind == "folder" ? lock.tryLockFolder(path) : lock.tryLock(path);
}

// A game that was killed holds nothing: the system drops its claim with its process.
TEST(FileLockTest, AKilledHolderBlocksNothing) {
    for (const std::string kind : {"file", "folder"}) {
        SCOPED_TRACE(kind);
        const vn::test::TemporaryFolder folder;
        const std::string path = placeToClaim(folder, kind);
        const pid_t child = vn::test::repeatInChild([&kind, &path](long k) {
            static vn::FileLock held;
            if (k == 1) {
                if (take(held, kind, path) != Result::Taken) {
                    ::_exit(3);
                }
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        ASSERT_GT(child, 0);

        vn::FileLock mine;
        EXPECT_EQ(take(mine, kind, path), Result::Busy) << "the child holds it";
        const int status = vn::test::killChildAfter(child, std::chrono::microseconds(0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_EQ(take(mine, kind, path), Result::Taken);
    }
}

// The browser's launcher started by the game lives on after it; it must not keep the claim.
TEST(FileLockTest, AProgramTheHolderStartsDoesNotInheritIt) {
    for (const std::string kind : {"file", "folder"}) {
        SCOPED_TRACE(kind);
        const vn::test::TemporaryFolder folder;
        const std::string path = placeToClaim(folder, kind);
        vn::FileLock holder;
        ASSERT_EQ(take(holder, kind, path), Result::Taken);

        char program[] = "sleep";
        char seconds[] = "30";
        char* arguments[] = {program, seconds, nullptr};
        pid_t sleeper = 0;
        ASSERT_EQ(::posix_spawnp(&sleeper, program, nullptr, nullptr, arguments, environ), 0);
        holder.release();

        vn::FileLock next;
        EXPECT_EQ(take(next, kind, path), Result::Taken) << "the started program kept the claim";
        ::kill(sleeper, SIGKILL);
        ::waitpid(sleeper, nullptr, 0);
    }
}

// A lock file is opened for writing, as a claim over NFS needs; one the account may only
// read (a file of another account, a read-only file system) is still claimed by reading it,
// and stops a second holder all the same.
TEST(FileLockTest, ALockFileIsOpenedForWritingWhereItMayBe) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("Lock");
    {
        vn::FileLock lock;
        ASSERT_EQ(lock.tryLock(path), Result::Taken);
        bool writable = false;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (fs::read_symlink(entry.path(), error) == path) {
                const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFL);
                writable = (flags & O_ACCMODE) == O_RDWR;
            }
        }
        EXPECT_TRUE(writable);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const vn::test::PermissionBitsHold held;
    vn::FileLock first;
    std::string error;
    EXPECT_EQ(first.tryLock(path, &error), Result::Taken) << error;
    vn::FileLock second;
    EXPECT_EQ(second.tryLock(path), Result::Busy);
}

TEST(FileLockTest, WhatCannotBeLockedFailsWithAReason) {
    vn::test::TemporaryFolder folder;
    const struct {
        const char* kind; // what is asked for: a "file" or a "folder"
        const char* name;
        const char* reason;
    } cases[] = {
        {"file", "missing/Lock", "No such file or directory"}, // a folder that is not there
        {"file", "folder", "Is a directory"},                  // a folder in the file's place
        {"file", "pipe", "not a regular file"},                // a pipe: neither hangs nor locks
        {"file", "dangling", "it is a link, which is not followed"}, // nothing made where it leads
        {"file", "linked", "it is a link, which is not followed"},   // the file it leads to
        {"folder", "missing", "No such file or directory"},    // never created
        {"folder", "file", "Not a directory"},
        {"folder", "pipe", "Not a directory"},
    };
    fs::create_directories(folder.file("folder"));
    folder.write("file", "");
    const vn::test::NamedPipe pipe(folder.file("pipe"));
    fs::create_symlink(folder.file("nowhere"), folder.file("dangling"));
    fs::create_symlink(folder.file("file"), folder.file("linked"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name);
        vn::FileLock lock;
        std::string error;
        const std::string path = folder.file(c.name);
        EXPECT_EQ(c.kind == std::string("folder") ? lock.tryLockFolder(path, &error)
                                                  : lock.tryLock(path, &error),
                  Result::Failed);
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(lock.isHeld());
    }
    EXPECT_FALSE(fs::exists(folder.file("missing")));
    EXPECT_FALSE(fs::exists(folder.file("nowhere")));
    EXPECT_TRUE(fs::is_fifo(folder.file("pipe")));
    EXPECT_FALSE(pipe.waitedOn());
}

} // namespace
