#include "game/shell/app/DataFolderLock.h"

#include "engine/core/DisplayLoss.h"
#include "engine/core/Log.h"
#include "game/shell/GameData.h"
#include "game/shell/JsonReaders.h"
#include "game/shell/Languages.h"

#include <rapidjson/document.h>

#include <vector>

namespace {

const char* const folder = "/Glimmerfall";

// Far more than "Config" ever holds, as the settings reader allows.
constexpr std::size_t maxConfigSize = 1 << 20;

} // namespace

DataFolderLock::Result DataFolderLock::tryLock() {
    release();
    folderError.clear();
    fileError.clear();
    spareError.clear();
    // The folder first: a copy that finds it held ends here, without creating "Lock".
    const vn::FileLock::Result onFolder =
        folderClaim.tryLockFolder(getDataFolderPath(), &folderError);
    if (onFolder == vn::FileLock::Result::Busy) {
        return Result::Busy;
    }
    const vn::FileLock::Result onFile = fileClaim.tryLock(getDataFolderLockPath(), &fileError);
    if (onFile == vn::FileLock::Result::Busy) {
        // An earlier version of the game, which holds only the lock file.
        release();
        return Result::Busy;
    }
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
    case vn::FileLock::Result::Failed:
        break;
    }
    return Result::Failed;
}

void DataFolderLock::logWhatIsNotLocked() const {
    if (!folderError.empty() && !fileError.empty() && !spareError.empty()) {
        vn::log<vn::LogLevel::Warning>(
            "Glimmerfall",
            "The data folder cannot be locked (\"{}\": {}; \"{}\": {}; \"{}\": {}); a second "
            "copy of the game started on it would not be stopped.",
            getDataFolderPath(), folderError, getDataFolderLockPath(), fileError,
            getSpareLockPath(), spareError);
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

void DataFolderLock::release() {
    spareClaim.release();
    fileClaim.release();
    folderClaim.release();
}

std::string getDataFolderPath() {
    return vn::getWritablePath(folder, "");
}

std::string getDataFolderLockPath() {
    return vn::getWritablePath(folder, "/Lock");
}

std::string getSpareLockPath() {
    return vn::getWritablePath(folder, "/Lock.2");
}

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

void reportAlreadyRunning(GameData& data) {
    vn::log<vn::LogLevel::Warning>(
        "Glimmerfall",
        "The game is already running on the data folder \"{}\"; this copy ends without "
        "writing anything.",
        getDataFolderPath());
    data.texts.load(&data, readLanguageSetting());
    // A display lost under the box ends this copy as it would have ended: with nothing
    // saved, and the status of a copy that did not run.
    vn::setDisplayLostAction({}, 1);
    vn::showMessage("Glimmerfall", data.texts.alreadyRunning);
}
