// A data folder that takes no files (read-only, or a disk that is full): the player is told
// once per run, the game goes on with what it holds, and nothing saved before is touched.
#include "game/shell/SaveFailure.h"

#include "game/shell/Config.h"
#include "game/shell/Stats.h"
#include "platform/linux/MessageBox.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/FileFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const savedFiles[] = {"Config", "Video", "Stats", "Stats.backup.1"};

class SaveFailureTest : public testing::Test {
protected:
    SaveFailureTest() {
        detail::resetSaveFailureReport();
        previous = platform::linux::setBoxPresenter(
            [this](platform::linux::BoxIcon icon, const std::string&, const std::string& message) {
                boxes.push_back(message);
                EXPECT_EQ(icon, platform::linux::BoxIcon::Error);
            });
        // What a first run leaves: the settings and one save of the progress.
        config.load();
        stats.load();
        stats.save(false);
        for (const char* name : savedFiles) {
            before[name] = data.read(name);
        }
    }
    ~SaveFailureTest() override { platform::linux::setBoxPresenter(previous); }

    // What the player does in a while: two options changed, ten levels played (the tenth
    // save writes "Stats.backup.2" too).
    void play() {
        config.music = 0.25f;
        config.save(true);
        config.language = 1;
        config.save(true);
        for (int level = 0; level < 10; ++level) {
            ++stats.turns;
            stats.save(true);
        }
    }

    [[nodiscard]] std::string folder() const {
        return fs::path(data.file("Config")).parent_path().string();
    }

    void expectNothingSavedIsTouched() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::set<std::string>(std::begin(savedFiles), std::end(savedFiles)))
            << "no file more, none less";
        for (const char* name : savedFiles) {
            EXPECT_EQ(data.read(name), before.at(name)) << name;
        }
    }

    shelltest::DataFolder data;
    shelltest::LogCapture log;
    Config config;
    Stats stats;
    std::map<std::string, std::string> before;
    std::vector<std::string> boxes;
    platform::linux::BoxPresenter previous;
};

TEST_F(SaveFailureTest, AReadOnlyFolderIsReportedOnce) {
    {
        const vn::test::ReadOnlyFolder readOnly(folder());
        play();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Your settings and progress cannot be saved: \"" + data.file("Config") +
                            "\" cannot be written (Permission denied).\nThe game goes on, but "
                            "what changes from now on is lost when it ends.");
    expectNothingSavedIsTouched();
    // The game goes on with what it holds, and logs every file it could not write.
    EXPECT_EQ(config.music, 0.25f);
    EXPECT_EQ(stats.turns, 10u);
    EXPECT_EQ(log.count("| Warning | Config | \"" + data.file("Config") + "\" was not saved"), 2);
    EXPECT_EQ(log.count("| Warning | Stats | \""), 21);
    EXPECT_EQ(log.count("| Error   | Config | Your settings and progress cannot be saved"), 1);

    // Once the folder takes files again, saves write them, without another box.
    config.save(true);
    stats.save(false);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_NE(data.read("Config"), before.at("Config"));
    EXPECT_NE(data.read("Stats"), before.at("Stats"));
}

// Every write stops partway, as on a full disk.
TEST_F(SaveFailureTest, AFullDiskIsReportedOnce) {
    {
        const vn::test::FileSizeLimit full(64);
        play();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"" + data.file("Config") + "\" cannot be written (File too large)"),
              std::string::npos)
        << boxes[0];
    expectNothingSavedIsTouched();
    EXPECT_EQ(stats.turns, 10u);
}

// A load that finds no "Config" writes both files; when it cannot, the player is told and
// the load still gives its values.
TEST_F(SaveFailureTest, ALoadThatCannotWriteGoesOn) {
    fs::remove(data.file("Config"));
    before.erase("Config");
    {
        const vn::test::ReadOnlyFolder readOnly(folder());
        Config fresh;
        fresh.load();
        EXPECT_EQ(fresh.language, 0);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(fs::exists(data.file("Config")));
    EXPECT_EQ(data.read("Video"), before.at("Video"));
}

// A save on the way out of the game does not promise that the game goes on.
TEST_F(SaveFailureTest, AFailureWhileQuittingSaysWhatIsLost) {
    {
        const vn::test::ReadOnlyFolder readOnly(folder());
        noteGameEnding();
        ++stats.turns;
        stats.save(false);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Your settings and progress cannot be saved: \"" + data.file("Stats") +
                            "\" cannot be written (Permission denied).\nWhat changed since the "
                            "last save is lost.");
    expectNothingSavedIsTouched();
}

// A folder standing where a file goes is named at load and in the notice, and is left as
// it is; the other files are still saved, and progress comes from the first backup.
TEST_F(SaveFailureTest, AFolderInPlaceOfAFileIsNamedAndLeftAlone) {
    const struct {
        const char* name;
        const char* loaded; // the load's line after "| <level> | <category> | \"<path>\""
    } cases[] = {
        {"Config", "| Warning | Config | \"<path>\" is a folder, not a settings file: it is left "
                   "as it is, and these settings cannot be saved there."},
        {"Video", "| Warning | Config | \"<path>\" is a folder, not a settings file"},
        {"Stats", "| Error   | Stats | Unable to load the stats from \"<path>\": it is a folder, "
                  "which is left as it is (no progress can be saved there)."},
    };
    stats.turns = 7;
    stats.save(false);
    for (const auto& [name, loaded] : cases) {
        SCOPED_TRACE(name);
        detail::resetSaveFailureReport();
        boxes.clear();
        const std::string path = data.file(name);
        const std::string kept = data.read(name);
        fs::remove(path);
        fs::create_directory(path);
        data.write(std::string(name) + "/inside", "the player's");
        const shelltest::LogCapture caseLog;

        Config settings;
        settings.load();
        Stats progress;
        progress.load();
        std::string line = loaded;
        line.replace(line.find("<path>"), 6, path);
        EXPECT_EQ(caseLog.count(line), 1) << caseLog.str();
        EXPECT_EQ(progress.turns, 7u);

        settings.music = 0.5f;
        settings.video.x = 1600;
        settings.save(true);
        progress.save(false);
        ASSERT_EQ(boxes.size(), 1u) << caseLog.str();
        EXPECT_EQ(boxes[0].find("Your settings and progress cannot be saved: \"" + path +
                                "\" cannot be written (Is a directory).\nThe game goes on"),
                  0u)
            << boxes[0];
        EXPECT_EQ(data.read(std::string(name) + "/inside"), "the player's");
        for (const char* other : {"Config", "Video", "Stats.backup.1"}) {
            if (name != std::string(other)) {
                EXPECT_NE(data.read(other), before.at(other)) << other;
            }
        }

        fs::remove_all(path);
        data.write(name, kept);
    }
}

} // namespace
