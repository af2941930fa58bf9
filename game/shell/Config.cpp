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

// What was found at the file, and its text when it has any (empty otherwise).
std::pair<vn::ReadResult, std::vector<char>> readText(const char* file) {
    std::vector<char> text;
    const vn::ReadResult found =
        vn::readFile(text, vn::getWritablePath(folder, file), false, maxFileSize);
    return {found, std::move(text)};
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
// False only when the member is there but not an int (the range has its own warning).
bool readWindowSize(const rapidjson::Value& video, const char* name, int& destination) {
    int value = 0;
    if (!readInt(video, name, value)) {
        return !video.IsObject() || !video.HasMember(name);
    }
    const std::int64_t size = std::abs(static_cast<std::int64_t>(value));
    if (size < Config::minimumWindowSize || size > Config::maximumWindowSize) {
        vn::log<vn::LogLevel::Warning>("Config",
                                       "Ignoring the window size \"{}\" : {} from \"Video\" "
                                       "(sizes from {} to {} are used).",
                                       name, value, Config::minimumWindowSize,
                                       Config::maximumWindowSize);
        return true;
    }
    destination = static_cast<int>(size);
    return true;
}

const char* const rewritten = "It is written again with the values in use.";

// The members of one settings file that are there but of the wrong kind, for the log.
class Refusals {
public:
    explicit Refusals(const rapidjson::Value& object) : object(object) {}

    // Notes the member when a reader did not take it although it is there.
    void note(bool taken, const char* name) {
        if (taken) {
            return;
        }
        if (const std::string kind = describeMember(object, name); !kind.empty()) {
            list += fmt::format("{}\"{}\" ({})", list.empty() ? "" : ", ", name, kind);
        }
    }

    // Logs the members noted; true when there were any.
    bool report(const std::string& path) const {
        if (list.empty()) {
            return false;
        }
        vn::log<vn::LogLevel::Warning>("Config",
                                       "Not taken from \"{}\", being of the wrong kind: {}. {}",
                                       path, list, rewritten);
        return true;
    }

private:
    const rapidjson::Value& object;
    std::string list;
};

// For a settings file that gave no text (found: what the reader found there): says why
// unless it is simply missing. True when it is there and a save can replace it (it is a
// regular file).
bool reportUnread(const std::string& path, vn::ReadResult found) {
    if (found == vn::ReadResult::Missing) {
        return false;
    }
    if (found == vn::ReadResult::NotAFile) {
        // A folder, or a pipe, a socket or a device, which is never waited on.
        vn::log<vn::LogLevel::Warning>(
            "Config",
            "\"{}\" is {}: it is left as it is, and these settings cannot be saved there.", path,
            vn::folderExists(path) ? "a folder, not a settings file" : "not a file");
        return false;
    }
    vn::log<vn::LogLevel::Warning>(
        "Config", "\"{}\" holds no settings: it is empty or cannot be read. {}", path, rewritten);
    return true;
}

void reportNotAnObject(const std::string& path) {
    vn::log<vn::LogLevel::Warning>(
        "Config", "\"{}\" holds no settings: it is not a JSON object. {}", path, rewritten);
}

} // namespace

void Config::load() {
    std::lock_guard lock(mutex);
    removeLeftovers();

    // A damaged file is written again at the end, from the values in use.
    bool damaged = false;
    std::string languageName;
    const std::string configPath = vn::getWritablePath(folder, "/Config");
    if (const auto [found, text] = readText("/Config"); text.empty()) {
        reportUnread(configPath, found);
    } else {
        rapidjson::Document config;
        // Iteratively: deep nesting in a damaged file must not exhaust the stack.
        config.Parse<rapidjson::kParseIterativeFlag>(text.data());
        if (config.HasParseError()) {
            vn::log<vn::LogLevel::Error>("Config",
                                         "Unable to parse the configuration from \"Config\" ({}).",
                                         static_cast<int>(config.GetParseError()));
        } else if (!config.IsObject()) {
            reportNotAnObject(configPath);
        } else {
            Refusals refusals(config);
            refusals.note(readBool(config, "mute", mute), "mute");
            refusals.note(readFloat(config, "music", music), "music");
            refusals.note(readFloat(config, "sound", sound), "sound");
            refusals.note(readInt(config, "vibration", vibration), "vibration");
            vibration = std::clamp(vibration, 0, 4);
            refusals.note(readInt(config, "difficulty", difficulty), "difficulty");
            difficulty = std::clamp(difficulty, 0, 2);
            music = vn::clamp(music, 0.0f, 1.0f);
            sound = vn::clamp(sound, 0.0f, 1.0f);
            refusals.note(readLanguage(config, languageName), "language");
            damaged = refusals.report(configPath);
        }
    }
    language = getLanguageCode(languageName);
    loaded = true;

    const std::string videoPath = vn::getWritablePath(folder, "/Video");
    if (const auto [found, text] = readText("/Video"); text.empty()) {
        damaged = reportUnread(videoPath, found) || damaged;
    } else {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data());
        if (document.HasParseError()) {
            vn::log<vn::LogLevel::Warning>(
                "Config", "Unable to parse the video settings from \"{}\" ({}). {}", videoPath,
                static_cast<int>(document.GetParseError()), rewritten);
            damaged = true;
        } else if (!document.IsObject()) {
            reportNotAnObject(videoPath);
            damaged = true;
        } else {
            Refusals refusals(document);
            refusals.note(readWindowSize(document, "x", video.x), "x");
            refusals.note(readWindowSize(document, "y", video.y), "y");
            refusals.note(readInt(document, "display", video.display), "display");
            refusals.note(readBool(document, "fullscreen", video.fullscreen), "fullscreen");
            refusals.note(readBool(document, "minimize", video.minimize), "minimize");
            refusals.note(readBool(document, "noise", video.noise), "noise");
            refusals.note(readBool(document, "vsync", video.vsync), "vsync");
            video.display = std::max(video.display, 0);
            refusals.note(readBool(document, "camera", video.camera), "camera");
            refusals.note(readInt(document, "framerate", video.framerate), "framerate");
            refusals.note(readInt(document, "gamma", video.gamma), "gamma");
            refusals.note(readBool(document, "lowResolution", video.lowResolution),
                          "lowResolution");
            if (video.framerate != 30 && video.framerate != 60 && video.framerate != 120 &&
                video.framerate != 144) {
                video.framerate = 0;
            }
            video.gamma = std::clamp(video.gamma, -10, 10);
            damaged = refusals.report(videoPath) || damaged;
        }
    }

    // No language read means "Config" is missing or damaged: it is written afresh, as is
    // any damaged file.
    if (languageName.empty() || damaged) {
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
