// Saves that are cut short: a child process saves the settings or the progress over and
// over and is killed (SIGKILL) at a random moment; the next load must find the state
// of one save or the other, never defaults, and every progress backup must still read.
#include "game/shell/Config.h"
#include "game/shell/Scrambler.h"
#include "game/shell/Stats.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/KilledChild.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kills = 100;

class SaveKillTest : public testing::Test {
protected:
    // Kills the child after a random time within window, and waits for it.
    void killAfterRandomTime(pid_t child, std::chrono::microseconds window) {
        std::uniform_int_distribution<long> wait(0, window.count());
        const int status = vn::test::killChildAfter(child, std::chrono::microseconds(wait(random)));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
    }

    // Three times the time of one save on this machine (synchronising to the disk costs
    // anything from microseconds to many milliseconds), so that kills hit every phase.
    static std::chrono::microseconds killWindow(const std::function<void(long)>& save) {
        const auto start = Clock::now();
        for (long k = 1; k <= 10; ++k) {
            save(k);
        }
        const auto each =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start) / 10;
        return std::max(each * 3, std::chrono::microseconds(50));
    }

    shelltest::DataFolder data;
    std::mt19937 random{20240305};
};

TEST_F(SaveKillTest, SettingsAreAlwaysTheOldOrTheNew) {
    Config config;
    config.load();
    // Two states that both differ from the start values; a damaged "Config" would
    // load as English.
    const auto save = [&config](long k) {
        config.language = 1;
        config.music = k % 2 == 0 ? 0.25f : 0.5f;
        config.video.x = k % 2 == 0 ? 1600 : 1024;
        config.save(true);
    };
    const auto window = killWindow(save);

    for (int i = 0; i < kills; ++i) {
        const pid_t child = vn::test::repeatInChild(save);
        ASSERT_GT(child, 0);
        killAfterRandomTime(child, window);

        Config loaded;
        loaded.load();
        ASSERT_EQ(loaded.language, 1) << "kill " << i << ": \"Config\" lost";
        ASSERT_TRUE(loaded.music == 0.25f || loaded.music == 0.5f) << "kill " << i;
        // "Video" is a file of its own: it may hold the save before "Config"'s.
        ASSERT_TRUE(loaded.video.x == 1600 || loaded.video.x == 1024) << "kill " << i;
    }
}

TEST_F(SaveKillTest, ProgressAndEveryBackupAreAlwaysWhole) {
    Stats stats;
    stats.load();
    stats.levels.fill(Stats::levelSolved);
    // Each save stores its own number in `turns` as well as in `index`: a file whose two
    // differ, or that holds neither, was mixed up or damaged.
    const auto save = [&stats](long) {
        stats.turns = stats.index + 1;
        stats.save(false);
    };
    const auto window = killWindow(save);

    for (int i = 0; i < kills; ++i) {
        const pid_t child = vn::test::repeatInChild(save);
        ASSERT_GT(child, 0);
        killAfterRandomTime(child, window);

        Stats loaded;
        loaded.load();
        ASSERT_GE(loaded.index, 11u) << "kill " << i << ": progress lost";
        ASSERT_EQ(loaded.turns, loaded.index) << "kill " << i;
        ASSERT_EQ(loaded.levels[99], Stats::levelSolved) << "kill " << i;

        for (const char* name : {"Stats", "Stats.backup.1", "Stats.backup.2", "Stats.backup.3"}) {
            if (!std::filesystem::exists(data.file(name))) {
                continue;
            }
            std::string text = data.read(name);
            scramble(text.data(), text.size());
            rapidjson::Document document;
            document.Parse(text.c_str());
            ASSERT_FALSE(document.HasParseError()) << "kill " << i << ": " << name << " damaged";
            ASSERT_TRUE(document.IsObject());
            ASSERT_EQ(document["turns"].GetUint(), document["index"].GetUint()) << name;
        }
        // Carry on from what the load found, as the next start of the game would.
        stats.index = loaded.index;
    }
}

// A kill inside a save leaves that save's new file behind ("Config.<pid>.<n>.tmp",
// "Stats.backup.1.<pid>.<n>.tmp", ...). The next start's loads remove every such file of
// a process that has ended, and only those.
TEST_F(SaveKillTest, TheNextLoadRemovesWhatKilledSavesLeft) {
    Config config;
    config.load();
    Stats stats;
    stats.load();
    const auto save = [&config, &stats](long) {
        config.save(true);
        stats.save(false);
    };
    const auto window = killWindow(save);
    const auto leftovers = [this] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(data.file("Config")).parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
                names.insert(name);
            }
        }
        return names;
    };
    const auto leftOf = [](const std::set<std::string>& names, const std::string& prefix) {
        return std::any_of(names.begin(), names.end(), [&prefix](const std::string& name) {
            return name.rfind(prefix, 0) == 0;
        });
    };
    std::set<std::string> left;
    for (int i = 0; i < 300 && !(leftOf(left, "Config.") && leftOf(left, "Stats")); ++i) {
        const pid_t child = vn::test::repeatInChild(save);
        ASSERT_GT(child, 0);
        killAfterRandomTime(child, window);
        left = leftovers();
    }
    ASSERT_TRUE(leftOf(left, "Config.") && leftOf(left, "Stats")) << "no kill landed in a save";

    // Another copy of the game that is saving right now keeps its file.
    const std::string running = "Stats." + std::to_string(::getppid()) + ".1.tmp";
    data.write(running, "x");
    const shelltest::LogCapture log;
    Config nextConfig;
    nextConfig.load();
    Stats nextStats;
    nextStats.load();
    EXPECT_EQ(leftovers(), std::set<std::string>{running});
    EXPECT_EQ(log.count("left behind by a save that was cut short"), static_cast<int>(left.size()));
    EXPECT_GE(nextStats.index, 10u);
}

} // namespace
