#include "game/shell/Stats.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/SaveFailure.h"
#include "game/shell/Scrambler.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <utility>
#include <vector>

namespace {

const char* const folder = "/Glimmerfall";

// Far more than a progress file ever holds; a larger one is damaged and not read.
constexpr std::size_t maxFileSize = 1 << 20;

// One file of the rotation: written when the save counter is a multiple of period.
struct StatsFile {
    std::uint32_t period;
    const char* path; // "/" + the file's name, for vn::getWritablePath
};

// In load order: the main file first, then the backups from newest to oldest.
constexpr std::array<StatsFile, 4> statsFiles = {{
    {1, "/Stats"},
    {1, "/Stats.backup.1"},
    {10, "/Stats.backup.2"},
    {50, "/Stats.backup.3"},
}};

template <typename T, std::size_t N>
std::string list(const std::array<T, N>& values) {
    std::string text = "[ ";
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += fmt::format("{}", values[i]);
    }
    return text + " ]";
}

// Takers of one JSON value: each stores the value in slot and returns true when it is
// of the right kind and, for the values that later pick levels, pictures or names,
// inside its range; otherwise slot stays as it was.
bool takeUnsigned(const rapidjson::Value& value, std::uint32_t& slot) {
    if (!value.IsUint()) {
        return false;
    }
    slot = value.GetUint();
    return true;
}

bool takeInt(const rapidjson::Value& value, std::int32_t& slot) {
    if (!value.IsInt()) {
        return false;
    }
    slot = value.GetInt();
    return true;
}

bool takeBool(const rapidjson::Value& value, bool& slot) {
    if (!value.IsBool()) {
        return false;
    }
    slot = value.GetBool();
    return true;
}

// A flag of "tooltips" and "tutorials": any element, set when it is the literal true.
bool takeFlag(const rapidjson::Value& value, bool& slot) {
    slot = value.IsTrue();
    return true;
}

auto intIn(int min, int max) {
    return [=](const rapidjson::Value& value, std::int32_t& slot) {
        if (!value.IsInt() || value.GetInt() < min || value.GetInt() > max) {
            return false;
        }
        slot = value.GetInt();
        return true;
    };
}

// A level number of the record: 0 (none) to 100.
bool takeRecordLevel(const rapidjson::Value& value, std::uint32_t& slot) {
    if (!value.IsUint() || value.GetUint() > Stats::levelCount) {
        return false;
    }
    slot = value.GetUint();
    return true;
}

// "last": a level number, or -1 for none.
bool takeLastLevel(const rapidjson::Value& value, std::int32_t& slot) {
    if (!value.IsInt() ||
        (value.GetInt() != -1 && (value.GetInt() < 1 || value.GetInt() > Stats::levelCount))) {
        return false;
    }
    slot = value.GetInt();
    return true;
}

// Takes members of a parsed object and counts the ones present but not taken.
class Reader {
public:
    int skipped = 0;

    template <typename T, typename Take>
    void member(const rapidjson::Value& object, const char* name, T& slot, Take take) {
        const auto found = object.FindMember(name);
        if (found != object.MemberEnd() && !take(found->value, slot)) {
            ++skipped;
        }
    }

    // The first elements of an array member, at most N, each into its slot; a shorter
    // array leaves the slots behind it as they are.
    template <typename T, std::size_t N, typename Take>
    void array(const rapidjson::Value& object, const char* name, std::array<T, N>& slots,
               Take take) {
        const auto found = object.FindMember(name);
        if (found == object.MemberEnd()) {
            return;
        }
        if (!found->value.IsArray()) {
            ++skipped;
            return;
        }
        const auto elements = found->value.GetArray();
        for (rapidjson::SizeType i = 0; i < elements.Size() && i < N; ++i) {
            if (!take(elements[i], slots[i])) {
                ++skipped;
            }
        }
    }
};

} // namespace

void Stats::reset(bool loadedState) {
    blocksColored = 0;
    blocksDecolored = 0;
    blocksUsed.fill(0);
    record = Record{};
    albumTime = 0;
    particles = 0;
    repetitions = 0;
    time = 0;
    turns = 0;
    turnsUndone = 0;
    playStarLevel = false;
    tooltips.fill(false);
    tutorials.fill(false);
    chapters.fill(0);
    last = -1;
    skips = 1;
    collectables = 0;
    levels.fill(levelLocked);
    stickers.fill(stickerLocked);
    index = 0;
    loaded = loadedState;
}

void Stats::load() {
    std::lock_guard lock(mutex);
    // What saves killed midway left behind.
    for (const StatsFile& file : statsFiles) {
        vn::removeLeftoverTemporaries(vn::getWritablePath(folder, file.path));
    }

    rapidjson::Document document;
    const StatsFile* found = nullptr;
    for (const StatsFile& file : statsFiles) {
        const std::string path = vn::getWritablePath(folder, file.path);
        std::vector<char> bytes;
        vn::readFile(bytes, path, false, maxFileSize);
        if (bytes.empty()) {
            vn::log<vn::LogLevel::Error>("Stats", "Unable to load the stats from \"{}\".", path);
            continue;
        }
        // All but the terminating zero that readFile appended.
        scramble(bytes.data(), bytes.size() - 1);
        // Iteratively: deep nesting in a damaged file must not exhaust the stack.
        document.Parse<rapidjson::kParseIterativeFlag>(bytes.data());
        if (document.HasParseError()) {
            vn::log<vn::LogLevel::Error>("Stats", "Unable to parse the stats from \"{}\" ({}).",
                                         path, static_cast<int>(document.GetParseError()));
            continue;
        }
        // Valid JSON that is not an object has no members to take; the file is as
        // damaged as one that does not parse.
        if (!document.IsObject()) {
            vn::log<vn::LogLevel::Error>("Stats", "The stats in \"{}\" are not an object.", path);
            continue;
        }
        found = &file;
        break;
    }
    loaded = true;
    if (found == nullptr) {
        return;
    }

    // An integer version other than 1 is a format this game does not know.
    if (const auto version = std::as_const(document).FindMember("version");
        version != std::as_const(document).MemberEnd()) {
        const rapidjson::Value& value = version->value;
        if (value.IsInt64() && value.GetInt64() != 1) {
            vn::log<vn::LogLevel::Error>("Stats", "Unknown stats version ({}), ignoring.",
                                         value.GetInt64());
            return;
        }
        if (value.IsUint64() && !value.IsInt64()) {
            vn::log<vn::LogLevel::Error>("Stats", "Unknown stats version ({}), ignoring.",
                                         value.GetUint64());
            return;
        }
    }

    Reader reader;
    reader.member(document, "index", index, takeUnsigned);
    reader.member(document, "collectables", collectables, takeUnsigned);
    reader.member(document, "last", last, takeLastLevel);
    reader.member(document, "skips", skips, takeInt);
    reader.member(document, "playStarLevel", playStarLevel, takeBool);
    reader.member(document, "albumTime", albumTime, takeUnsigned);
    reader.member(document, "particles", particles, takeUnsigned);
    reader.member(document, "repetitions", repetitions, takeUnsigned);
    reader.member(document, "time", time, takeUnsigned);
    reader.member(document, "turns", turns, takeUnsigned);
    reader.member(document, "turnsUndone", turnsUndone, takeUnsigned);
    reader.member(document, "blocksColored", blocksColored, takeUnsigned);
    reader.member(document, "blocksDecolored", blocksDecolored, takeUnsigned);
    reader.array(document, "blocksUsed", blocksUsed, takeUnsigned);
    if (const auto member = std::as_const(document).FindMember("record");
        member != std::as_const(document).MemberEnd()) {
        if (const rapidjson::Value& object = member->value; object.IsObject()) {
            reader.member(object, "repetitions", record.repetitions, takeUnsigned);
            reader.member(object, "repetitionsLevel", record.repetitionsLevel, takeRecordLevel);
            reader.member(object, "time", record.time, takeUnsigned);
            reader.member(object, "timeLevel", record.timeLevel, takeRecordLevel);
        } else {
            ++reader.skipped;
        }
    }
    reader.array(document, "levels", levels, intIn(levelLocked, levelSolvedWithStar));
    reader.array(document, "stickers", stickers, intIn(stickerNew, stickerLocked));
    reader.array(document, "chapters", chapters, intIn(0, chapterIntroSeen | chapterEndingSeen));
    reader.array(document, "tooltips", tooltips, takeFlag);
    reader.array(document, "tutorials", tutorials, takeFlag);

    if (reader.skipped > 0) {
        vn::log<vn::LogLevel::Warning>(
            "Stats", "Skipped {} values of the stats from \"{}\" (wrong kind or out of range).",
            reader.skipped, vn::getWritablePath(folder, found->path));
    }
}

void Stats::save(bool showIcon) {
    std::lock_guard lock(mutex);
    if (!loaded) {
        return;
    }
    if (showIcon && showSaveIcon && core != nullptr) {
        showSaveIcon(core);
    }
    ++index;
    std::string bytes = text();
    scramble(bytes.data(), bytes.size());
    // Each file is replaced whole, so a save that is cut short leaves every file either
    // as it was or as it is now: "Stats" and the backups always hold some progress.
    for (const StatsFile& file : statsFiles) {
        if (index % file.period == 0) {
            const std::string path = vn::getWritablePath(folder, file.path);
            if (std::string error; !vn::writeFile(path, bytes, &error)) {
                reportSaveFailure("Stats", path, error);
            }
        }
    }
}

int Stats::getCompletion() const {
    float completion = 0.0f;
    for (const std::int32_t state : levels) {
        if (state == levelSolved || state == levelSolvedWithStar) {
            completion += 0.006f;
            if (state == levelSolvedWithStar) {
                completion += 0.003f;
            }
        }
    }
    for (int bit = 0; bit < 10; ++bit) {
        if ((collectables & (1u << bit)) != 0) {
            completion += 0.01f;
        }
    }
    return static_cast<int>(completion * 1000.0f);
}

std::string Stats::text() const {
    std::string text = "{\n";
    text += "    \"version\" : 1,\n";
    text += fmt::format("    \"index\" : {},\n", index);
    text += fmt::format("    \"collectables\" : {},\n", collectables);
    text += fmt::format("    \"last\" : {},\n", last);
    text += fmt::format("    \"skips\" : {},\n", skips);
    text += fmt::format("    \"playStarLevel\" : {},\n", playStarLevel);
    text += fmt::format("    \"blocksColored\" : {},\n", blocksColored);
    text += fmt::format("    \"blocksDecolored\" : {},\n", blocksDecolored);
    text += fmt::format("    \"blocksUsed\" : {},\n", list(blocksUsed));
    text += "    \"record\" : {\n";
    text += fmt::format("         \"repetitions\" : {},\n", record.repetitions);
    text += fmt::format("         \"repetitionsLevel\" : {},\n", record.repetitionsLevel);
    text += fmt::format("         \"time\" : {},\n", record.time);
    text += fmt::format("         \"timeLevel\" : {}\n", record.timeLevel);
    text += "    },\n";
    text += fmt::format("    \"albumTime\" : {},\n", albumTime);
    text += fmt::format("    \"particles\" : {},\n", particles);
    text += fmt::format("    \"repetitions\" : {},\n", repetitions);
    text += fmt::format("    \"time\" : {},\n", time);
    text += fmt::format("    \"turns\" : {},\n", turns);
    text += fmt::format("    \"turnsUndone\" : {},\n", turnsUndone);
    text += fmt::format("    \"levels\" : {},\n", list(levels));
    text += fmt::format("    \"stickers\" : {},\n", list(stickers));
    text += fmt::format("    \"chapters\" : {},\n", list(chapters));
    text += fmt::format("    \"tooltips\" : {},\n", list(tooltips));
    text += fmt::format("    \"tutorials\" : {}\n", list(tutorials));
    text += "}";
    return text;
}
