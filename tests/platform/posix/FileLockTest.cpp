// The claim on a lock file: one holder at a time, given up when the holder's file closes or
// its process dies, and never inherited by a program the holder starts.
#include "engine/core/Platform.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TemporaryFolder.h"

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

// A game that was killed holds nothing: the system drops its claim with its process.
TEST(FileLockTest, AKilledHolderBlocksNothing) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("Lock");
    const pid_t child = vn::test::repeatInChild([&path](long k) {
        static vn::FileLock held;
        if (k == 1) {
            if (held.tryLock(path) != Result::Taken) {
                ::_exit(3);
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    ASSERT_GT(child, 0);

    vn::FileLock mine;
    EXPECT_EQ(mine.tryLock(path), Result::Busy) << "the child holds it";
    const int status = vn::test::killChildAfter(child, std::chrono::microseconds(0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(mine.tryLock(path), Result::Taken);
}

// The browser's launcher started by the game lives on after it; it must not keep the claim.
TEST(FileLockTest, AProgramTheHolderStartsDoesNotInheritIt) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("Lock");
    vn::FileLock holder;
    ASSERT_EQ(holder.tryLock(path), Result::Taken);

    char program[] = "sleep";
    char seconds[] = "30";
    char* arguments[] = {program, seconds, nullptr};
    pid_t sleeper = 0;
    ASSERT_EQ(::posix_spawnp(&sleeper, program, nullptr, nullptr, arguments, environ), 0);
    holder.release();

    vn::FileLock next;
    EXPECT_EQ(next.tryLock(path), Result::Taken) << "the started program kept the claim";
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

TEST(FileLockTest, WhatCannotBeLockedFailsWithAReason) {
    vn::test::TemporaryFolder folder;
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing/Lock", "No such file or directory"}, // a folder that is not there
        {"folder", "Is a directory"},                  // a folder in the file's place
        {"pipe", "not a regular file"},                // a pipe: neither hangs nor locks
    };
    fs::create_directories(folder.file("folder"));
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    for (const auto& c : cases) {
        vn::FileLock lock;
        std::string error;
        EXPECT_EQ(lock.tryLock(folder.file(c.name), &error), Result::Failed) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_FALSE(lock.isHeld()) << c.name;
    }
}

} // namespace
