#pragma once

#include <string>

namespace vn {

// A claim that needs no lock service, for a folder where no lock can be had (flock fails, as
// on a network share without a lock service): a lock file that is created only where none
// is, and that names the machine and the process that hold it:
//
//   host <this machine's name>
//   process <process id>
//   machine <the system's machine id>     where the system has one (/etc/machine-id)
//   boot <the id of the system's start>   where the system gives one (Linux)
//   started <the process's start time>    where the system gives it (Linux)
//
// A file left by a holder that no longer runs is stale, and the next attempt replaces it:
// only a file of this machine (the same name and, where both files give one, the same machine
// id) is judged, and it is stale when this machine has started again since (another boot id),
// or its process no longer runs, or the process of that number is another one (another start
// time). A file of another machine is never stale: whether its process runs cannot be told
// from here, so it holds until its machine's next attempt judges it, or until someone
// deletes it. A file that names no holder (empty, damaged) holds too. The holder removes the
// file when it lets go; killed, it leaves it for the next attempt to judge.
class OwnerFileLock {
public:
    enum class Result {
        Taken,  // this object holds the claim until release or its end
        Busy,   // the file names a holder that runs, or one that cannot be judged
        Failed, // the file cannot be made or read (error tells why)
    };

    // Who holds the claim, as its file says: after Busy.
    struct Holder {
        std::string host;          // the machine's name; empty when the file names none
        unsigned long process = 0; // 0 when the file names none
        bool thisMachine = false;  // host and machine id are this machine's
    };

    OwnerFileLock() = default;
    // Lets go, as release does.
    ~OwnerFileLock();
    OwnerFileLock(const OwnerFileLock&) = delete;
    OwnerFileLock& operator=(const OwnerFileLock&) = delete;

    // Tries to take the claim at path without waiting, releasing a claim held before: makes
    // the file where there is none, replaces a stale one, and is Busy while another holder
    // has it. A link at path is not followed (Failed: "it is a link, which is not followed"),
    // and nothing but a regular file there is read or removed (a folder: "Is a directory";
    // anything else: "not a regular file"). error, when given, gets the reason on Failed.
    // Any thread.
    [[nodiscard]] Result tryLock(const std::string& path, std::string* error = nullptr);
    // Removes the file when it still is this claim's, in the process that took it (a child
    // made by fork that ends leaves it); nothing when no claim is held.
    void release();
    [[nodiscard]] bool isHeld() const { return !held.empty(); }
    // The holder that made the last tryLock Busy.
    [[nodiscard]] const Holder& getHolder() const { return holder; }

    // The text the file holds when process, of this machine, holds the claim.
    [[nodiscard]] static std::string describe(unsigned long process);

private:
    std::string held;     // the path of the file while the claim is held, else empty
    std::string text;     // what the file says, while held
    unsigned long owner = 0; // the process that took the claim
    Holder holder;
};

} // namespace vn
