#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class GameData;

namespace vn {
class Core;
}

// The player's progress: the state of every level and sticker, the collectables, the
// chapter, tooltip and tutorial flags, the skip tokens left and the play counters. It
// is stored as a JSON text scrambled with the game's key, in "Stats" and three backups
// in the user's data folder: "Stats" and "Stats.backup.1" on every save,
// "Stats.backup.2" on every 10th and "Stats.backup.3" on every 50th, counted by the
// save counter `index` that the file carries. Every file is replaced whole (see
// vn::writeFile), so a save that is cut short leaves each file old or new, never
// damaged. A file the game cannot use (another version, not a progress text) is never
// replaced before a copy of it is kept beside it, as "<name>.unusable" (then
// "<name>.unusable.2", ...).
class Stats {
public:
    static constexpr int levelCount = 100;
    static constexpr int fileCount = 4; // "Stats" and its three backups
    static constexpr int chapterCount = 5;

    // Level states, `levels`[n - 1] for level n.
    static constexpr int levelLocked = 0;
    static constexpr int levelUnlocked = 1;
    static constexpr int levelStarted = 2;
    static constexpr int levelSolved = 3;
    static constexpr int levelSolvedWithStar = 4;
    // Sticker states, `stickers`[n - 1] for the memory of level n.
    static constexpr int stickerNew = 0;
    static constexpr int stickerSeen = 1;
    static constexpr int stickerLocked = 2;
    // Bits of `chapters` entries.
    static constexpr int chapterIntroSeen = 1;
    static constexpr int chapterEndingSeen = 2;

    struct Record {
        std::uint32_t repetitions = 0;      // most attempts in a row one level needed
        std::uint32_t repetitionsLevel = 0; // that level, 1 to 100; 0 = none
        std::uint32_t time = 0;             // longest time on one level, whole seconds
        std::uint32_t timeLevel = 0;        // that level, 1 to 100; 0 = none
    };

    std::uint32_t blocksColored = 0;
    std::uint32_t blocksDecolored = 0;
    std::array<std::uint32_t, 6> blocksUsed{}; // per block kind
    Record record;
    std::uint32_t albumTime = 0; // seconds
    std::uint32_t particles = 0;
    std::uint32_t repetitions = 0;
    std::uint32_t time = 0; // seconds in levels
    std::uint32_t turns = 0;
    std::uint32_t turnsUndone = 0;
    bool playStarLevel = false;
    std::array<bool, 4> tooltips{};
    std::array<bool, 6> tutorials{};
    std::array<std::int32_t, chapterCount> chapters{}; // chapterIntroSeen | chapterEndingSeen
    std::int32_t last = -1;                            // level last played, 1 to 100; -1 = none
    std::int32_t skips = 1;
    std::uint32_t collectables = 0; // bits 0 to 9
    std::array<std::int32_t, levelCount> levels{};
    std::array<std::int32_t, levelCount> stickers{};
    std::uint32_t index = 0; // save counter, stored in the file

    GameData* gameData = nullptr; // owner
    // The current core, set by main for each engine pass; the save icon shows on its
    // scene. May be null (no icon then).
    vn::Core* core = nullptr;
    // Serialises load (the menu's loader thread) against save (the main thread).
    std::mutex mutex;
    // Set by load or reset(true); save writes nothing before.
    bool loaded = false;

    // Shows the "saved" icon on the current scene of a core; called by save(true) with
    // mutex held. Empty until the scene code installs it (then nothing is shown).
    std::function<void(vn::Core*)> showSaveIcon;

    Stats() { reset(false); }

    // Every progress field to its start value (levels locked, stickers locked, `last`
    // -1, one skip token, everything else 0 or false); `loaded` to the argument.
    void reset(bool loaded);

    // Takes the progress from the first of "Stats", "Stats.backup.1", ".2", ".3" that is
    // usable, logging an error for each one before it that is missing or unusable: one
    // that does not parse, is not an object, is of another "version" or holds no member
    // of the right kind. Of the usable file, every member of the right kind and range is
    // taken and the others are skipped. Sets `loaded` whatever was found. First removes
    // what saves killed midway left behind (vn::removeLeftoverTemporaries). Takes mutex.
    void load();

    // Counts the save in `index` and writes the file text to "Stats", "Stats.backup.1"
    // and the backups whose period divides `index`; with showIcon the save icon is shown
    // first. Nothing at all before the record is loaded. A file that is there but
    // unusable is first kept aside (see the class comment; a file load did not reach is
    // looked at before its first replacement); one that cannot be kept is not replaced.
    // A file that cannot be written stays as it was and is reported (reportSaveFailure:
    // logged, one box per run). Takes mutex.
    void save(bool showIcon);

    // Completion in thousandths, 0 to 1000: 6 per solved level, 9 per level solved with
    // its star, 10 per collectable, summed in single precision.
    [[nodiscard]] int getCompletion() const;

    // The plain (unscrambled) file text of the record.
    [[nodiscard]] std::string text() const;

private:
    // What a save must do before it replaces a file of the rotation, by row ("Stats"
    // first): look at it (load did not reach it), keep it aside (it is unusable), or
    // nothing. Guarded by mutex.
    enum class FileCheck : std::uint8_t { unchecked, keepAside, replaceable };
    std::array<FileCheck, fileCount> fileChecks{};

    // Whether the save may replace the file of that row now; keeps it aside first when
    // it is unusable. mutex held.
    bool mayReplace(std::size_t row, const std::string& path);
};
