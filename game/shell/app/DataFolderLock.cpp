#include "game/shell/app/DataFolderLock.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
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
        vn::getWritablePath(folder, ""));
    data.texts.load(&data, readLanguageSetting());
    vn::showMessage("Glimmerfall", data.texts.alreadyRunning);
}
