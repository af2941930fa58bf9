#pragma once

#include "game/shell/VideoSettings.h"

#include <array>
#include <mutex>
#include <string>

// The settings: audio, game and video options, kept in two JSON text files in the
// user's data folder, "Config" (volumes, mute, difficulty, vibration, language) and
// "Video" (window and rendering). Values are checked as they are read, so a damaged or
// hand-edited file cannot put the game into an unsupported state.
class Config {
public:
    // Window sizes taken from "Video"; anything outside is ignored.
    static constexpr int minimumWindowSize = 320;
    static constexpr int maximumWindowSize = 16384;

    float music = 0.75f; // volume, 0 to 1
    float sound = 0.75f; // volume, 0 to 1
    int difficulty = 1;  // 0 casual, 1 normal, 2 expert
    int vibration = 2;   // rumble strength in quarters, 0 to 4
    bool mute = false;   // all audio muted
    int language = 5;    // code of Languages.h
    VideoSettings video; // the "Video" file

    // Serialises load against save (the menu's loader thread loads while the main
    // thread may save an option).
    std::mutex mutex;
    // Set by load; save writes nothing before.
    bool loaded = false;

    // Reads "Config" and "Video" into the record; values missing from the files keep
    // what the record holds. Out-of-range values are clamped (vibration, difficulty,
    // volumes, display, frame rate, gamma) or ignored (window sizes; a negative one
    // counts by its absolute value). The language becomes English unless "Config"
    // names another. A damaged file (empty, not JSON, not an object, members of the
    // wrong kind, values out of range, a language the game has no texts for) is logged
    // with what was not taken or replaced, and then both files are written at once from
    // the record, as they are when "Config" gives no language (missing, damaged). A file
    // that is there but cannot be read (no permission, a loop of links, a read error, too
    // large) is logged with the reason and moved aside before that save replaces it (see
    // KeepAside.h). A link whose file cannot be reached now (a drive that is not mounted)
    // is logged and stays: nothing is written in its place, and the saves fail on it, told
    // once, until it leads to its file again. A folder in a file's place is logged and
    // left as it is. First removes what saves killed midway left behind
    // (vn::removeLeftoverTemporaries). Takes mutex.
    void load();

    // Writes both files from the record, replacing them; nothing before the first load.
    // lock false is only for a caller that holds mutex already. A file that cannot be
    // written, or moved aside when it must be, stays as it was; what was and was not
    // written is reported (reportSave: logged, one box per run).
    void save(bool lock);

    // The way out's save: as save(true), but a file whose text would be the one last read
    // from it or written to it is left alone, and counts as saved. A file of another layout
    // than save's, or one that was not read (missing, not a file, unreadable), is written.
    void saveChanges();

    // The file texts as save writes them: one member per line, four spaces, " : ",
    // no line feed after the closing brace.
    [[nodiscard]] std::string configText() const;
    [[nodiscard]] std::string videoText() const;

private:
    // Per file, "Config" then "Video": it could not be read at the last load, and is moved
    // aside before it is first replaced. Guarded by mutex.
    std::array<bool, 2> moveAside{};
    // Per file, "Config" then "Video": the text last read from it or written to it; empty
    // when none was. Guarded by mutex.
    std::array<std::string, 2> lastText;

    // Writes both files, or with onlyChanged those whose text differs from lastText.
    void saveFiles(bool onlyChanged = false);
};
