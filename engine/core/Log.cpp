#include "engine/core/Log.h"

#include "engine/core/OutputFile.h"
#include "engine/core/Platform.h"
#include "engine/core/System.h"

#include <fmt/chrono.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace vn {

namespace {

// The run's log. The standard error stream borrows the file as its buffer while the
// log is open; the destructor hands the stream its own buffer back, so a line
// written during process exit never reaches a closed file.
struct LogState {
    std::string path;
    OutputFile file;
    std::streambuf* previousBuffer = nullptr;
    std::atomic<bool> errorOccurred{false};
    std::function<std::time_t()> clock;

    void restoreStandardError() {
        if (previousBuffer != nullptr) {
            std::cerr.rdbuf(previousBuffer);
            previousBuffer = nullptr;
        }
    }

    ~LogState() { restoreStandardError(); }
};

LogState& state() {
    static LogState instance;
    return instance;
}

std::mutex clockMutex;

// Held around every write to the standard error stream and around handing it the log
// file's buffer or taking it back: the stream and the file's buffer are not safe for
// writers on several threads (the game logs from its loader and audio threads).
std::mutex writeMutex;

std::tm localTimeNow() {
    std::time_t now;
    {
        std::lock_guard lock(clockMutex);
        now = state().clock ? state().clock() : std::time(nullptr);
    }
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

const char* operatingSystemName() {
#if VN_MACOS
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

// When the run named by a log file started, as year, month, day, hour, minute,
// second and process id, for the names "<gameName>-dd-mm-YYYY-HH-MM-SS-<pid>.log" and
// "<gameName>-dd-mm-YYYY-HH-MM-SS.log" (as older versions wrote them; process id 0);
// nothing for every other name.
std::optional<std::array<long, 7>> runOfLogName(std::string_view name,
                                                const std::string& gameName) {
    if (name.substr(0, gameName.size() + 1) != gameName + "-") {
        return std::nullopt;
    }
    name.remove_prefix(gameName.size() + 1);
    if (name.size() < 4 || name.substr(name.size() - 4) != ".log") {
        return std::nullopt;
    }
    name.remove_suffix(4);
    // Numbers joined by '-': day, month, year, hour, minute, second, then the pid.
    constexpr std::array<std::size_t, 7> widths = {2, 2, 4, 2, 2, 2, 0}; // 0: 1 to 9 digits
    std::vector<long> numbers;
    for (std::size_t start = 0;;) {
        const std::size_t end = name.find('-', start);
        const std::string_view digits = name.substr(start, end == name.npos ? end : end - start);
        if (numbers.size() == widths.size()) {
            return std::nullopt;
        }
        const std::size_t width = widths[numbers.size()];
        const bool fits = width == 0 ? !digits.empty() && digits.size() <= 9
                                     : digits.size() == width;
        if (!fits || !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            return std::nullopt;
        }
        numbers.push_back(std::stol(std::string(digits)));
        if (end == name.npos) {
            break;
        }
        start = end + 1;
    }
    if (numbers.size() < 6) {
        return std::nullopt;
    }
    numbers.resize(7, 0);
    return std::array<long, 7>{numbers[2], numbers[1], numbers[0], numbers[3],
                               numbers[4], numbers[5], numbers[6]};
}

// Runs that were killed leave their logs behind, and so do runs with an error: of those,
// the newest keptRunLogs stay. current is this run's log, which is never counted. The log of
// a copy that still runs (on a data folder whose lock could not be had) is never removed: its
// writer holds a lock on it, and where locks are not to be had, its process number tells.
void removeOldRunLogs(const std::string& current, const std::string& gameName) {
    namespace fs = std::filesystem;
    const fs::path currentPath(current);
    std::vector<std::pair<std::array<long, 7>, fs::path>> runs;
    std::error_code error;
    for (fs::directory_iterator entry(currentPath.parent_path(), error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path& path = entry->path();
        std::error_code ignored;
        if (path.filename() == currentPath.filename() || !entry->is_regular_file(ignored)) {
            continue;
        }
        if (const auto run = runOfLogName(path.filename().string(), gameName)) {
            runs.emplace_back(*run, path);
        }
    }
    if (runs.size() <= keptRunLogs) {
        return;
    }
    std::sort(runs.begin(), runs.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = keptRunLogs; i < runs.size(); ++i) {
        const auto writer = static_cast<unsigned long>(runs[i].first[6]);
        if (removeUnlessWritten(runs[i].second.string(), writer)) {
            vn::log<LogLevel::Info>("Platform", "Removed the old log \"{}\".",
                                    runs[i].second.string());
        }
    }
}

} // namespace

namespace detail {

const std::string& logLevelText(LogLevel level) {
    static const std::string texts[] = {"Info   ", "Warning", "Error  "};
    return texts[static_cast<int>(level)];
}

void writeLogLine(LogLevel level, const std::string& category, std::string message) {
    if (!message.empty() && message.back() == '\n') {
        message.pop_back();
    }
    std::string line = fmt::format("{:%d.%m.%Y %H:%M:%S} | {} | {} | {}\n", localTimeNow(),
                                   logLevelText(level), category, message);
    const std::lock_guard lock(writeMutex);
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cerr.flush();
}

void setLogClock(std::function<std::time_t()> clock) {
    std::lock_guard lock(clockMutex);
    state().clock = std::move(clock);
}

void resetLogging() {
    LogState& log = state();
    const std::lock_guard lock(writeMutex);
    log.restoreStandardError();
    log.file.close();
    log.path.clear();
    log.errorOccurred = false;
}

} // namespace detail

void setLogErrorOccurred() {
    state().errorOccurred = true;
}

void startLogging(const std::string& gameName, const std::string& header) {
    LogState& log = state();
    if (!log.path.empty()) {
        return;
    }
    const std::tm now = localTimeNow();
    const std::string fileName =
        fmt::format("/{}-{:%d-%m-%Y-%H-%M-%S}-{}.log", gameName, now, getProcessId());
    const std::string folder = fmt::format("/{}/Logs", gameName);
    log.path = getWritablePath(folder, fileName);

    // A log that cannot be opened leaves the stream failed: later lines are lost, and the
    // game runs on. Why is said first, on the standard error stream as it was, since no
    // file will hold it.
    std::string error;
    const OutputFile::Result opened = log.file.open(log.path, &error);
    const std::string logs = log.path.substr(0, log.path.size() - fileName.size());
    if (opened == OutputFile::Result::NotAFile) {
        vn::log<LogLevel::Warning>("Platform", "\"{}\" is not a file: this run is not logged.",
                                   log.path);
    } else if (opened == OutputFile::Result::Failed && nameTaken(logs) && !folderExists(logs)) {
        vn::log<LogLevel::Warning>("Platform",
                                   "\"{}\" is not a folder: it is left as it is, and this run is "
                                   "not logged.",
                                   logs);
    } else if (opened == OutputFile::Result::Failed && !nameTaken(logs)) {
        // The folder could not be made (a data folder that may not be written): its reason,
        // not the missing folder's, is the one to tell.
        std::error_code made;
        std::filesystem::create_directories(logs, made);
        vn::log<LogLevel::Warning>("Platform",
                                   "\"{}\" cannot be made ({}): this run is not logged.", logs,
                                   made ? made.message() : error);
    } else if (opened == OutputFile::Result::Failed) {
        vn::log<LogLevel::Warning>("Platform",
                                   "\"{}\" cannot be opened ({}): this run is not logged.",
                                   log.path, error);
    }
    const std::string top = fmt::format("\n{}\n{:->{}}\n\n", header, "", header.size());
    log.file.sputn(top.data(), static_cast<std::streamsize>(top.size()));
    log.file.pubsync();

    {
        const std::lock_guard lock(writeMutex);
        log.previousBuffer = std::cerr.rdbuf(&log.file);
    }
    vn::log<LogLevel::Info>("Platform", "{}", operatingSystemName());
    if (log.file.isOpen()) {
        removeOldRunLogs(log.path, gameName);
    }
}

void stopLogging() {
    LogState& log = state();
    if (!log.file.isOpen()) {
        const std::lock_guard lock(writeMutex);
        log.restoreStandardError();
        return;
    }
    // The copy is made of the run's log as it stands, while the standard error stream still
    // writes into it, so that what keeps the copy from being made is said in the run's log,
    // which then stays. Every line was flushed as it was written.
    {
        const std::lock_guard lock(writeMutex);
        log.file.pubsync();
    }
    bool keepRunLog = log.errorOccurred;
    // The copy's name is fixed; it does not follow the game name of startLogging.
    const std::string copyPath = getWritablePath("/Glimmerfall/Logs", "/Glimmerfall.log");
    removeLeftoverTemporaries(copyPath);
    std::vector<char> text;
    const ReadResult read = readFile(text, log.path, true);
    const bool runLogWhole = log.file.writeError().empty() &&
                             (read == ReadResult::Read || read == ReadResult::Empty);
    if (isNonFile(copyPath)) {
        vn::log<LogLevel::Warning>("Platform",
                                   "\"{}\" is not a file: it is left as it is, and this run's "
                                   "log stays as \"{}\".",
                                   copyPath, log.path);
        keepRunLog = true;
    } else if (runLogWhole) {
        // Replaced only once the new text is written in full: a full disk leaves the copy
        // of an earlier run as it was, never an empty or a cut one.
        std::string error;
        if (!writeFile(copyPath, std::string_view(text.data(), text.size()), &error)) {
            vn::log<LogLevel::Warning>("Platform",
                                       "\"{}\" was not written ({}): it is left as it was, and "
                                       "this run's log stays as \"{}\".",
                                       copyPath, error, log.path);
            keepRunLog = true;
        }
    } else {
        keepRunLog = true;
    }
    {
        const std::lock_guard lock(writeMutex);
        log.restoreStandardError();
    }
    log.file.close();
    if (const std::string& error = log.file.writeError(); !error.empty()) {
        // The run's log lost lines, maybe the one above on the copy: this one goes where
        // the standard error stream went before the log.
        vn::log<LogLevel::Warning>("Platform",
                                   "This run's log \"{}\" was not written in full ({}): it stays "
                                   "as it is, and \"{}\" is left as it was.",
                                   log.path, error, copyPath);
    }
    if (!keepRunLog) {
        std::remove(log.path.c_str());
    }
}

} // namespace vn
