#include "engine/core/DirectoryWatch.h"

#include "engine/core/Core.h"
#include "engine/core/Platform.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Counts the calls of a watch's function and remembers the first one.
class Calls {
public:
    std::function<void()> function() {
        return [this] {
            std::lock_guard lock(mutex);
            if (count == 0) {
                first = Clock::now();
                thread = std::this_thread::get_id();
            }
            ++count;
            changed.notify_all();
        };
    }
    // Waits until there was at least one call or the time is up.
    bool waitForFirst(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [this] { return count > 0; });
    }
    int total() {
        std::lock_guard lock(mutex);
        return count;
    }
    Clock::time_point firstCall() {
        std::lock_guard lock(mutex);
        return first;
    }
    std::thread::id callingThread() {
        std::lock_guard lock(mutex);
        return thread;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    Clock::time_point first;
    std::thread::id thread;
};

using vn::test::StandardErrorCapture;

void append(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
}

// Longer than the quiet quarter second plus scheduling slack.
constexpr auto settled = 700ms;

TEST(DirectoryWatchTest, AWriteCallsOnceAQuarterSecondLater) {
    vn::test::TemporaryFolder folder;
    Calls calls;
    vn::DirectoryWatch watch(folder.path(), calls.function());

    const Clock::time_point written = Clock::now();
    folder.write("Level.txt", "new file with contents");
    ASSERT_TRUE(calls.waitForFirst(2s));
    EXPECT_GE(calls.firstCall() - written, 240ms);
    EXPECT_NE(calls.callingThread(), std::this_thread::get_id());
    std::this_thread::sleep_for(settled);
    EXPECT_EQ(calls.total(), 1);
}

TEST(DirectoryWatchTest, ABurstOfWritesCallsOnce) {
    vn::test::TemporaryFolder folder;
    folder.write("Sheet.json", "{}");
    Calls calls;
    vn::DirectoryWatch watch(folder.path(), calls.function());

    // An editor saving: truncate, write in pieces, all within 100 ms.
    folder.write("Sheet.json", "{\"frames\": ");
    std::this_thread::sleep_for(40ms);
    append(folder.file("Sheet.json"), "[]");
    std::this_thread::sleep_for(40ms);
    append(folder.file("Sheet.json"), "}");
    ASSERT_TRUE(calls.waitForFirst(2s));
    std::this_thread::sleep_for(settled);
    EXPECT_EQ(calls.total(), 1);

    // A later write is a new change.
    append(folder.file("Sheet.json"), "\n");
    std::this_thread::sleep_for(settled);
    EXPECT_EQ(calls.total(), 2);
}

TEST(DirectoryWatchTest, ReadingAndSubFoldersCallNothing) {
    vn::test::TemporaryFolder folder;
    folder.write("Config", "{\"volume\": 1}");
    std::filesystem::create_directory(folder.file("Logs"));
    Calls calls;
    vn::DirectoryWatch watch(folder.path(), calls.function());

    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(folder.read("Config"), "{\"volume\": 1}");
    }
    folder.write("Logs/Run.log", "a line in a sub-folder");
    std::filesystem::rename(folder.file("Config"), folder.file("Config.old"));
    std::filesystem::remove(folder.file("Config.old"));
    std::this_thread::sleep_for(settled);
    EXPECT_EQ(calls.total(), 0);
}

TEST(DirectoryWatchTest, DestructionIsPrompt) {
    vn::test::TemporaryFolder folder;
    Calls calls;
    {
        auto idle = std::make_unique<vn::DirectoryWatch>(folder.path(), calls.function());
        std::this_thread::sleep_for(20ms);
        const Clock::time_point start = Clock::now();
        idle.reset();
        EXPECT_LT(Clock::now() - start, 150ms);
    }
    {
        // Destroyed during the quiet quarter second: it ends without calling.
        auto waiting = std::make_unique<vn::DirectoryWatch>(folder.path(), calls.function());
        folder.write("Video", "{}");
        std::this_thread::sleep_for(50ms);
        const Clock::time_point start = Clock::now();
        waiting.reset();
        EXPECT_LT(Clock::now() - start, 150ms);
    }
    std::this_thread::sleep_for(settled);
    EXPECT_EQ(calls.total(), 0);
}

// A scene that owns a watch destroys it under the scene lock, which the watch's calls
// take: the destructor used to wait for a call that waited for that lock.
TEST(DirectoryWatchTest, DestructionUnderTheSceneLockGivesUpAWaitingCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vn::test::TemporaryFolder folder;
    EXPECT_EXIT(
        {
            std::thread watchdog([] {
                std::this_thread::sleep_for(5s);
                std::_Exit(3); // deadlocked
            });
            watchdog.detach();
            vn::Core core;
            core.initializeHeadless({64, 64});
            vn::setCore(&core);
            std::atomic<int> calls{0};
            auto watch = std::make_unique<vn::DirectoryWatch>(folder.path(), [&] {
                const auto lock = core.getSceneLock();
                ++calls;
            });
            {
                const auto lock = core.getSceneLock();
                folder.write("Level", "written while the main thread holds the lock");
                std::this_thread::sleep_for(settled); // the call now waits for the lock
                watch.reset();
            }
            const int code = calls == 0 ? 0 : 4;
            std::filesystem::remove_all(folder.path()); // _Exit runs no destructor
            std::_Exit(code);
        },
        testing::ExitedWithCode(0), "");

    // Unlocked, the call runs under the lock of the core registered at construction.
    vn::Core core;
    core.initializeHeadless({64, 64});
    vn::setCore(&core);
    std::atomic<bool> locked{false};
    Calls calls;
    const auto function = calls.function();
    vn::DirectoryWatch watch(folder.path(), [&] {
        // The main thread does not hold it: this thread does, so the lock is not free.
        std::thread other([&] { locked = !core.getSceneLock(std::try_to_lock).owns_lock(); });
        other.join();
        function();
    });
    folder.write("Level", "again");
    ASSERT_TRUE(calls.waitForFirst(2s));
    EXPECT_TRUE(locked);
    vn::setCore(nullptr);
}

TEST(DirectoryWatchTest, AFolderThatCannotBeWatchedIsReportedAndNeverCalls) {
    vn::test::TemporaryFolder folder;
    folder.write("plain-file", "x");
    Calls calls;
    for (const std::string& path : {folder.file("missing"), folder.file("plain-file")}) {
        SCOPED_TRACE(path);
        StandardErrorCapture capture;
        const Clock::time_point start = Clock::now();
        {
            vn::DirectoryWatch watch(path, calls.function());
            folder.write("plain-file", "written");
        }
        EXPECT_LT(Clock::now() - start, 150ms);
        EXPECT_NE(capture.str().find("| Warning | Platform | Directory \"" + path +
                                     "\" cannot be watched: "),
                  std::string::npos)
            << capture.str();
    }
    EXPECT_EQ(calls.total(), 0);
}

// Calling an empty function would throw on the watcher thread and end the process.
TEST(DirectoryWatchTest, AnEmptyFunctionIsNeverCalled) {
    vn::test::TemporaryFolder folder;
    {
        vn::DirectoryWatch watch(folder.path(), {});
        folder.write("Stats", "written");
        std::this_thread::sleep_for(settled);
    }
}

} // namespace
