#include "game/shell/app/DataFolderLock.h"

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
    return Result::Failed;
}

void DataFolderLock::logWhatIsNotLocked() const {
    if (!folderError.empty() && !fileError.empty()) {
        vn::log<vn::LogLevel::Warning>(
            "Glimmerfall",
            "The data folder cannot be locked (\"{}\": {}; \"{}\": {}); a second copy of the "
            "game started on it would not be stopped.",
            getDataFolderPath(), folderError, getDataFolderLockPath(), fileError);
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
    fileClaim.release();
    folderClaim.release();
}

std::string getDataFolderPath() {
    return vn::getWritablePath(folder, "");
}

std::string getDataFolderLockPath() {
    return vn::getWritablePath(folder, "/Lock");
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
    vn::showMessage("Glimmerfall", data.texts.alreadyRunning);
}
