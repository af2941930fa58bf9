#include "game/shell/SaveFailure.h"

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "game/shell/shared/WordList.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>
#include <utility>

namespace {

// How much one save of the progress lost, in the order of worse.
enum Loss : int {
    none = 0,
    backupOnly = 1, // "Stats" written, a backup not
    mainFile = 2,   // "Stats" not written, a backup is
    everything = 3, // nothing written
};

// Per subject, the worst loss a box of this run has told.
std::array<std::atomic<int>, 2> told{};
std::atomic<bool> ending{false};
// One bit per subject whose box this thread shows, while it does. A box can come up inside
// another (the way out of a display lost under the settings' box saves the progress, whose
// failure is reported in turn), and the outer one is still up when the inner one is done.
thread_local unsigned showing = 0;

unsigned bitOf(SaveSubject subject) {
    return 1u << static_cast<unsigned>(subject);
}

// Raises what was told for subject to loss; whether it was less before.
bool tell(SaveSubject subject, Loss loss) {
    std::atomic<int>& shown = told[static_cast<std::size_t>(subject)];
    int before = shown.load();
    while (before < loss && !shown.compare_exchange_weak(before, loss)) {
    }
    return before < loss;
}

// The files not written and why: the reason once when they share it.
std::string failures(const std::vector<const SavedFile*>& failed) {
    const bool oneReason = std::all_of(failed.begin(), failed.end(), [&](const SavedFile* file) {
        return *file->failure == *failed.front()->failure;
    });
    std::vector<std::string> parts;
    for (const SavedFile* file : failed) {
        parts.push_back(oneReason ? fmt::format("\"{}\"", file->path)
                                  : fmt::format("\"{}\" ({})", file->path, *file->failure));
    }
    return oneReason ? fmt::format("{} cannot be written ({})", listInWords(parts),
                                   *failed.front()->failure)
                     : listInWords(parts) + " cannot be written";
}

std::string quoted(const std::vector<const SavedFile*>& files) {
    std::vector<std::string> parts;
    for (const SavedFile* file : files) {
        parts.push_back(fmt::format("\"{}\"", file->path));
    }
    return listInWords(parts);
}

// What is lost of what was not saved (in: which part of it, "" for all).
std::string consequence(std::string_view in) {
    return ending ? fmt::format("What changed{} since the last save is lost.", in)
                  : fmt::format("The game goes on, but what changes{} from now on is lost "
                                "when it ends.",
                                in);
}

} // namespace

void reportSave(SaveSubject subject, const std::string& category,
                const std::vector<SavedFile>& files) {
    std::vector<const SavedFile*> written;
    std::vector<const SavedFile*> failed;
    for (const SavedFile& file : files) {
        if (file.failure) {
            vn::log<vn::LogLevel::Warning>(category, "\"{}\" was not saved ({}).", file.path,
                                           *file.failure);
            failed.push_back(&file);
        } else {
            written.push_back(&file);
        }
    }
    // Files the player was told of already lose nothing that the player does not know.
    if (std::all_of(failed.begin(), failed.end(),
                    [](const SavedFile* file) { return file->told; })) {
        return;
    }
    // Each "Config" and "Video" holds settings of its own, so any file not written loses
    // some; each file of the progress holds all of it, so a save loses nothing while one
    // of them is written.
    const Loss loss = written.empty() || subject == SaveSubject::settings ? everything
                      : files.front().failure                             ? mainFile
                                                                          : backupOnly;
    if (!tell(subject, loss)) {
        return;
    }
    std::string message;
    if (subject == SaveSubject::progress && loss != everything) {
        message =
            fmt::format("Your progress is saved in {}, but {}.", quoted(written), failures(failed));
    } else if (written.empty()) {
        message = fmt::format("Your {} cannot be saved: {}.\n{}",
                              subject == SaveSubject::progress ? "progress" : "settings",
                              failures(failed), consequence(""));
    } else {
        message = fmt::format("Some of your settings cannot be saved: {}.\n{} Those in {} are "
                              "saved.",
                              failures(failed), consequence(" in them"), quoted(written));
    }
    // What was shown before comes back afterwards, never less.
    const unsigned before = std::exchange(showing, showing | bitOf(subject));
    vn::showError(category, message, false, nullptr);
    showing = before;
}

bool isShowingSaveBox(SaveSubject subject) {
    return (showing & bitOf(subject)) != 0;
}

void noteGameEnding() {
    ending = true;
}

namespace detail {

void resetSaveFailureReport() {
    for (std::atomic<int>& shown : told) {
        shown = none;
    }
    ending = false;
}

} // namespace detail
