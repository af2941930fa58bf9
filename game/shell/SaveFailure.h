#pragma once

#include <string>

// Where the settings and the progress cannot be written (a read-only or full data
// folder), the game goes on with what it holds and tells the player so once per run.

// Logs the failed write of path (Warning, under category) and, the first time in the run,
// shows the non-fatal error box "Your settings and progress cannot be saved: ..." naming
// the folder and the reason. Any thread (off the main thread the box waits for the main
// thread, see vn::showError); the callers' files stay as they were (vn::writeFile).
void reportSaveFailure(const std::string& category, const std::string& path,
                       const std::string& reason);

namespace detail {
// Lets the next failure show the box again, for tests.
void resetSaveFailureReport();
} // namespace detail
