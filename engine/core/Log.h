#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <utility>

namespace vn {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// How many logs of earlier runs that ended badly (killed, or with an error logged)
// startLogging keeps beside the new one: the newest, by the start time in their names.
inline constexpr std::size_t keptRunLogs = 5;

// Opens this run's log "<writable>/<gameName>/Logs/<gameName>-dd-mm-YYYY-HH-MM-SS-<pid>.log"
// (the process id keeps the names of runs started in the same second apart), writes the
// header block and sends the standard error stream into it. Like every file the log
// functions write, it is opened without waiting, and only a regular file is written: a
// pipe or a folder in its place is left alone. A log that cannot be opened (that, a
// "Logs" that is no folder, or the system's reason) is named in a Warning on the standard
// error stream as it was, and the run's lines are lost. Then removes the logs of earlier
// runs beyond the newest keptRunLogs: files of that folder named as a run's log (with or
// without the process id), each removal logged, but never the log of a copy that still
// runs and writes it (removeUnlessWritten: the open log holds a lock). Only the first call
// of a process does anything. Main thread.
void startLogging(const std::string& gameName, const std::string& header);

// Replaces "<writable>/Glimmerfall/Logs/Glimmerfall.log" with the run's log, gives the
// standard error stream its own buffer back and deletes the timestamped file unless an
// error was logged. The copy is replaced only once its new text is written in full
// (writeFile); until then, and whenever that fails, the copy of an earlier run stays as
// it was. The run's log stays, with a Warning that says why, when something else than a
// file stands in the copy's place (left as it is) or the copy cannot be written; and when
// the run's log itself lacks lines (a write failed, as on a full disk), no copy is made
// and the Warning goes to the standard error stream as it was. Main thread, at the end of
// the process.
void stopLogging();

// Marks the run so that its timestamped log survives stopLogging.
void setLogErrorOccurred();

namespace detail {
// The seven-character column text of a level: "Info   ", "Warning", "Error  ".
[[nodiscard]] const std::string& logLevelText(LogLevel level);
// Writes one finished line for the message (one trailing newline dropped) to the
// standard error stream and flushes it.
void writeLogLine(LogLevel level, const std::string& category, std::string message);

// The wall clock of the log (time stamps and file names). Tests replace it; an
// empty function restores the system clock.
void setLogClock(std::function<std::time_t()> clock);
// Forgets the log path, file and error flag so that a test can start logging again.
void resetLogging();
} // namespace detail

// One log line "dd.mm.YYYY HH:MM:SS | <level> | <category> | <message>", message =
// format applied to the arguments. Safe from any thread: each line is written and
// flushed whole under one lock. A format that does not
// match its arguments throws fmt::format_error.
template <LogLevel level, typename... Args>
void log(const std::string& category, const std::string& format, Args&&... args) {
    detail::writeLogLine(level, category, fmt::vformat(format, fmt::make_format_args(args...)));
    if constexpr (level == LogLevel::Error) {
        setLogErrorOccurred();
    }
}

} // namespace vn
