#pragma once

#include "game/shell/Scrambler.h"
#include "game/shell/Stats.h"
#include "platform/linux/MessageBox.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

// What the tests of the progress record share: its files in the data folder and records
// with a value in every field.
namespace statstest {

inline const char* const fileNames[] = {"Stats", "Stats.backup.1", "Stats.backup.2",
                                        "Stats.backup.3"};

inline std::string scrambled(std::string text) {
    scramble(text.data(), text.size());
    return text;
}

// An array as the file text writes it.
template <typename T, std::size_t N>
std::string list(const std::array<T, N>& values) {
    std::string text = "[ ";
    for (std::size_t i = 0; i < N; ++i) {
        text += (i > 0 ? ", " : "") +
                (std::is_same_v<T, bool> ? (values[i] ? std::string("true") : std::string("false"))
                                         : std::to_string(values[i]));
    }
    return text + " ]";
}

class StatsFixture : public testing::Test {
protected:
    StatsFixture() {
        previousPresenter = platform::linux::setBoxPresenter(
            [this](platform::linux::BoxIcon, const std::string&, const std::string& message) {
                boxes.push_back(message);
            });
    }
    ~StatsFixture() override { platform::linux::setBoxPresenter(previousPresenter); }

    shelltest::DataFolder data;
    shelltest::LogCapture log;
    Stats stats;
    // The texts of the boxes shown, in place of showing them.
    std::vector<std::string> boxes;
    platform::linux::BoxPresenter previousPresenter;

    // Writes a progress file from its plain text.
    void writePlain(const std::string& name, const std::string& text) const {
        data.write(name, scrambled(text));
    }
    // The plain text of a progress file; empty when it is missing.
    [[nodiscard]] std::string readPlain(const std::string& name) const {
        return scrambled(data.read(name));
    }
    // The "index" stored in a progress file; -1 when the file is missing.
    [[nodiscard]] long long storedIndex(const std::string& name) const {
        if (!std::filesystem::exists(data.file(name))) {
            return -1;
        }
        rapidjson::Document document;
        document.Parse(readPlain(name).c_str());
        return document.HasParseError() ? -2 : document["index"].GetInt64();
    }
    [[nodiscard]] std::string errorLine(const std::string& message) const {
        return "| Error   | Stats | " + message + "\n";
    }
};

// A record with a different value in every field, so that a field that is lost or
// mixed up on the way through a file shows.
inline Stats& fill(Stats& stats) {
    stats.blocksColored = 11;
    stats.blocksDecolored = 12;
    stats.blocksUsed = {1, 2, 3, 4, 5, 4000000000u};
    stats.record = {7, 42, 3600, 99};
    stats.albumTime = 13;
    stats.particles = 14;
    stats.repetitions = 15;
    stats.time = 16;
    stats.turns = 17;
    stats.turnsUndone = 18;
    stats.playStarLevel = true;
    stats.tooltips = {true, false, true, false};
    stats.tutorials = {false, true, false, true, true, false};
    stats.chapters = {3, 1, 2, 0, 0};
    stats.last = 37;
    stats.skips = 4;
    stats.collectables = 0x2A5;
    for (int i = 0; i < Stats::levelCount; ++i) {
        stats.levels[i] = i % 5;
        stats.stickers[i] = i % 3;
    }
    return stats;
}

inline void expectSameProgress(const Stats& a, const Stats& b) {
    EXPECT_EQ(a.text(), b.text());
}

} // namespace statstest
