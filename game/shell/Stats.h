#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class GameData;
struct SavedFile;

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
// damaged. A save never replaces the only copy of progress: a file that is damaged, that
// the game cannot use (another version, not a progress text) or read (too large, or there
// but not to be opened or read: no permission, a loop of links, a read error), or a whole
// one whose progress was not taken and holds more (or a newer save), is first kept beside
// it as "<name>.unusable" (see KeepAside.h); one that cannot be kept is never replaced. A
// name of the rotation that is no regular file (a folder, a pipe) is left as it is. A file
// may be a link to one elsewhere (a synced folder): the saves replace the file it leads to.
// A link that leads nowhere now (a drive that is not mounted) stays as it is: the saves go
// to the other files meanwhile, and once it leads to its file again, the newest save wins
// and is saved through it.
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
    // -1, one skip token, everything else 0 or false); `loaded` to the argument. The save
    // counter `index` goes on (0 in a new record), so that the save after a reset is newer
    // than every file of the progress before it, which load would take otherwise.
    void reset(bool loaded);

    // Takes the progress from "Stats", "Stats.backup.1", ".2" or ".3", each read into a
    // record of its own. Of the whole files (every value of the right kind and range, a list
    // of "levels"), the one of the newest save is taken: the highest save counter "index",
    // read on a circle so that a counter that started again from 0 is newer than one near
    // its largest value (see isNewerCounter in Stats.cpp); a file without a counter is older
    // than any with one; on a tie, the first of the order above ("Stats"). A file that
    // skipped values or holds no "levels" list is damaged: it is taken instead when its save
    // is no older and it holds more progress (levels won, then stars); with no whole file,
    // the damaged one that holds the most (then gives the most values; then the first). Only
    // the taken file's values reach this record; fields it lacks keep what they held, and
    // `index` goes on from the newest counter of any file. A file that is missing, no
    // regular file, unreadable (too large, or not to be opened or read), a link that leads
    // nowhere now, not a progress text, of another "version", or that gives no value at all
    // is never taken. An error is logged for each file that is not whole (with the system's
    // reason for one that cannot be read; a missing one only before the file taken), and
    // which file was taken when it is not "Stats" or is damaged. The player is told in a
    // box, once per record, when files are there but none is taken (each unreadable, not a
    // progress file or a link that leads nowhere), before the game starts anew: which
    // files, why, and where each is kept before the next save; and, when a file is taken,
    // once per link that leads nowhere. Sets `loaded` whatever was found. First removes
    // what saves killed midway left behind, of the files and of their kept copies
    // (vn::removeLeftoverTemporaries). Takes mutex.
    void load();

    // Counts the save in `index` and writes the file text to "Stats", "Stats.backup.1"
    // and the backups whose period divides `index`; with showIcon the save icon is shown
    // first. Nothing at all before the record is loaded. Before a file is first replaced
    // it is kept aside when it must be (see the class comment; a file load did not reach,
    // or behind a link that led nowhere, is looked at then); one that cannot be kept is not
    // replaced. A file that cannot be written (also a name that is no regular file, or a
    // link that leads nowhere) stays as it was; what was and was not written is reported
    // (reportSave: logged, and a box when it loses more than the player was told; a link
    // the player was told of at load brings no box of its own). Takes mutex.
    void save(bool showIcon);

    // Completion in thousandths, 0 to 1000: 6 per solved level, 9 per level solved with
    // its star, 10 per collectable, summed in single precision.
    [[nodiscard]] int getCompletion() const;

    // The plain (unscrambled) file text of the record.
    [[nodiscard]] std::string text() const;

private:
    // What a save must do before it replaces a file of the rotation, by row ("Stats"
    // first): look at it (load did not reach it), keep a copy of it, move it aside whole
    // (it could not be read), nothing, or look at it again (a link that led nowhere: no
    // save goes through it while it still does). Guarded by mutex.
    enum class FileCheck : std::uint8_t {
        unchecked,
        copyAside,
        moveAside,
        replaceable,
        unreachable
    };
    std::array<FileCheck, fileCount> fileChecks{};
    // The player was told that no progress file could be read. Guarded by mutex.
    bool nothingReadTold = false;
    // By row: the player was told that it is a link that leads nowhere now (until it is
    // found to lead somewhere again). Guarded by mutex.
    std::array<bool, fileCount> unreachableTold{};

    // Makes file, of that row, ready for the save to replace it, keeping it aside first
    // when it must; otherwise sets its failure: why it must not be replaced, and whether
    // the player was told of it. mutex held.
    void prepareReplacement(std::size_t row, SavedFile& file);
};
