/*
 * Claims the game's data folder for one process by trying locks in a fixed order: the folder, then
 * "Lock", then "Lock.2", then "Lock.owner", which names its holder. The sequence stops at the
 * first lock another copy holds or this copy takes. Each failed attempt keeps its reason, so
 * logWhatIsNotLocked can report after logging starts which parts of the claim could not be had. A
 * refused copy reads its language from "Config" without writing anything, and reportAlreadyRunning
 * builds its log lines and box from what "Lock.owner" said about the holder.
 */
#include "game/shell/app/DataFolderLock.h"

#include "engine/core/DisplayLoss.h"
#include "engine/core/Log.h"
#include "game/shell/GameData.h"
#include "game/shell/JsonReaders.h"
#include "game/shell/Languages.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <vector>

namespace {

// Relative part given to vn::getWritablePath; every path helper and the "Config" read add their
// file name after it.
const char* const folder = "/Glimmerfall";

// Far more than "Config" ever holds, as the settings reader allows.
constexpr std::size_t maxConfigSize = 1 << 20;

} // namespace

// Releasing and clearing first means a repeated call holds only what this try takes, and
// logWhatIsNotLocked reports only this try's reasons.
DataFolderLock::Result DataFolderLock::tryLock() {
    release();
    folderError.clear();
    fileError.clear();
    spareError.clear();
    ownerError.clear();
    // Reset so that getHolder describes only the latest Busy result.
    holder = {};
    // The folder first: a copy that finds it held ends here, without creating "Lock".
    const vn::FileLock::Result onFolder =
        folderClaim.tryLockFolder(getDataFolderPath(), &folderError);
    // Returning here skips fileClaim entirely, so a refused copy never creates "Lock".
    if (onFolder == vn::FileLock::Result::Busy) {
        return Result::Busy;
    }
    // Reached when the folder was Taken or Failed; "Lock" is still tried when the folder was
    // Taken, so a copy that holds only "Lock" is met here.
    const vn::FileLock::Result onFile = fileClaim.tryLock(getDataFolderLockPath(), &fileError);
    if (onFile == vn::FileLock::Result::Busy) {
        // An earlier version of the game, which holds only the lock file.
        release();
        return Result::Busy;
    }
    // One part taken is enough: folder Failed and "Lock" Taken gives Taken, so "Lock.2" is tried
    // only when both of them Failed.
    if (onFolder == vn::FileLock::Result::Taken || onFile == vn::FileLock::Result::Taken) {
        return Result::Taken;
    }
    // Every copy that finds neither lockable meets the others here.
    switch (spareClaim.tryLock(getSpareLockPath(), &spareError)) {
    case vn::FileLock::Result::Taken:
        return Result::Taken;
    case vn::FileLock::Result::Busy:
        release();
        return Result::Busy;
    // Failed falls through to "Lock.owner", the last part of the claim.
    case vn::FileLock::Result::Failed:
        break;
    }
    // No lock to be had at all: the file that names this copy is the claim.
    switch (ownerClaim.tryLock(getOwnerLockPath(), &ownerError)) {
    case vn::OwnerFileLock::Result::Taken:
        return Result::Taken;
    case vn::OwnerFileLock::Result::Busy:
        // The holder is copied before release() so reportAlreadyRunning can still say whom the
        // file names; named marks that owner is filled.
        holder = {true, ownerClaim.getHolder()};
        release();
        return Result::Busy;
    case vn::OwnerFileLock::Result::Failed:
        break;
    }
    // Reached only when all four attempts Failed.
    return Result::Failed;
}

// The branches run from most failed parts to fewest, and a reason stays empty for a part that was
// taken or never tried. For example, if the folder failed but "Lock" was taken, only folderError
// is set and the line at 94 is logged. If every reason is empty, nothing is logged.
void DataFolderLock::logWhatIsNotLocked() const {
    if (!folderError.empty() && !fileError.empty() && !spareError.empty() &&
        !ownerError.empty()) {
        vn::log<vn::LogLevel::Warning>(
            "Glimmerfall",
            "The data folder cannot be locked (\"{}\": {}; \"{}\": {}; \"{}\": {}; \"{}\": "
            "{}); a second copy of the game started on it would not be stopped.",
            getDataFolderPath(), folderError, getDataFolderLockPath(), fileError,
            getSpareLockPath(), spareError, getOwnerLockPath(), ownerError);
    } else if (!folderError.empty() && !fileError.empty() && !spareError.empty()) {
        vn::log<vn::LogLevel::Info>(
            "Glimmerfall",
            "The data folder cannot be locked (\"{}\": {}; \"{}\": {}; \"{}\": {}): \"{}\", "
            "which names this computer and this process, stops a second copy of the game. A "
            "copy that is killed leaves it; the next start on this computer removes it.",
            getDataFolderPath(), folderError, getDataFolderLockPath(), fileError,
            getSpareLockPath(), spareError, getOwnerLockPath());
    } else if (!folderError.empty() && !fileError.empty()) {
        vn::log<vn::LogLevel::Info>("Glimmerfall",
                                    "The data folder \"{}\" itself cannot be locked ({}), nor "
                                    "\"{}\" ({}): \"{}\" stops a second copy of the game.",
                                    getDataFolderPath(), folderError, getDataFolderLockPath(),
                                    fileError, getSpareLockPath());
    } else if (!folderError.empty()) {
        vn::log<vn::LogLevel::Info>("Glimmerfall",
                                    "The data folder \"{}\" itself cannot be locked ({}); its "
                                    "lock file \"{}\" stops a second copy of the game.",
                                    getDataFolderPath(), folderError, getDataFolderLockPath());
    } else if (!fileError.empty()) {
        vn::log<vn::LogLevel::Info>("Glimmerfall",
                                    "\"{}\" cannot be locked ({}): it is left as it is, and the "
                                    "data folder itself stops a second copy of the game.",
                                    getDataFolderLockPath(), fileError);
    }
}

// Claims are let go in the reverse of the order tryLock takes them, so the folder claim is the
// last one given up.
void DataFolderLock::release() {
    ownerClaim.release();
    spareClaim.release();
    fileClaim.release();
    folderClaim.release();
}

// An empty suffix gives the data folder itself rather than a file inside it.
std::string getDataFolderPath() {
    return vn::getWritablePath(folder, "");
}

std::string getDataFolderLockPath() {
    return vn::getWritablePath(folder, "/Lock");
}

std::string getSpareLockPath() {
    return vn::getWritablePath(folder, "/Lock.2");
}

std::string getOwnerLockPath() {
    return vn::getWritablePath(folder, "/Lock.owner");
}

// The read is capped at maxConfigSize. A missing or empty file, or one that fails to parse, leaves
// name empty for getLanguageCode. The iterative parse keeps deep nesting from growing the call
// stack.
int readLanguageSetting() {
    std::vector<char> text;
    vn::readFile(text, vn::getWritablePath(folder, "/Config"), false, maxConfigSize);
    std::string name;
    if (!text.empty()) {
        rapidjson::Document config;
        config.Parse<rapidjson::kParseIterativeFlag>(text.data());
        if (!config.HasParseError()) {
            readLanguage(config, name);
        }
    }
    return getLanguageCode(name);
}

void reportAlreadyRunning(GameData& data, const DataFolderLock::Holder& holder) {
    vn::log<vn::LogLevel::Warning>(
        "Glimmerfall",
        "The game is already running on the data folder \"{}\"; this copy ends without "
        "writing anything.",
        getDataFolderPath());
    // Texts are loaded here because startUp returns before it loads them for a refused copy.
    data.texts.load(&data, readLanguageSetting());
    // A copy of another computer, or one the file does not name, cannot be judged from here:
    // the player is the one who knows, and is told how to let the game start.
    std::string box = data.texts.alreadyRunning;
    const vn::OwnerFileLock::Holder& owner = holder.owner;
    // Named but with no host: the box gives only the path of the file to delete.
    if (holder.named && owner.host.empty()) {
        vn::log<vn::LogLevel::Warning>("Glimmerfall",
                                       "\"{}\" names no computer and process; if the game does "
                                       "not run, delete that file.",
                                       getOwnerLockPath());
        // fmt::runtime is needed because the format strings come from the loaded texts, so they
        // can only be checked at run time.
        box = fmt::format(fmt::runtime(data.texts.alreadyRunningUnknown), getOwnerLockPath());
    } else if (holder.named && !owner.thisMachine) {
        vn::log<vn::LogLevel::Warning>("Glimmerfall",
                                       "\"{}\" says the game runs on the computer \"{}\" "
                                       "(process {}); if it does not run there, delete that "
                                       "file.",
                                       getOwnerLockPath(), owner.host, owner.process);
        box = fmt::format(fmt::runtime(data.texts.alreadyRunningOn), owner.host,
                          getOwnerLockPath());
    } else if (holder.named) {
        vn::log<vn::LogLevel::Warning>("Glimmerfall",
                                       "\"{}\" says the game runs on this computer (process {}).",
                                       getOwnerLockPath(), owner.process);
    }
    // A display lost under the box ends this copy as it would have ended: with nothing
    // saved, and the status of a copy that did not run.
    vn::setDisplayLostAction({}, 1);
    vn::showMessage("Glimmerfall", box);
}
