#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the settings or the progress cannot be written (a read-only or full data folder, a
// folder standing where a file goes, a file that cannot be kept aside), the game goes on
// with what it holds and tells the player what was saved and what was not.

// What a save is of: "Config" and "Video" each hold settings of their own; "Stats" and its
// backups each hold the whole progress.
enum class SaveSubject { settings, progress };

// One file a save meant to write.
struct SavedFile {
    std::string path;
    std::optional<std::string> failure; // why it was not written; none when it was
    // The player was told already that it cannot be written, and why (when the progress was
    // read: a link that leads nowhere now).
    bool told = false;
};

// Reports one save of subject, given every file it meant to write, in the order written
// ("Stats" first). Each file not written is logged (Warning, under category: "\"<path>\"
// was not saved (<reason>)."). When the save lost something that no box of this run has
// told yet, the non-fatal error box says which files failed and why, which were saved, and
// what is lost; at most one box per run for the settings, and for the progress one each time
// a save loses more than before: a backup not written (the progress is in "Stats"), then
// "Stats" not written (the progress is in a backup only), then nothing written (what changes
// is lost). A save that failed only on files the player was told of already shows no box.
// Once the game is ending (noteGameEnding) a box says what is lost rather than
// that the game goes on. Any thread (off the main thread the box waits for the main thread,
// see vn::showError); the files not written stay as they were (vn::writeFile).
void reportSave(SaveSubject subject, const std::string& category,
                const std::vector<SavedFile>& files);

// True on a thread that is showing the box of a save of subject (reportSave). That save
// still holds its record's lock and has written what it could, so a way out taken from
// inside the box (a display lost under it) must not save that record again.
[[nodiscard]] bool isShowingSaveBox(SaveSubject subject);

// Called before the saves made on the way out of the game (quitting from the pause menu,
// the end of main): failures from then on are reported as lost on quitting.
void noteGameEnding();

namespace detail {
// Forgets the boxes shown and that the game is ending, for tests.
void resetSaveFailureReport();
} // namespace detail
