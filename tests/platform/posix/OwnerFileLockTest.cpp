// The claim of a lock file that names its holder, for folders where no lock can be had: one
// holder at a time, a file left by a holder of this machine that no longer runs replaced, a
// file of another machine (or one that names no holder) never judged, and nothing but a
// regular file read or removed.
#include "engine/core/OwnerFileLock.h"

#include "engine/core/Platform.h"
#include "tests/support/KilledChild.h"
#include "tests/support/NonFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Result = vn::OwnerFileLock::Result;

// text with the value of the line that begins with key replaced by value.
std::string withLine(std::string text, const std::string& key, const std::string& value) {
    const std::size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << key << " line in " << text;
        return text;
    }
    const std::size_t start = at + key.size() + 2;
    text.replace(start, text.find('\n', start) - start, value);
    return text;
}

TEST(OwnerFileLockTest, OneHolderAtATimeNamedInItsFile) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("Lock.owner");
    {
        vn::OwnerFileLock first;
        ASSERT_EQ(first.tryLock(path), Result::Taken);
        EXPECT_TRUE(first.isHeld());
        const std::string text = folder.read("Lock.owner");
        EXPECT_EQ(text, vn::OwnerFileLock::describe(vn::getProcessId()));
        EXPECT_EQ(text.rfind("host ", 0), 0u) << text;
        EXPECT_NE(text.find("\nprocess " + std::to_string(::getpid()) + "\n"), std::string::npos);

        vn::OwnerFileLock second;
        EXPECT_EQ(second.tryLock(path), Result::Busy);
        EXPECT_FALSE(second.isHeld());
        EXPECT_TRUE(second.getHolder().thisMachine);
        EXPECT_EQ(second.getHolder().process, vn::getProcessId());
        EXPECT_EQ(folder.read("Lock.owner"), text) << "left as it was";

        // A child made by fork that ends does not let go of its parent's claim.
        const pid_t child = ::fork();
        if (child == 0) {
            first.release();
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(second.tryLock(path), Result::Busy);

        first.release();
        EXPECT_FALSE(fs::exists(path)) << "removed when let go";
        EXPECT_EQ(second.tryLock(path), Result::Taken);
    }
    EXPECT_FALSE(fs::exists(path)) << "removed at the holder's end";
}

// What a file found at the claim's place says decides: a holder of this machine that no longer
// runs (or whose number another process now has, or that ran before this machine started
// again) is stale, and the file is replaced; another machine's holder, or a file that names
// none, holds.
TEST(OwnerFileLockTest, OnlyAHolderOfThisMachineThatNoLongerRunsIsStale) {
    const unsigned long ended = static_cast<unsigned long>(vn::test::endedProcess());
    const unsigned long running = static_cast<unsigned long>(::getppid());
    const std::string runs = vn::OwnerFileLock::describe(running);
    const struct {
        const char* name;
        std::string text;
        Result result;
        const char* host; // of the holder, on Busy
        bool thisMachine;
    } cases[] = {
        {"this machine, the process ended", vn::OwnerFileLock::describe(ended), Result::Taken,
         nullptr, true},
        {"this machine, the process runs", runs, Result::Busy, nullptr, true},
        {"this machine, the number now another process's", withLine(runs, "started", "1"),
         Result::Taken, nullptr, true},
        {"this machine before it started again", withLine(runs, "boot", "another-boot"),
         Result::Taken, nullptr, true},
        {"another machine", "host another-pc\nprocess " + std::to_string(ended) + "\n",
         Result::Busy, "another-pc", false},
        {"another machine of the same name",
         withLine(vn::OwnerFileLock::describe(ended), "machine", "another-machine"), Result::Busy,
         nullptr, false},
        {"an empty file", "", Result::Busy, "", false},
        {"a damaged file", "process twelve\n", Result::Busy, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vn::test::TemporaryFolder folder;
        folder.write("Lock.owner", c.text);
        vn::OwnerFileLock lock;
        EXPECT_EQ(lock.tryLock(folder.file("Lock.owner")), c.result);
        if (c.result == Result::Taken) {
            EXPECT_EQ(folder.read("Lock.owner"), vn::OwnerFileLock::describe(vn::getProcessId()));
        } else {
            EXPECT_EQ(folder.read("Lock.owner"), c.text) << "left as it was";
            EXPECT_EQ(lock.getHolder().thisMachine, c.thisMachine);
            if (c.host != nullptr) {
                EXPECT_EQ(lock.getHolder().host, c.host);
            }
        }
        lock.release();
        EXPECT_EQ(fs::exists(folder.file("Lock.owner")), c.result == Result::Busy);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                  c.result == Result::Busy ? 1 : 0)
            << "nothing else left";
    }
}

// A holder that is killed leaves its file; the next attempt finds its process gone.
TEST(OwnerFileLockTest, AKilledHolderBlocksNothing) {
    vn::test::TemporaryFolder folder;
    const std::string path = folder.file("Lock.owner");
    const pid_t child = vn::test::repeatInChild([&path](long k) {
        static vn::OwnerFileLock held;
        if (k == 1) {
            if (held.tryLock(path) != Result::Taken) {
                ::_exit(3);
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    ASSERT_GT(child, 0);
    vn::OwnerFileLock mine;
    EXPECT_EQ(mine.tryLock(path), Result::Busy) << "the child holds it";
    const int status = vn::test::killChildAfter(child, std::chrono::microseconds(0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(mine.tryLock(path), Result::Taken);
}

TEST(OwnerFileLockTest, WhatIsNoRegularFileIsNeitherReadNorRemoved) {
    vn::test::TemporaryFolder folder;
    const vn::test::TemporaryFolder elsewhere;
    fs::create_directories(folder.file("folder"));
    const vn::test::NamedPipe pipe(folder.file("pipe"));
    fs::create_symlink(elsewhere.file("Lock.owner"), folder.file("dangling"));
    folder.write("file", "host another-pc\nprocess 1\n");
    fs::create_symlink(folder.file("file"), folder.file("linked"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"folder", "Is a directory"},
        {"pipe", "not a regular file"},
        {"dangling", "it is a link, which is not followed"},
        {"linked", "it is a link, which is not followed"},
        {"missing/Lock.owner", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vn::OwnerFileLock lock;
        std::string error;
        EXPECT_EQ(lock.tryLock(folder.file(c.name), &error), Result::Failed);
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(lock.isHeld());
    }
    EXPECT_TRUE(fs::is_directory(folder.file("folder")));
    EXPECT_TRUE(fs::is_fifo(folder.file("pipe")));
    EXPECT_FALSE(pipe.waitedOn());
    EXPECT_TRUE(fs::is_symlink(folder.file("dangling")));
    EXPECT_FALSE(fs::exists(elsewhere.file("Lock.owner"))) << "made where the link leads";
    EXPECT_EQ(folder.read("file"), "host another-pc\nprocess 1\n");
}

} // namespace
