#include "engine/core/Log.h"

#include "engine/core/Platform.h"

#include <fmt/chrono.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace vn {

namespace {

// The run's log. The standard error stream borrows the file's buffer while the
// log is open; the destructor hands the stream its own buffer back, so a line
// written during process exit never reaches a closed file.
struct LogState {
    std::string path;
    std::ofstream file;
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
#if defined(__APPLE__)
    return "macOS";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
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
    if (log.file.is_open()) {
        log.file.close();
    }
    log.file.clear();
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
    const std::string fileName = fmt::format("/{}-{:%d-%m-%Y-%H-%M-%S}.log", gameName, now);
    const std::string folder = fmt::format("/{}/Logs", gameName);
    log.path = getWritablePath(folder, fileName);

    // A log that cannot be opened leaves the stream failed: later lines are lost
    // without a report, and the game runs on.
    log.file.open(log.path, std::ios::out | std::ios::trunc | std::ios::binary);
    log.file << '\n' << header << '\n' << fmt::format("{:->{}}", "", header.size()) << "\n\n";
    log.file.flush();

    {
        const std::lock_guard lock(writeMutex);
        log.previousBuffer = std::cerr.rdbuf(log.file.rdbuf());
    }
    vn::log<LogLevel::Info>("Platform", "{}", operatingSystemName());
}

void stopLogging() {
    LogState& log = state();
    {
        const std::lock_guard lock(writeMutex);
        log.restoreStandardError();
    }
    if (!log.file.is_open()) {
        return;
    }
    log.file.close();

    std::ifstream written(log.path, std::ios::in | std::ios::binary);
    if (!written.is_open()) {
        return;
    }
    // The copy's name is fixed; it does not follow the game name of startLogging.
    std::ofstream copy(getWritablePath("/Glimmerfall/Logs", "/Glimmerfall.log"),
                       std::ios::out | std::ios::trunc | std::ios::binary);
    if (copy.is_open()) {
        copy << written.rdbuf();
    }
    written.close();

    if (!log.errorOccurred) {
        std::remove(log.path.c_str());
    }
}

} // namespace vn
