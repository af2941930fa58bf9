#include "game/shell/Config.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/JsonReaders.h"
#include "game/shell/Languages.h"
#include "game/shell/SaveFailure.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <utility>
#include <vector>

namespace {

const char* const folder = "/Glimmerfall";

// Far more than either file ever holds; a larger one is damaged and not read.
constexpr std::size_t maxFileSize = 1 << 20;

// One written value: integers in decimal, floats in the stream's general form with six
// significant digits (0.75, 1, 0.05), whatever the global locale says.
template <typename T>
std::string number(T value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

// "{\n", then "    \"key\" : value" lines joined by ",\n", then "\n}".
std::string layout(const std::vector<std::pair<const char*, std::string>>& members) {
    std::string text = "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        text += i == 0 ? "    \"" : ",\n    \"";
        text += members[i].first;
        text += "\" : ";
        text += members[i].second;
    }
    text += "\n}";
    return text;
}

// The file's text when it has any; empty otherwise.
std::vector<char> readText(const char* file) {
    std::vector<char> text;
    vn::readFile(text, vn::getWritablePath(folder, file), false, maxFileSize);
    return text;
}

// Replaces the file whole: a save that is cut short or fails leaves the old file.
void writeText(const char* file, const std::string& text) {
    const std::string path = vn::getWritablePath(folder, file);
    if (std::string error; !vn::writeFile(path, text, &error)) {
        reportSaveFailure("Config", path, error);
    }
}

// What saves of the files killed midway left behind.
void removeLeftovers() {
    for (const char* file : {"/Config", "/Video"}) {
        vn::removeLeftoverTemporaries(vn::getWritablePath(folder, file));
    }
}

// A window size from "Video": its absolute value when that is a usable size. 0, a huge
// number or the most negative int would open no window or build huge render targets.
void readWindowSize(const rapidjson::Value& video, const char* name, int& destination) {
    int value = 0;
    if (!readInt(video, name, value)) {
        return;
    }
    const std::int64_t size = std::abs(static_cast<std::int64_t>(value));
    if (size < Config::minimumWindowSize || size > Config::maximumWindowSize) {
        vn::log<vn::LogLevel::Warning>("Config",
                                       "Ignoring the window size \"{}\" : {} from \"Video\" "
                                       "(sizes from {} to {} are used).",
                                       name, value, Config::minimumWindowSize,
                                       Config::maximumWindowSize);
        return;
    }
    destination = static_cast<int>(size);
}

} // namespace

void Config::load() {
    std::lock_guard lock(mutex);
    removeLeftovers();

    std::string languageName;
    if (const std::vector<char> text = readText("/Config"); !text.empty()) {
        rapidjson::Document config;
        // Iteratively: deep nesting in a damaged file must not exhaust the stack.
        config.Parse<rapidjson::kParseIterativeFlag>(text.data());
        if (config.HasParseError()) {
            vn::log<vn::LogLevel::Error>("Config",
                                         "Unable to parse the configuration from \"Config\" ({}).",
                                         static_cast<int>(config.GetParseError()));
        } else {
            readBool(config, "mute", mute);
            readFloat(config, "music", music);
            readFloat(config, "sound", sound);
            readInt(config, "vibration", vibration);
            vibration = std::clamp(vibration, 0, 4);
            readInt(config, "difficulty", difficulty);
            difficulty = std::clamp(difficulty, 0, 2);
            music = vn::clamp(music, 0.0f, 1.0f);
            sound = vn::clamp(sound, 0.0f, 1.0f);
            readLanguage(config, languageName);
        }
    }
    language = getLanguageCode(languageName);
    loaded = true;

    if (const std::vector<char> text = readText("/Video"); !text.empty()) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data());
        if (!document.HasParseError()) {
            readWindowSize(document, "x", video.x);
            readWindowSize(document, "y", video.y);
            readInt(document, "display", video.display);
            readBool(document, "fullscreen", video.fullscreen);
            readBool(document, "minimize", video.minimize);
            readBool(document, "noise", video.noise);
            readBool(document, "vsync", video.vsync);
            video.display = std::max(video.display, 0);
            readBool(document, "camera", video.camera);
            readInt(document, "framerate", video.framerate);
            readInt(document, "gamma", video.gamma);
            readBool(document, "lowResolution", video.lowResolution);
            if (video.framerate != 30 && video.framerate != 60 && video.framerate != 120 &&
                video.framerate != 144) {
                video.framerate = 0;
            }
            video.gamma = std::clamp(video.gamma, -10, 10);
        }
    }

    // No language read: "Config" is missing or damaged, so it is written afresh.
    if (languageName.empty()) {
        saveFiles();
    }
}

void Config::save(bool lock) {
    if (lock) {
        std::lock_guard guard(mutex);
        saveFiles();
    } else {
        saveFiles();
    }
}

void Config::saveFiles() const {
    if (!loaded) {
        return;
    }
    writeText("/Config", configText());
    writeText("/Video", videoText());
}

std::string Config::configText() const {
    return layout({
        {"difficulty", number(difficulty)},
        {"language", fmt::format("\"{}\"", getLanguageName(language))},
        {"music", number(music)},
        {"mute", boolean(mute)},
        {"sound", number(sound)},
        {"vibration", number(vibration)},
    });
}

std::string Config::videoText() const {
    return layout({
        {"display", number(video.display)},
        {"fullscreen", boolean(video.fullscreen)},
        {"minimize", boolean(video.minimize)},
        {"noise", boolean(video.noise)},
        {"vsync", boolean(video.vsync)},
        {"x", number(video.x)},
        {"y", number(video.y)},
        {"camera", boolean(video.camera)},
        {"framerate", number(video.framerate)},
        {"gamma", number(video.gamma)},
        {"lowResolution", boolean(video.lowResolution)},
    });
}
