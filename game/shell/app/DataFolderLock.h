#pragma once

#include "engine/core/OwnerFileLock.h"
#include "engine/core/Platform.h"

#include <string>

class GameData;

// One copy of the game at a time on a data folder. Each copy keeps the settings and the
// progress in memory and writes them back, so with two at once the one that quits last
// would overwrite what the other saved. The copy that starts first therefore claims the
// folder, held until the process ends (the system lets go of the claim of a copy that was
// killed, so a dead copy never blocks the next start), and a copy started while the folder
// is claimed ends before it writes anything.
//
// The claim has two parts, taken in this order: the data folder itself, and then its lock
// file "Lock" when that is a file. Every copy asks for the folder first, so two copies meet
// there whatever stands at "Lock" when each of them looks (a file, a folder, a pipe, or
// something that was put there between their starts). "Lock" is what earlier versions of
// the game hold: a copy of either kind still stops the other, and where a folder cannot be
// locked (a file system that refuses it) the lock file is the claim that is left. Where
// neither can be locked (a data folder that may not be read, and no file at "Lock"), a
// further lock file, "Lock.2", is the claim, so that a second copy is still stopped.
//
// Where none of the three can be locked at all (a network share without a lock service,
// where every lock fails), the claim is the file "Lock.owner", which names this computer and
// this process (vn::OwnerFileLock): made only where it is missing, removed at shutdown, and
// judged stale at the next start on this computer when the copy that made it was killed. One
// that another computer made is never judged: it holds until that computer's next start, or
// until the player deletes it, which the box of a refused copy says.
class DataFolderLock {
public:
    enum class Result {
        Taken,  // this copy holds the folder, or where that failed a lock file
        Busy,   // another copy holds the folder or a lock file
        Failed, // nothing can be locked: a second copy would not be stopped
    };

    // Who holds the folder, as far as this copy can tell: after Busy.
    struct Holder {
        bool named = false;        // by "Lock.owner", which says who
        vn::OwnerFileLock::Holder owner; // what it says, when named
    };

    // Tries to claim the data folder without waiting, releasing a claim held before.
    // Creates "Lock" (empty) when it is missing, unless another copy holds the folder;
    // writes nothing else and logs nothing. Main thread.
    [[nodiscard]] Result tryLock();
    // After tryLock, once logging runs: logs under "Glimmerfall" what could not be locked
    // and why. A Warning when nothing could be (a second copy would not be stopped), an
    // Info line when one part of the claim could not; nothing when both were taken.
    void logWhatIsNotLocked() const;
    // Gives the claim up ("Lock.owner" is removed); nothing when none is held.
    void release();
    // Who made the last tryLock Busy.
    [[nodiscard]] const Holder& getHolder() const { return holder; }

private:
    vn::FileLock folderClaim;
    vn::FileLock fileClaim;
    vn::FileLock spareClaim; // "Lock.2", only where neither of the others could be taken
    vn::OwnerFileLock ownerClaim; // "Lock.owner", only where no lock could be taken
    std::string folderError; // why the folder could not be locked at the last try, else empty
    std::string fileError;   // why "Lock" could not be locked at the last try, else empty
    std::string spareError;  // why "Lock.2" could not be locked, when it was tried, else empty
    std::string ownerError;  // why "Lock.owner" could not be taken, when it was tried, else empty
    Holder holder;
};

// The data folder: "<user's data folder>/Glimmerfall".
[[nodiscard]] std::string getDataFolderPath();
// The lock file: "<data folder>/Lock".
[[nodiscard]] std::string getDataFolderLockPath();
// The lock file taken where neither the data folder nor "Lock" can be: "<data folder>/Lock.2".
[[nodiscard]] std::string getSpareLockPath();
// The file that names the copy holding the folder where no lock can be had:
// "<data folder>/Lock.owner".
[[nodiscard]] std::string getOwnerLockPath();

// The language setting of "Config" (a code of Languages.h), read without writing or
// removing anything: English when the file is missing or damaged or names no language.
// Any thread.
[[nodiscard]] int readLanguageSetting();

// Tells the player of a copy started while another one runs on the same data folder that
// the game is already running: a Warning line under "Glimmerfall" on the standard error
// stream (this copy starts no log file) and an information box in the language of the
// settings, whose texts it loads into data. Where "Lock.owner" names another computer, or
// no holder at all, a second Warning line and the box say so and that deleting that file
// lets the game start when it does not run there. Writes no file. Main thread.
void reportAlreadyRunning(GameData& data, const DataFolderLock::Holder& holder);
