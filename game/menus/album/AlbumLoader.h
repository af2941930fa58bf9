#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The album's loader thread: it loads the one sticker sheet the main thread asks for, so
// that the next sheet is in memory before the player reaches it.
//
//   idle       requestedPage -1
//   requested  request(p): requestedPage p, loaded false; the thread wakes at once
//   loaded     the thread has loaded sheet p and raised loaded
//   consumed   the main thread built the stickers and called consume(): idle again
//
// The main thread asks for another sheet only after the last one was consumed, or after a
// wait for it gave up. A load whose request was replaced or cancelled meanwhile is not
// answered through loaded; the sheet is kept as unclaimed until the main thread takes it
// (takeUnclaimed), so that nothing the thread loaded is lost track of. Waiting for the
// thread (waitLoaded) sleeps on a condition, never spins, and gives up after a time limit
// or once the thread was stopped. stop() (also the destructor) ends the thread and joins
// it: a sheet being loaded is finished first, a waiting thread leaves at once. A stopped
// loader is never restarted; requests to it stay pending.
//
// The load function runs on the loader thread; it must be safe to call there (the
// asset manager guards its registry with a lock).
class AlbumLoader {
public:
    // Starts the thread; load(sheet) loads one sheet.
    explicit AlbumLoader(std::function<void(int sheet)> load);
    // stop().
    ~AlbumLoader();
    AlbumLoader(const AlbumLoader&) = delete;
    AlbumLoader& operator=(const AlbumLoader&) = delete;

    // Asks for sheet p (main thread; while nothing is pending).
    void request(int sheet);
    // The sheet asked for, -1 for none.
    [[nodiscard]] int getRequestedPage() const { return requestedPage.load(); }
    // The sheet inside the load function right now, -1 for none (it may be one whose
    // request was cancelled meanwhile).
    [[nodiscard]] int getLoadingPage() const { return loadingPage.load(); }
    // The requested sheet is loaded and waits to be consumed.
    [[nodiscard]] bool isLoaded() const { return loaded.load(); }
    // A sheet is asked for and not yet loaded.
    [[nodiscard]] bool isPending() const { return requestedPage.load() != -1 && !loaded.load(); }
    // The main thread has built the stickers of the loaded sheet: idle again.
    void consume();
    // Forgets that the requested sheet was loaded (closing the album): the thread loads it
    // again, unless the request is cleared first.
    void clearLoaded();
    // Forgets the request and its result: idle.
    void cancel();
    // The sheets loaded for a request that was replaced or cancelled during the load, in
    // the order their loads ended; the list is empty afterwards. Each is in memory and
    // nobody has built stickers from it.
    [[nodiscard]] std::vector<int> takeUnclaimed();

    // Sleeps until the requested sheet is loaded; false when nothing is pending that can
    // still complete (the loader was stopped) or when limit passed first.
    bool waitLoaded(std::chrono::milliseconds limit);

    // Ends and joins the thread; nothing when it was stopped before.
    void stop();
    [[nodiscard]] bool isRunning() const { return running.load(); }

private:
    void run();

    std::function<void(int sheet)> load;
    std::atomic<bool> running{true};
    std::atomic<bool> loaded{false};
    std::atomic<int> requestedPage{-1};
    std::atomic<int> loadingPage{-1};
    std::mutex mutex; // guards the waits on signal, and unclaimed
    std::vector<int> unclaimed;
    std::condition_variable signal;
    std::thread thread;
};
