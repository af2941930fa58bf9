#include "game/shell/Config.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/JsonReaders.h"
#include "game/shell/KeepAside.h"
#include "game/shell/Languages.h"
#include "game/shell/SaveFailure.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <optional>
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

// What was found at a settings file: its text when it has any (empty otherwise), and
// why it could not be read when it is there but was not.
struct Found {
    vn::ReadResult result;
    std::vector<char> text;
    std::string error;
};

Found readText(const char* file) {
    Found found;
    found.result = vn::readFile(found.text, vn::getWritablePath(folder, file), false, maxFileSize,
                                &found.error);
    if (found.result == vn::ReadResult::TooLarge) {
        found.error = "it is too large";
    }
    return found;
}

// Replaces the file whole: a save that is cut short or fails leaves the old file. One the
// game could not read is first moved aside (moveAside, cleared once it is); while that
// fails it is not replaced.
SavedFile writeText(const char* file, const std::string& text, bool& moveAside) {
    SavedFile saved;
    saved.path = vn::getWritablePath(folder, file);
    if (moveAside) {
        saved.failure = keepAside("Config", saved.path, Keeping::move, maxFileSize);
        if (saved.failure) {
            return saved;
        }
        moveAside = false;
    }
    if (std::string error; !vn::writeFile(saved.path, text, &error)) {
        saved.failure = error;
    }
    return saved;
}

// What saves of the files killed midway left behind.
void removeLeftovers() {
    for (const char* file : {"/Config", "/Video"}) {
        vn::removeLeftoverTemporaries(vn::getWritablePath(folder, file));
    }
}

// The bytes of a text readFile gave, without the zero it appends.
std::string textOf(const std::vector<char>& text) {
    return {text.begin(), text.end() - 1};
}

const char* const rewritten = "It is written again with the values in use.";

// The number a member holds, for messages: integers in decimal, other numbers in the
// shortest form that reads back the same. Empty when it holds no number.
std::string numberText(const rapidjson::Value& object, const char* name) {
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd()) {
        return {};
    }
    const rapidjson::Value& value = member->value;
    if (value.IsInt64()) {
        return fmt::format("{}", value.GetInt64());
    }
    if (value.IsUint64()) {
        return fmt::format("{}", value.GetUint64());
    }
    return value.IsNumber() ? fmt::format("{}", value.GetDouble()) : std::string();
}

// What one settings file holds that is not used as it stands, for the log: members of
// the wrong kind (not taken), values out of range (replaced by the value in use) and a
// language the game has no texts for (replaced by English).
class Findings {
public:
    explicit Findings(const rapidjson::Value& object) : object(object) {}

    // Notes the member when a reader did not take it although it is there.
    void note(bool taken, const char* name) {
        if (taken) {
            return;
        }
        if (const std::string kind = describeMember(object, name); !kind.empty()) {
            refused += fmt::format("{}\"{}\" ({})", refused.empty() ? "" : ", ", name, kind);
        }
    }

    // Makes used the value in use. When the file's member was taken into value and used
    // differs, notes the replacement; range, when given, says what the value keeps to.
    template <typename T>
    void settle(const char* name, T& value, T used, const std::string& range = {}) {
        if (used != value) {
            if (const std::string held = numberText(object, name); !held.empty()) {
                replaced += fmt::format("{}\"{}\" : {} by {}{}", replaced.empty() ? "" : ", ",
                                        name, held, number(used), range);
            }
        }
        value = used;
    }

    // Notes a language name read from the file that gives English without naming it.
    void noteLanguage(const std::string& name) {
        if (!name.empty() && getLanguageCode(name) == 0 && name != getLanguageName(0)) {
            // Escaped: the name may hold anything, a line feed too.
            unknownLanguage =
                fmt::format("\"language\" : {:?} by \"{}\"", name, getLanguageName(0));
        }
    }

    // Logs what was noted; true when there was anything.
    bool report(const std::string& path) const {
        if (!refused.empty()) {
            vn::log<vn::LogLevel::Warning>(
                "Config", "Not taken from \"{}\", being of the wrong kind: {}. {}", path, refused,
                rewritten);
        }
        if (!replaced.empty()) {
            vn::log<vn::LogLevel::Warning>("Config",
                                           "Replaced in \"{}\", being out of range: {}. {}", path,
                                           replaced, rewritten);
        }
        if (!unknownLanguage.empty()) {
            vn::log<vn::LogLevel::Warning>(
                "Config", "Replaced in \"{}\", being no language the game has texts for: {}. {}",
                path, unknownLanguage, rewritten);
        }
        return !refused.empty() || !replaced.empty() || !unknownLanguage.empty();
    }

private:
    const rapidjson::Value& object;
    std::string refused;
    std::string replaced;
    std::string unknownLanguage;
};

// A window size from "Video": its absolute value when that is a usable size; anything
// else leaves destination as it is. 0, a huge number or the most negative int would
// open no window or build huge render targets.
void readWindowSize(const rapidjson::Value& video, const char* name, int& destination,
                    Findings& findings) {
    int value = 0;
    if (!readInt(video, name, value)) {
        findings.note(false, name);
        return;
    }
    const std::int64_t size = std::abs(static_cast<std::int64_t>(value));
    if (size < Config::minimumWindowSize || size > Config::maximumWindowSize) {
        findings.settle(name, value, destination,
                        fmt::format(" (window sizes go from {} to {})", Config::minimumWindowSize,
                                    Config::maximumWindowSize));
        return;
    }
    findings.settle(name, value, static_cast<int>(size));
    destination = value;
}

// The frame-rate limits the options offer; anything else means none.
int framerateInUse(int framerate) {
    return framerate == 30 || framerate == 60 || framerate == 120 || framerate == 144 ? framerate
                                                                                      : 0;
}

// For a settings file that gave no text: says why unless it is simply missing. True when
// it is there and a save can replace it (a regular file); moveAside is set when it must
// be moved aside first (it is there but could not be read). A link that leads nowhere now
// is neither: the saves fail on it until its file is back (see reportSave).
bool reportUnread(const std::string& path, const Found& found, bool& moveAside) {
    switch (found.result) {
    case vn::ReadResult::Missing:
        return false;
    case vn::ReadResult::NotAFile:
        // A folder, or a pipe, a socket or a device, which is never waited on.
        vn::log<vn::LogLevel::Warning>(
            "Config",
            "\"{}\" is {}: it is left as it is, and these settings cannot be saved there.", path,
            vn::folderExists(path) ? "a folder, not a settings file" : "not a file");
        return false;
    case vn::ReadResult::Unreachable:
        // The player's link, to a drive that is not mounted say: it stays, and nothing is
        // written in its place. The settings reach its file again once it is back.
        vn::log<vn::LogLevel::Warning>("Config",
                                       "\"{}\" cannot be read ({}): it stays as it is, and these "
                                       "settings are saved through it once it leads to its file "
                                       "again.",
                                       path, found.error);
        return false;
    case vn::ReadResult::TooLarge:
    case vn::ReadResult::Failed:
        // The player's file, whatever it holds: kept, never replaced unseen.
        vn::log<vn::LogLevel::Warning>("Config",
                                       "\"{}\" cannot be read ({}): the file is kept, and moved "
                                       "aside before the settings are written again.",
                                       path, found.error);
        moveAside = true;
        return true;
    case vn::ReadResult::Empty:
    case vn::ReadResult::Read:
        break;
    }
    vn::log<vn::LogLevel::Warning>("Config", "\"{}\" holds no settings: it is empty. {}", path,
                                   rewritten);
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
    moveAside.fill(false);
    lastText.fill({});

    // A damaged file is written again at the end, from the values in use.
    bool damaged = false;
    std::string languageName;
    const std::string configPath = vn::getWritablePath(folder, "/Config");
    if (const Found found = readText("/Config"); found.text.empty()) {
        reportUnread(configPath, found, moveAside[0]);
    } else {
        const std::vector<char>& text = found.text;
        lastText[0] = textOf(text);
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
            Findings findings(config);
            findings.note(readBool(config, "mute", mute), "mute");
            findings.note(readFloat(config, "music", music), "music");
            findings.note(readFloat(config, "sound", sound), "sound");
            findings.note(readInt(config, "vibration", vibration), "vibration");
            findings.settle("vibration", vibration, std::clamp(vibration, 0, 4));
            findings.note(readInt(config, "difficulty", difficulty), "difficulty");
            findings.settle("difficulty", difficulty, std::clamp(difficulty, 0, 2));
            findings.settle("music", music, vn::clamp(music, 0.0f, 1.0f));
            findings.settle("sound", sound, vn::clamp(sound, 0.0f, 1.0f));
            findings.note(readLanguage(config, languageName), "language");
            findings.noteLanguage(languageName);
            damaged = findings.report(configPath);
        }
    }
    language = getLanguageCode(languageName);
    loaded = true;

    const std::string videoPath = vn::getWritablePath(folder, "/Video");
    if (const Found found = readText("/Video"); found.text.empty()) {
        damaged = reportUnread(videoPath, found, moveAside[1]) || damaged;
    } else {
        const std::vector<char>& text = found.text;
        lastText[1] = textOf(text);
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
            Findings findings(document);
            readWindowSize(document, "x", video.x, findings);
            readWindowSize(document, "y", video.y, findings);
            findings.note(readInt(document, "display", video.display), "display");
            findings.note(readBool(document, "fullscreen", video.fullscreen), "fullscreen");
            findings.note(readBool(document, "minimize", video.minimize), "minimize");
            findings.note(readBool(document, "noise", video.noise), "noise");
            findings.note(readBool(document, "vsync", video.vsync), "vsync");
            findings.settle("display", video.display, std::max(video.display, 0));
            findings.note(readBool(document, "camera", video.camera), "camera");
            findings.note(readInt(document, "framerate", video.framerate), "framerate");
            findings.note(readInt(document, "gamma", video.gamma), "gamma");
            findings.note(readBool(document, "lowResolution", video.lowResolution),
                          "lowResolution");
            findings.settle("framerate", video.framerate, framerateInUse(video.framerate));
            findings.settle("gamma", video.gamma, std::clamp(video.gamma, -10, 10));
            damaged = findings.report(videoPath) || damaged;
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

void Config::saveChanges() {
    std::lock_guard guard(mutex);
    saveFiles(true);
}

void Config::saveFiles(bool onlyChanged) {
    if (!loaded) {
        return;
    }
    const std::array<std::pair<const char*, std::string>, 2> files = {{
        {"/Config", configText()},
        {"/Video", videoText()},
    }};
    std::vector<SavedFile> saved;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [file, text] = files[i];
        if (onlyChanged && text == lastText[i]) {
            // It holds these settings already.
            saved.push_back({vn::getWritablePath(folder, file), std::nullopt});
            continue;
        }
        saved.push_back(writeText(file, text, moveAside[i]));
        if (!saved.back().failure) {
            lastText[i] = text;
        }
    }
    reportSave(SaveSubject::settings, "Config", saved);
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
