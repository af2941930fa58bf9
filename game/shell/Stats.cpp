#include "game/shell/Stats.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/KeepAside.h"
#include "game/shell/SaveFailure.h"
#include "game/shell/Scrambler.h"
#include "game/shell/shared/WordList.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <optional>
#include <string>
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

// A flag of "tooltips" and "tutorials": set to whether the element is the literal true.
// An element that is not a boolean sets the flag all the same but counts as skipped, so
// that a file whose flags turned into something else is damaged.
bool takeFlag(const rapidjson::Value& value, bool& slot) {
    slot = value.IsTrue();
    return value.IsBool();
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
// not taken. A value is stored in its field when it is counted as taken, and otherwise
// only by takeFlag.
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

// How far the player of a record got: the levels won, then the stars among them.
struct Progress {
    int won = 0;
    int stars = 0;

    auto operator<=>(const Progress&) const = default;
};

Progress progressOf(const Stats& stats) {
    Progress progress;
    for (const std::int32_t state : stats.levels) {
        progress.won += state == Stats::levelSolved || state == Stats::levelSolvedWithStar;
        progress.stars += state == Stats::levelSolvedWithStar;
    }
    return progress;
}

// What one file of the rotation gave.
struct Reading {
    enum Kind {
        nothing,     // missing or empty
        notAFile,    // a folder, a pipe, a socket or a device: left as it is
        unreadable,  // too large to read, or there but not readable (error says why)
        unreachable, // a link whose file cannot be reached now (error says where it leads)
        unusable,    // not a progress text the game knows, or no value to take
        damaged,     // values skipped, or no "levels" list
        whole,       // every value taken
    };
    Reading() = default;
    explicit Reading(Kind kind) : kind(kind) {}

    Kind kind = nothing;
    // Of an unreadable or unreachable file: why, in the system's words; empty when it is
    // too large (which the reader logs itself).
    std::string error;
    // Of an unreadable, unreachable or unusable file: why, in a few words for the player.
    std::string why;
    // Of a damaged or whole file: the plain text (zero-terminated), how many values it
    // gives, the progress they hold and its save counter ("index"), when it gives one.
    std::vector<char> text;
    int taken = 0;
    Progress progress;
    std::optional<std::uint32_t> counter;
};

// Whether save counter a is newer than b. The counter starts again from 0 after its
// largest value, so it is read on a circle: a is newer when it lies ahead of b by less than
// half the circle (2^31 saves), which no player reaches between two files of one rotation.
// So 3 is newer than 4294967290, and 4294967290 than 4294967280.
bool isNewerCounter(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

// Whether the save read from row a is newer than the one from row b: by their counters; a
// file without one is older than any with one; on a tie the earlier row ("Stats" first).
bool isNewerSave(const std::array<Reading, Stats::fileCount>& readings, std::size_t a,
                 std::size_t b) {
    const std::optional<std::uint32_t>& first = readings[a].counter;
    const std::optional<std::uint32_t>& second = readings[b].counter;
    if (first && second) {
        if (isNewerCounter(*first, *second)) {
            return true;
        }
        if (isNewerCounter(*second, *first)) {
            return false;
        }
    } else if (first || second) {
        return first.has_value();
    }
    return a < b;
}

// Whether a gives more than b: more progress, else more values.
bool givesMore(const Reading& a, const Reading& b) {
    return a.progress != b.progress ? a.progress > b.progress : a.taken > b.taken;
}

Reading unusable(const char* why) {
    Reading reading(Reading::unusable);
    reading.why = why;
    return reading;
}

[[nodiscard]] bool parse(rapidjson::Document& document, const std::vector<char>& text) {
    // Iteratively: deep nesting in a damaged file must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data());
    return !document.HasParseError();
}

// Reads the progress file at path into a record of start values, and says what it gave.
// Why a file cannot be used, or is damaged, is logged (Error); a file that is missing, is
// no regular file or cannot be read is left to the caller.
Reading readProgressFile(const std::string& path) {
    Reading reading;
    const vn::ReadResult result =
        vn::readFile(reading.text, path, false, maxFileSize, &reading.error);
    switch (result) {
    case vn::ReadResult::Read:
        break;
    case vn::ReadResult::Missing:
    case vn::ReadResult::Empty:
        return {};
    case vn::ReadResult::NotAFile:
        return Reading(Reading::notAFile);
    case vn::ReadResult::TooLarge: {
        Reading unreadable(Reading::unreadable);
        unreadable.why = "it is too large";
        return unreadable;
    }
    case vn::ReadResult::Failed:
    case vn::ReadResult::Unreachable: {
        Reading unreadable(Reading::unreadable);
        if (result == vn::ReadResult::Unreachable) {
            unreadable.kind = Reading::unreachable;
        }
        unreadable.why = reading.error;
        unreadable.error = std::move(reading.error);
        return unreadable;
    }
    }
    // All but the terminating zero that readFile appended.
    scramble(reading.text.data(), reading.text.size() - 1);
    rapidjson::Document document;
    if (!parse(document, reading.text)) {
        vn::log<vn::LogLevel::Error>("Stats", "Unable to parse the stats from \"{}\" ({}).", path,
                                     static_cast<int>(document.GetParseError()));
        return unusable("it is no progress file");
    }
    if (!document.IsObject()) {
        vn::log<vn::LogLevel::Error>("Stats", "The stats in \"{}\" are not an object.", path);
        return unusable("it is no progress file");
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
            return unusable("a newer version of the game wrote it");
        }
    }
    Stats scratch;
    const Reader reader = readMembers(object, scratch);
    if (reader.taken == 0) {
        vn::log<vn::LogLevel::Error>(
            "Stats",
            "The stats in \"{}\" hold no value to take ({} of the wrong kind or out of range).",
            path, reader.skipped);
        return unusable("it holds no value the game can take");
    }
    reading.taken = reader.taken;
    reading.progress = progressOf(scratch);
    if (const auto index = object.FindMember("index");
        index != object.MemberEnd() && index->value.IsUint()) {
        reading.counter = index->value.GetUint();
    }
    reading.kind = Reading::whole;
    // Without its levels a file says nothing of the progress, however much else it gives.
    if (const auto levels = object.FindMember("levels");
        levels == object.MemberEnd() || !levels->value.IsArray()) {
        vn::log<vn::LogLevel::Error>("Stats",
                                     "The stats in \"{}\" are damaged: no list of \"levels\"; "
                                     "values skipped (wrong kind or out of range): {}.",
                                     path, reader.skipped);
        reading.kind = Reading::damaged;
    } else if (reader.skipped > 0) {
        vn::log<vn::LogLevel::Error>(
            "Stats",
            "The stats in \"{}\" are damaged: values skipped (wrong kind or out of range): {}.",
            path, reader.skipped);
        reading.kind = Reading::damaged;
    }
    return reading;
}

// Logs why a file of the rotation that is there cannot be read, as it is found (one too
// large the reader logs itself).
void reportUnreadable(const std::string& path, const Reading& reading) {
    if (reading.kind == Reading::unreachable) {
        vn::log<vn::LogLevel::Error>("Stats",
                                     "The stats in \"{}\" cannot be read ({}): the link stays as "
                                     "it is, and the progress is saved through it once it leads "
                                     "to its file again.",
                                     path, reading.error);
    } else if (!reading.error.empty()) {
        vn::log<vn::LogLevel::Error>("Stats",
                                     "The stats in \"{}\" cannot be read ({}): the file is kept, "
                                     "and moved aside before a save replaces it.",
                                     path, reading.error);
    }
}

// A file of the rotation the player is told of: its path and what was read there.
using ToldFile = std::pair<std::string, const Reading*>;

// What the player is told of the links of the rotation that lead nowhere now: each with
// where it leads, that it stays, and what becomes of the progress until it leads to its
// file again. savedElsewhere: a file that every save writes is no such link.
std::string aboutLinks(const std::vector<ToldFile>& links, bool savedElsewhere) {
    std::vector<std::string> named;
    for (const auto& [path, reading] : links) {
        named.push_back(fmt::format("\"{}\" ({})", path, reading->why));
    }
    const bool one = links.size() == 1;
    const std::string untilBack = one ? "it leads to its file" : "they lead to their files";
    return fmt::format("{} {}: ", listInWords(named), one ? "stays as it is" : "stay as they are") +
           (savedElsewhere
                ? fmt::format("the progress is saved in the other progress files, and once {} "
                              "again, the game plays on from the newest save and saves it "
                              "through {}.",
                              untilBack, one ? "the link" : "the links")
                : fmt::format("nothing is saved until {} again; then the game plays on from the "
                              "newest save.",
                              untilBack));
}

// Where progress files are there but none could be read, the game starts anew: the player is
// told so, with the files named, why each was of no use, and where each is kept before the
// new progress is saved over it; a link that leads nowhere now stays (aboutLinks).
void tellNothingWasRead(const std::vector<ToldFile>& files, bool savedElsewhere) {
    std::vector<std::string> kept;
    std::vector<ToldFile> links;
    for (const auto& [path, reading] : files) {
        if (reading->kind == Reading::unreachable) {
            links.emplace_back(path, reading);
            continue;
        }
        const std::optional<std::string> aside = nextKeptName(path);
        kept.push_back(fmt::format("\"{}\" ({}) ", path, reading->why) +
                       (aside ? fmt::format("{} \"{}\"",
                                            reading->kind == Reading::unreadable ? "is moved to"
                                                                                 : "is kept as",
                                            *aside)
                              : std::string("stays where it is")));
    }
    std::string message = "Your progress cannot be read, so the game starts anew.";
    if (!kept.empty()) {
        message += fmt::format(" Nothing is lost: {} before the new progress is saved. Put a file "
                               "back under its first name, with the game closed, to play on from "
                               "it.",
                               listInWords(kept));
    }
    if (!links.empty()) {
        message += " " + aboutLinks(links, savedElsewhere);
    }
    vn::showError("Stats", message, false, nullptr);
}

// Where the progress was taken from one file while links of the rotation lead nowhere now
// (a drive that is not mounted), the player is told which, and that the game goes on.
void tellLinksLeadNowhere(const std::vector<ToldFile>& links, const std::string& taken,
                          bool savedElsewhere) {
    vn::showError("Stats",
                  fmt::format("Your progress cannot be read from every file, so the game goes on "
                              "with the progress in \"{}\". {}",
                              taken, aboutLinks(links, savedElsewhere)),
                  false, nullptr);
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
    // index goes on: see the declaration.
    loaded = loadedState;
}

void Stats::load() {
    std::lock_guard lock(mutex);
    // What saves killed midway left behind, of the files and of their kept copies.
    for (const StatsFile& file : statsFiles) {
        vn::removeLeftoverTemporaries(vn::getWritablePath(folder, file.path), keptSuffix);
    }

    // Every file is read into a record of its own, and looked at before a save replaces it.
    std::array<std::string, fileCount> paths;
    std::array<Reading, fileCount> readings;
    std::optional<std::size_t> whole; // the whole file of the newest save
    for (std::size_t row = 0; row < statsFiles.size(); ++row) {
        const std::string& path = paths[row] = vn::getWritablePath(folder, statsFiles[row].path);
        Reading& reading = readings[row];
        reading = readProgressFile(path);
        fileChecks[row] = FileCheck::replaceable;
        switch (reading.kind) {
        case Reading::nothing:
            break; // logged below where it matters
        case Reading::notAFile:
            vn::log<vn::LogLevel::Error>("Stats",
                                         "Unable to load the stats from \"{}\": it is {}, which "
                                         "is left as it is (no progress can be saved there).",
                                         path,
                                         vn::folderExists(path)
                                             ? "a folder"
                                             : "no regular file (a pipe, a socket or a device)");
            break;
        case Reading::unreadable:
            if (reading.error.empty()) {
                vn::log<vn::LogLevel::Error>("Stats", "Unable to load the stats from \"{}\".",
                                             path);
            }
            reportUnreadable(path, reading);
            fileChecks[row] = FileCheck::moveAside;
            break;
        case Reading::unreachable:
            // The player's link stays: the saves go to the other files until it leads to its
            // file again, and that file is looked at then.
            reportUnreadable(path, reading);
            fileChecks[row] = FileCheck::unreachable;
            break;
        case Reading::unusable:
            fileChecks[row] = FileCheck::copyAside;
            break;
        case Reading::damaged:
            // Its values are the player's as much as any: kept before they are replaced.
            fileChecks[row] = FileCheck::copyAside;
            break;
        case Reading::whole:
            if (!whole || isNewerSave(readings, row, *whole)) {
                whole = row;
            }
            break;
        }
        if (reading.kind != Reading::unreachable) {
            unreachableTold[row] = false;
        }
    }

    // The newest whole save is taken, unless a damaged file of a save no older holds more
    // progress (a damaged "Stats" beside older backups); then the whole one is what the save
    // must not lose. Between damaged ones: more progress, then more values, then the first.
    std::optional<std::size_t> damaged;
    for (std::size_t row = 0; row < statsFiles.size(); ++row) {
        if (readings[row].kind == Reading::damaged &&
            (!whole || isNewerSave(readings, row, *whole)) &&
            (!damaged || givesMore(readings[row], readings[*damaged]))) {
            damaged = row;
        }
    }
    std::optional<std::size_t> taken = whole;
    if (damaged && (!whole || readings[*damaged].progress > readings[*whole].progress)) {
        taken = damaged;
        if (whole) {
            fileChecks[*whole] = FileCheck::copyAside;
            vn::log<vn::LogLevel::Warning>(
                "Stats",
                "The progress is taken from the damaged \"{}\": it holds more than \"{}\".",
                paths[*damaged], paths[*whole]);
        } else {
            vn::log<vn::LogLevel::Warning>(
                "Stats", "The progress is taken from the damaged \"{}\": no file is whole.",
                paths[*damaged]);
        }
    } else if (whole && *whole > 0) {
        if (const Reading& main = readings[0]; main.kind == Reading::whole) {
            vn::log<vn::LogLevel::Warning>(
                "Stats",
                "The progress is taken from \"{}\": its save ({}) is newer than the one in "
                "\"{}\" ({}).",
                paths[*whole], readings[*whole].counter.value_or(0), paths[0],
                main.counter ? fmt::format("{}", *main.counter) : std::string("no counter"));
        } else {
            vn::log<vn::LogLevel::Warning>("Stats", "The progress is taken from \"{}\".",
                                           paths[*whole]);
        }
    }
    // A missing file is worth a line only before the file taken: the backups behind a whole
    // "Stats" are written on every 10th and 50th save, and a new player has none yet.
    for (std::size_t row = 0; row < (taken ? *taken : statsFiles.size()); ++row) {
        if (readings[row].kind == Reading::nothing) {
            vn::log<vn::LogLevel::Error>("Stats", "Unable to load the stats from \"{}\".",
                                         paths[row]);
        }
    }

    if (taken) {
        // A whole file that is not taken but holds more progress than the one taken (the
        // progress before a reset, whose save is newer) is kept before a save replaces it.
        for (std::size_t row = 0; row < statsFiles.size(); ++row) {
            if (readings[row].kind == Reading::whole && row != *taken &&
                readings[row].progress > readings[*taken].progress) {
                fileChecks[row] = FileCheck::copyAside;
            }
        }
        rapidjson::Document document;
        if (parse(document, readings[*taken].text)) {
            readMembers(document, *this);
        }
        // The counter goes on from the newest save of any file, so that every save from now
        // on is newer than each of them.
        for (const Reading& reading : readings) {
            if (reading.counter && isNewerCounter(*reading.counter, index)) {
                index = *reading.counter;
            }
        }
    }

    // The player is told once of what cannot be read: where nothing can, that the game starts
    // anew; else of links that lead nowhere now.
    std::vector<ToldFile> unused;
    std::vector<ToldFile> links;
    bool untold = false;         // a link that leads nowhere has not been told of
    bool savedElsewhere = false; // a file that every save writes is no such link
    for (std::size_t row = 0; row < statsFiles.size(); ++row) {
        const Reading& reading = readings[row];
        if (reading.kind == Reading::unreachable) {
            links.emplace_back(paths[row], &reading);
            untold = untold || !unreachableTold[row];
        }
        if (reading.kind == Reading::unreadable || reading.kind == Reading::unusable ||
            reading.kind == Reading::unreachable) {
            unused.emplace_back(paths[row], &reading);
        }
        savedElsewhere =
            savedElsewhere || (statsFiles[row].period == 1 && reading.kind != Reading::unreachable);
    }
    const auto markTold = [this, &readings] {
        for (std::size_t row = 0; row < statsFiles.size(); ++row) {
            unreachableTold[row] =
                unreachableTold[row] || readings[row].kind == Reading::unreachable;
        }
    };
    if (!taken) {
        if (!unused.empty() && !nothingReadTold) {
            nothingReadTold = true;
            markTold();
            tellNothingWasRead(unused, savedElsewhere);
        }
    } else if (untold) {
        markTold();
        tellLinksLeadNowhere(links, paths[*taken], savedElsewhere);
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
    std::vector<SavedFile> files;
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < statsFiles.size(); ++row) {
        if (index % statsFiles[row].period != 0) {
            continue;
        }
        SavedFile& file = files.emplace_back();
        rows.push_back(row);
        file.path = vn::getWritablePath(folder, statsFiles[row].path);
        prepareReplacement(row, file);
        if (std::string error; !file.failure && !vn::writeFile(file.path, bytes, &error)) {
            file.failure = error;
        }
    }
    reportSave(SaveSubject::progress, "Stats", files);
    // A link that stopped leading anywhere during the game (a drive unplugged) was told of
    // just now, in the save's box or in an earlier one of a loss as great: the saves go on
    // without it, and the next load does not tell of it again.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].failure && fileChecks[rows[i]] != FileCheck::unreachable) {
            std::vector<char> probe;
            if (vn::readFile(probe, files[i].path, true, maxFileSize) ==
                vn::ReadResult::Unreachable) {
                fileChecks[rows[i]] = FileCheck::unreachable;
                unreachableTold[rows[i]] = true;
            }
        }
    }
}

void Stats::prepareReplacement(std::size_t row, SavedFile& file) {
    const std::string& path = file.path;
    FileCheck& check = fileChecks[row];
    // A file load did not reach (an older backup) is looked at before its first
    // replacement: a newer game may have written it, or it may be damaged; so is one behind
    // a link that led nowhere, once it leads somewhere again.
    if (check == FileCheck::unchecked || check == FileCheck::unreachable) {
        const bool wasUnreachable = check == FileCheck::unreachable;
        switch (const Reading reading = readProgressFile(path); reading.kind) {
        case Reading::unreachable:
            // Nothing is written through it, nor in its place.
            if (!wasUnreachable) {
                reportUnreadable(path, reading);
            }
            check = FileCheck::unreachable;
            file.failure = reading.why;
            file.told = unreachableTold[row];
            return;
        case Reading::unreadable:
            reportUnreadable(path, reading);
            check = FileCheck::moveAside;
            break;
        case Reading::unusable:
        case Reading::damaged:
            check = FileCheck::copyAside;
            break;
        case Reading::whole:
            // A save this record does not hold (another computer's, through a synced folder),
            // or more progress than it holds, is kept before it is replaced.
            check = (reading.counter && isNewerCounter(*reading.counter, index - 1)) ||
                            reading.progress > progressOf(*this)
                        ? FileCheck::copyAside
                        : FileCheck::replaceable;
            break;
        case Reading::nothing:
        case Reading::notAFile:
            check = FileCheck::replaceable;
            break;
        }
        if (wasUnreachable) {
            unreachableTold[row] = false;
            vn::log<vn::LogLevel::Warning>(
                "Stats", "\"{}\" leads to its file again: the progress is saved through it.", path);
        }
    }
    if (check != FileCheck::replaceable) {
        file.failure =
            keepAside("Stats", path, check == FileCheck::moveAside ? Keeping::move : Keeping::copy,
                      maxFileSize);
        if (!file.failure) {
            check = FileCheck::replaceable;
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
