/*
 * Tests AlbumLoader, which loads sheets on its own thread: request, waitLoaded, consume, cancel,
 * clearLoaded, stop, takeUnclaimed and the destructor. FakeLoad is the load function; it records
 * which sheets started and finished and can be held mid-load behind a gate. Each test checks the
 * loader's answers against those records, and wall-clock bounds show that waits end on
 * notification or at their limits rather than by polling. Stopping and destroying the loader
 * mid-load must finish the running sheet and return promptly.
 */
#include "game/menus/album/AlbumLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A load function that records the sheets it loaded and can be held inside a load until
// the test opens its gate.
class FakeLoad {
public:
    void operator()(int sheet) {
        std::unique_lock lock(mutex);
        started.push_back(sheet);
        changed.notify_all();
        // wait_for gives up after holdLimit even with the gate closed, so a held load always
        // finishes; the stop and destructor tests rely on this and never release the gate.
        changed.wait_for(lock, holdLimit, [this] { return open; });
        loadedSheets.push_back(sheet);
    }

    // No notify: closing the gate lets no waiter go on.
    void close() {
        const std::lock_guard lock(mutex);
        open = false;
    }
    // Wakes a load held in operator() so it records its sheet at once.
    void release() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Waits until count loads have started.
    bool waitStarted(std::size_t count) {
        // Bounded at 2 s so a loader that never calls the load function fails the ASSERT instead
        // of hanging the test.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 2s, [&] { return started.size() >= count; });
    }
    // Returns a copy taken under the lock, because the loader thread may still append.
    std::vector<int> loaded() {
        const std::lock_guard lock(mutex);
        return loadedSheets;
    }

    // A held load ends by itself after this long.
    std::chrono::milliseconds holdLimit{300};

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    std::vector<int> started;
    std::vector<int> loadedSheets;
};


double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(AlbumLoaderTest, RequestIsLoadedThenConsumed) {
    FakeLoad fake;
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    EXPECT_EQ(loader.getRequestedPage(), -1);
    EXPECT_FALSE(loader.isPending());
    // Nothing asked for: nothing to wait for.
    const auto start = Clock::now();
    // With nothing requested, the wait must return false immediately rather than run out its 2 s.
    EXPECT_FALSE(loader.waitLoaded(2s));
    EXPECT_LT(secondsSince(start), 0.5);

    loader.request(3);
    EXPECT_EQ(loader.getRequestedPage(), 3);
    ASSERT_TRUE(loader.waitLoaded(2s));
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_FALSE(loader.isPending());
    EXPECT_EQ(loader.getRequestedPage(), 3);
    EXPECT_EQ(fake.loaded(), std::vector<int>{3});

    // Consuming clears both the loaded flag and the request (back to -1), and the thread must not
    // load sheet 3 again.
    loader.consume();
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(loader.getRequestedPage(), -1);
    // Consumed sheets are not loaded again.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fake.loaded(), std::vector<int>{3});
}

// The gate stays shut, so sheet 7 is held for the 300 ms holdLimit; stop must wait for that load
// to finish (7 is recorded), yet return within 1 s.
TEST(AlbumLoaderTest, StopMidLoadFinishesTheSheetAndJoinsPromptly) {
    FakeLoad fake;
    fake.close();
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    loader.request(7);
    ASSERT_TRUE(fake.waitStarted(1));

    const auto start = Clock::now();
    loader.stop();
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_FALSE(loader.isRunning());
    EXPECT_EQ(fake.loaded(), std::vector<int>{7});
    loader.stop(); // a second stop does nothing
}

// After stop, a request is still recorded as pending, but nothing loads it, and waitLoaded returns
// false at once instead of waiting 5 s.
TEST(AlbumLoaderTest, WaitAfterStopReturnsAtOnce) {
    FakeLoad fake;
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    loader.stop();
    loader.request(4);
    EXPECT_TRUE(loader.isPending());
    const auto start = Clock::now();
    EXPECT_FALSE(loader.waitLoaded(5s));
    EXPECT_LT(secondsSince(start), 0.5);
    EXPECT_TRUE(fake.loaded().empty());
}

// The load of sheet 2 ends after 200 ms, before the thread exits, so the first wait sees it
// loaded; the request for 3 made after stop is never served and its wait returns at once.
TEST(AlbumLoaderTest, StopWakesAWaitingMainThread) {
    FakeLoad fake;
    fake.close();
    fake.holdLimit = 200ms;
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    loader.request(2);
    ASSERT_TRUE(fake.waitStarted(1));
    loader.stop();
    // The held load finished before the thread ended: the sheet counts as loaded.
    EXPECT_TRUE(loader.waitLoaded(5s));
    loader.consume();
    loader.request(3);
    const auto start = Clock::now();
    EXPECT_FALSE(loader.waitLoaded(5s));
    EXPECT_LT(secondsSince(start), 0.5);
}

// The lower bound 0.14 s leaves 10 ms slack for timer granularity under the 150 ms limit; a wait
// that times out leaves the request pending, and releasing the gate completes it.
TEST(AlbumLoaderTest, WaitGivesUpAtItsLimit) {
    FakeLoad fake;
    fake.close();
    fake.holdLimit = 3s;
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    loader.request(9);
    ASSERT_TRUE(fake.waitStarted(1));
    const auto start = Clock::now();
    EXPECT_FALSE(loader.waitLoaded(150ms));
    const double waited = secondsSince(start);
    EXPECT_GE(waited, 0.14);
    EXPECT_LT(waited, 1.0);
    EXPECT_TRUE(loader.isPending());
    fake.release();
    EXPECT_TRUE(loader.waitLoaded(2s));
}

// clearLoaded keeps request 5 and makes the thread load it again, so 5 is recorded twice; cancel
// then drops the request, and no third load follows.
TEST(AlbumLoaderTest, ClearLoadedLoadsTheSheetAgain) {
    FakeLoad fake;
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    loader.request(5);
    ASSERT_TRUE(loader.waitLoaded(2s));
    loader.clearLoaded();
    EXPECT_EQ(loader.getRequestedPage(), 5);
    ASSERT_TRUE(loader.waitLoaded(2s));
    EXPECT_EQ(fake.loaded(), (std::vector<int>{5, 5}));
    // Cancelling forgets the request: nothing more is loaded.
    loader.cancel();
    EXPECT_EQ(loader.getRequestedPage(), -1);
    EXPECT_FALSE(loader.isLoaded());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fake.loaded().size(), 2u);
}

// Sheet 1 is cancelled while held and sheet 2 is requested; once released, both load, but only 2
// answers the request. Sheet 1 is handed out once by takeUnclaimed, and a sheet later consumed
// through consume never appears there.
TEST(AlbumLoaderTest, ARequestReplacedDuringItsLoadIsNotAnsweredButKeptUnclaimed) {
    FakeLoad fake;
    fake.close();
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    EXPECT_TRUE(loader.takeUnclaimed().empty());
    loader.request(1);
    ASSERT_TRUE(fake.waitStarted(1));
    EXPECT_EQ(loader.getLoadingPage(), 1);
    loader.cancel();
    loader.request(2);
    fake.release();
    ASSERT_TRUE(loader.waitLoaded(2s));
    EXPECT_EQ(loader.getRequestedPage(), 2);
    EXPECT_EQ(fake.loaded(), (std::vector<int>{1, 2}));
    // Sheet 1 is in memory although nobody asks for it any more: the main thread takes it.
    EXPECT_EQ(loader.takeUnclaimed(), std::vector<int>{1});
    EXPECT_TRUE(loader.takeUnclaimed().empty());
    loader.consume();
    EXPECT_TRUE(loader.takeUnclaimed().empty()) << "a consumed sheet was claimed";
}

// Sheets cycle through 0 to 21, all 22 sheet numbers; every round must load exactly the sheet
// requested, in order.
TEST(AlbumLoaderTest, ManyRoundsWakeOnRequestWithoutPolling) {
    FakeLoad fake;
    AlbumLoader loader([&fake](int sheet) { fake(sheet); });
    constexpr int rounds = 200;
    const auto start = Clock::now();
    std::vector<int> expected;
    for (int i = 0; i < rounds; ++i) {
        const int sheet = i % 22;
        loader.request(sheet);
        ASSERT_TRUE(loader.waitLoaded(2s)) << "round " << i;
        ASSERT_EQ(loader.getRequestedPage(), sheet);
        loader.consume();
        expected.push_back(sheet);
    }
    // A thread that only looked every 100 ms would need 20 s for these rounds.
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_EQ(fake.loaded(), expected);
}

// Leaving the scope destroys the loader while sheet 11 is held for up to 300 ms; the destructor
// must still finish within 1 s.
TEST(AlbumLoaderTest, DestructorMidLoadJoinsPromptly) {
    FakeLoad fake;
    fake.close();
    const auto start = Clock::now();
    {
        AlbumLoader loader([&fake](int sheet) { fake(sheet); });
        loader.request(11);
        ASSERT_TRUE(fake.waitStarted(1));
    }
    EXPECT_LT(secondsSince(start), 1.0);
}

} // namespace
