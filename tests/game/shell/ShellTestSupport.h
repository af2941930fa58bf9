#pragma once

#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

namespace shelltest {

// The game's writable folder, in a temporary folder that XDG_DATA_HOME points to. The
// engine reads the user's data folder once per process, so every test of a program
// shares one folder; each DataFolder starts and leaves it empty.
class DataFolder {
public:
    DataFolder() { clear(); }
    ~DataFolder() { clear(); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Where the game keeps the file `name` (for example "Config").
    [[nodiscard]] std::string file(const std::string& name) const {
        return root().file("Glimmerfall/" + name);
    }
    void write(const std::string& name, const std::string& bytes) const {
        root().write("Glimmerfall/" + name, bytes);
    }
    [[nodiscard]] std::string read(const std::string& name) const {
        return root().read("Glimmerfall/" + name);
    }

private:
    static const vn::test::TemporaryFolder& root() {
        static const vn::test::TemporaryFolder folder;
        static const vn::test::EnvironmentOverride home("XDG_DATA_HOME", folder.path().c_str());
        return folder;
    }

    static void clear() {
        const std::string folder = root().file("Glimmerfall");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
};

// Collects what is written to the standard error stream (the log) while it lives.
class LogCapture {
public:
    LogCapture() : previous(std::cerr.rdbuf(text.rdbuf())) {}
    ~LogCapture() { std::cerr.rdbuf(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::string str() const { return text.str(); }
    // How often needle occurs in the log.
    [[nodiscard]] int count(const std::string& needle) const {
        const std::string all = str();
        int found = 0;
        for (auto at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1)) {
            ++found;
        }
        return found;
    }

private:
    std::ostringstream text;
    std::streambuf* previous;
};

} // namespace shelltest
