#pragma once

#include <functional>
#include <string>
#include <thread>

namespace vn {

class Core;

// Calls a function whenever a file directly inside one directory is written.
//
// A watcher thread waits for write notifications; after each it waits a quarter of
// a second more (so that a burst of writes, such as an editor saving, is over)
// and then calls the function once for everything written until then. Writes
// during the call are answered by a later call. Reading a file, creating an empty
// one, and changes in sub-directories call nothing.
//
// The function runs on the watcher thread, holding the scene lock of the core that
// was registered (vn::getCore) when the watch was made, if any: the watcher takes that
// lock before each call, so the function may touch that core's scene. The watch must
// not outlive that core.
class DirectoryWatch {
public:
    // Starts watching path (UTF-8). A directory that cannot be watched is logged
    // as a warning under "Platform" and the watch never calls the function; an
    // empty function is never called either. macOS has no directory watching: there
    // every directory is one that cannot be watched.
    DirectoryWatch(const std::string& path, std::function<void()> function);
    // Wakes the watcher thread and waits until it has ended. A call that is running
    // is finished first. A call still waiting for the scene lock is given up, so the
    // destroying code may hold the scene lock; it must not hold another lock that the
    // function takes. Must not run on the watcher thread itself (inside the function).
    ~DirectoryWatch();

    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

private:
    void watch();
    // Calls the function under the core's scene lock. False when the watch was
    // stopped while it waited for the lock (the function is not called then).
    bool call();

    std::function<void()> function;
    Core* core = nullptr; // whose scene lock the calls hold; may be null
    int notifier = -1;    // inotify descriptor, -1 when the directory could not be watched
    int wakeUp = -1;      // eventfd written by the destructor, -1 when there is no thread
    std::thread thread;   // not joinable when there is nothing to watch
};

} // namespace vn
