/*
 * Runs one worker thread that sleeps on a single mutex and condition variable until a sheet is
 * asked for and not yet loaded, then calls load with the lock released. Each main-thread call
 * changes the flags under the lock and then notifies, so a sleeper in run or waitLoaded rechecks
 * its condition and cannot miss the change. The worker holds the lock except around load itself,
 * so calls from the main thread never wait for a whole load.
 */
#include "game/menus/album/AlbumLoader.h"

#include "engine/core/Log.h"

#include <exception>
#include <utility>

AlbumLoader::AlbumLoader(std::function<void(int sheet)> load)
    : load(std::move(load)), thread([this] { run(); }) {}

AlbumLoader::~AlbumLoader() { stop(); }

void AlbumLoader::request(int sheet) {
    {
        const std::lock_guard lock(mutex);
        // loaded is cleared in the same locked step that stores the new sheet, so run never sees
        // the new sheet paired with the old result.
        loaded.store(false);
        requestedPage.store(sheet);
    }
    signal.notify_all();
}

void AlbumLoader::consume() {
    {
        const std::lock_guard lock(mutex);
        loaded.store(false);
        // Sheet -1 keeps run asleep and also ends a pending waitLoaded early, since its condition
        // accepts -1.
        requestedPage.store(-1);
    }
    signal.notify_all();
}

void AlbumLoader::clearLoaded() {
    {
        const std::lock_guard lock(mutex);
        loaded.store(false);
    }
    signal.notify_all();
}

void AlbumLoader::cancel() { consume(); }

std::vector<int> AlbumLoader::takeUnclaimed() {
    const std::lock_guard lock(mutex);
    // The list is handed back and replaced by an empty one in one locked step, so no sheet is
    // returned twice.
    return std::exchange(unclaimed, {});
}

bool AlbumLoader::waitLoaded(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    signal.wait_for(lock, limit, [this] {
        return loaded.load() || !running.load() || requestedPage.load() == -1;
    });
    // A timeout, a stop or a cancel all leave loaded false, so each of them returns false.
    return loaded.load();
}

void AlbumLoader::stop() {
    {
        const std::lock_guard lock(mutex);
        running.store(false);
    }
    signal.notify_all();
    // After the first join the thread is no longer joinable, so a second stop, such as the
    // destructor's, only notifies.
    if (thread.joinable()) {
        thread.join();
    }
}

void AlbumLoader::run() {
    std::unique_lock lock(mutex);
    while (true) {
        signal.wait(lock, [this] {
            return !running.load() || (requestedPage.load() != -1 && !loaded.load());
        });
        if (!running.load()) {
            return;
        }
        const int sheet = requestedPage.load();
        loadingPage.store(sheet);
        // The lock is released for the load so that other callers are not held up while it runs.
        lock.unlock();
        try {
            load(sheet);
        } catch (const std::exception& error) {
            // The sheet's stickers will lack their frames; the album goes on.
            vn::log<vn::LogLevel::Error>("Album", "Loading sticker sheet {} failed: {}.", sheet,
                                         error.what());
        }
        lock.lock();
        loadingPage.store(-1);
        // A request cancelled or replaced during the load is not answered; the loop
        // picks up the new one, and the sheet waits for the main thread to take it.
        if (requestedPage.load() == sheet) {
            loaded.store(true);
        } else {
            unclaimed.push_back(sheet);
        }
        // Wakes a waitLoaded that is sleeping on this result.
        signal.notify_all();
    }
}
