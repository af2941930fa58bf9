#include "game/shell/Stats.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/SaveFailure.h"
#include "game/shell/Scrambler.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

const char* const folder = "/Glimmerfall";

// Far more than a progress file ever holds; a larger one is damaged and not read.
constexpr std::size_t maxFileSize = 1 << 20;

// Copies of unusable files kept beside them at most, per file of the rotation.
constexpr int maxKeptCopies = 100;

// One file of the rotation: written when the save counter is a multiple of period.
struct StatsFile {
    std::uint32_t period;
    const char* path; // "/" + the file's name, for vn::getWritablePath
};

// In load order: the main file first, then the backups from newest to oldest.
constexpr std::array<StatsFile, Stats::fileCount> statsFiles = {{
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

// Takes members of a parsed object and counts the values taken and the ones present but
// not taken. A value is stored in its field exactly when it is counted as taken.
class Reader {
public:
    int taken = 0;
    int skipped = 0;

    template <typename T, typename Take>
    void member(const rapidjson::Value& object, const char* name, T& slot, Take take) {
        const auto found = object.FindMember(name);
        if (found != object.MemberEnd()) {
            ++(take(found->value, slot) ? taken : skipped);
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
            ++(take(elements[i], slots[i]) ? taken : skipped);
        }
    }
};

// Every member of the right kind and range from a parsed object into stats.
Reader readMembers(const rapidjson::Value& document, Stats& stats) {
    Reader reader;
    reader.member(document, "index", stats.index, takeUnsigned);
    reader.member(document, "collectables", stats.collectables, takeUnsigned);
    reader.member(document, "last", stats.last, takeLastLevel);
    reader.member(document, "skips", stats.skips, takeInt);
    reader.member(document, "playStarLevel", stats.playStarLevel, takeBool);
    reader.member(document, "albumTime", stats.albumTime, takeUnsigned);
    reader.member(document, "particles", stats.particles, takeUnsigned);
    reader.member(document, "repetitions", stats.repetitions, takeUnsigned);
    reader.member(document, "time", stats.time, takeUnsigned);
    reader.member(document, "turns", stats.turns, takeUnsigned);
    reader.member(document, "turnsUndone", stats.turnsUndone, takeUnsigned);
    reader.member(document, "blocksColored", stats.blocksColored, takeUnsigned);
    reader.member(document, "blocksDecolored", stats.blocksDecolored, takeUnsigned);
    reader.array(document, "blocksUsed", stats.blocksUsed, takeUnsigned);
    if (const auto member = document.FindMember("record"); member != document.MemberEnd()) {
        if (const rapidjson::Value& object = member->value; object.IsObject()) {
            Stats::Record& record = stats.record;
            reader.member(object, "repetitions", record.repetitions, takeUnsigned);
            reader.member(object, "repetitionsLevel", record.repetitionsLevel, takeRecordLevel);
            reader.member(object, "time", record.time, takeUnsigned);
            reader.member(object, "timeLevel", record.timeLevel, takeRecordLevel);
        } else {
            ++reader.skipped;
        }
    }
    reader.array(document, "levels", stats.levels,
                 intIn(Stats::levelLocked, Stats::levelSolvedWithStar));
    reader.array(document, "stickers", stats.stickers,
                 intIn(Stats::stickerNew, Stats::stickerLocked));
    reader.array(document, "chapters", stats.chapters,
                 intIn(0, Stats::chapterIntroSeen | Stats::chapterEndingSeen));
    reader.array(document, "tooltips", stats.tooltips, takeFlag);
    reader.array(document, "tutorials", stats.tutorials, takeFlag);
    return reader;
}

// What one file of the rotation gave.
struct Reading {
    enum Kind { nothing, unusable, usable };
    Kind kind = nothing;
    int skipped = 0; // of a usable file: values of the wrong kind or out of range
};

// Reads the progress file at path into stats. A missing, empty or oversized file gives
// nothing. A file that gives no value is unusable, and why is logged (Error): it is not
// JSON, not an object, of another version (a newer game's), or holds no member of the
// right kind. stats changes only when the file is usable.
Reading readProgressFile(const std::string& path, Stats& stats) {
    std::vector<char> bytes;
    vn::readFile(bytes, path, false, maxFileSize);
    if (bytes.empty()) {
        return {};
    }
    // All but the terminating zero that readFile appended.
    scramble(bytes.data(), bytes.size() - 1);
    rapidjson::Document document;
    // Iteratively: deep nesting in a damaged file must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(bytes.data());
    if (document.HasParseError()) {
        vn::log<vn::LogLevel::Error>("Stats", "Unable to parse the stats from \"{}\" ({}).", path,
                                     static_cast<int>(document.GetParseError()));
        return {Reading::unusable};
    }
    if (!document.IsObject()) {
        vn::log<vn::LogLevel::Error>("Stats", "The stats in \"{}\" are not an object.", path);
        return {Reading::unusable};
    }
    const rapidjson::Value& object = document;
    // An integer version other than 1 is a format this game does not know.
    if (const auto version = object.FindMember("version"); version != object.MemberEnd()) {
        const rapidjson::Value& value = version->value;
        const std::string number = value.IsInt64()    ? fmt::format("{}", value.GetInt64())
                                   : value.IsUint64() ? fmt::format("{}", value.GetUint64())
                                                      : std::string();
        if (!number.empty() && number != "1") {
            vn::log<vn::LogLevel::Error>("Stats", "Unknown stats version ({}), ignoring \"{}\".",
                                         number, path);
            return {Reading::unusable};
        }
    }
    const Reader reader = readMembers(object, stats);
    if (reader.taken == 0) {
        vn::log<vn::LogLevel::Error>(
            "Stats",
            "The stats in \"{}\" hold no value to take ({} of the wrong kind or out of range).",
            path, reader.skipped);
        return {Reading::unusable};
    }
    return {Reading::usable, reader.skipped};
}

// Copies the file at path, which the game could not use, to the first free name of
// "<path>.unusable", "<path>.unusable.2", ... beside it, so that a save may replace it
// without losing it (it may hold a newer game's progress). True when the file is kept or
// there is nothing left to keep; false, logged, when it must not be replaced.
bool keepAside(const std::string& path) {
    std::vector<char> bytes;
    vn::readFile(bytes, path, true, maxFileSize);
    if (bytes.empty()) {
        return true;
    }
    for (int copy = 1; copy <= maxKeptCopies; ++copy) {
        const std::string aside =
            path + ".unusable" + (copy > 1 ? fmt::format(".{}", copy) : std::string());
        if (vn::fileExists(aside) || vn::folderExists(aside)) {
            continue;
        }
        if (std::string error; !vn::writeFile(aside, {bytes.data(), bytes.size()}, &error)) {
            reportSaveFailure("Stats", aside, error);
            break;
        }
        vn::log<vn::LogLevel::Warning>(
            "Stats", "The unusable \"{}\" is kept as \"{}\" before it is replaced.", path, aside);
        return true;
    }
    vn::log<vn::LogLevel::Error>(
        "Stats", "\"{}\" is not replaced: the game could not use it, nor keep a copy of it.", path);
    return false;
}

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

    // The files behind the one that is used are looked at when a save first replaces them.
    fileChecks.fill(FileCheck::unchecked);
    for (std::size_t row = 0; row < statsFiles.size(); ++row) {
        const std::string path = vn::getWritablePath(folder, statsFiles[row].path);
        const Reading reading = readProgressFile(path, *this);
        fileChecks[row] =
            reading.kind == Reading::unusable ? FileCheck::keepAside : FileCheck::replaceable;
        if (reading.kind == Reading::nothing) {
            if (vn::folderExists(path)) {
                vn::log<vn::LogLevel::Error>("Stats",
                                             "Unable to load the stats from \"{}\": it is a "
                                             "folder, which is left as it is (no progress can be "
                                             "saved there).",
                                             path);
            } else {
                vn::log<vn::LogLevel::Error>("Stats", "Unable to load the stats from \"{}\".",
                                             path);
            }
            continue;
        }
        if (reading.kind == Reading::unusable) {
            continue;
        }
        if (reading.skipped > 0) {
            vn::log<vn::LogLevel::Warning>(
                "Stats", "Skipped {} values of the stats from \"{}\" (wrong kind or out of range).",
                reading.skipped, path);
        }
        if (row > 0) {
            vn::log<vn::LogLevel::Warning>("Stats", "The progress is taken from \"{}\".", path);
        }
        break;
    }
    loaded = true;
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
    for (std::size_t row = 0; row < statsFiles.size(); ++row) {
        if (index % statsFiles[row].period != 0) {
            continue;
        }
        const std::string path = vn::getWritablePath(folder, statsFiles[row].path);
        if (!mayReplace(row, path)) {
            continue;
        }
        if (std::string error; !vn::writeFile(path, bytes, &error)) {
            reportSaveFailure("Stats", path, error);
        }
    }
}

bool Stats::mayReplace(std::size_t row, const std::string& path) {
    FileCheck& check = fileChecks[row];
    // A file load did not reach (an older backup) is looked at before its first
    // replacement: a newer game may have written it.
    if (check == FileCheck::unchecked) {
        Stats scratch;
        check = readProgressFile(path, scratch).kind == Reading::unusable ? FileCheck::keepAside
                                                                          : FileCheck::replaceable;
    }
    if (check == FileCheck::keepAside) {
        if (!keepAside(path)) {
            return false;
        }
        check = FileCheck::replaceable;
    }
    return true;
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
