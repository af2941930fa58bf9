#pragma once

#include <string>

// Where the settings and the progress cannot be written (a read-only or full data
// folder, a folder standing where a file goes), the game goes on with what it holds and
// tells the player so once per run.

// Logs the failed write of path (Warning, under category) and, the first time in the run,
// shows the non-fatal error box "Your settings and progress cannot be saved: ..." naming
// the file and the reason; once the game is ending (noteGameEnding) the box says that
// what changed is lost rather than that the game goes on. Any thread (off the main
// thread the box waits for the main thread, see vn::showError); the callers' files stay
// as they were (vn::writeFile).
void reportSaveFailure(const std::string& category, const std::string& path,
                       const std::string& reason);

// Called before the saves made on the way out of the game (quitting from the pause menu,
// the end of main): failures from then on are reported as lost on quitting.
void noteGameEnding();

namespace detail {
// Lets the next failure show the box again, as one while the game goes on, for tests.
void resetSaveFailureReport();
} // namespace detail
