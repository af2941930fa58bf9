// A data folder that takes no files (read-only, or a disk that is full), or a file of it that
// cannot be written: the player is told which files failed and what was saved, once per run
// for the settings and once more for the progress only when a save loses more; the game
// goes on with what it holds, and nothing saved before is touched.
#include "game/shell/SaveFailure.h"

#include "game/shell/Config.h"
#include "game/shell/Stats.h"
#include "platform/linux/MessageBox.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/FileFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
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

TEST_F(SaveFailureTest, AReadOnlyFolderIsReportedOncePerSubject) {
    {
        const vn::test::ReadOnlyFolder readOnly(folder());
        play();
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Your settings cannot be saved: \"" + data.file("Config") + "\" and \"" +
                            data.file("Video") +
                            "\" cannot be written (Permission denied).\nThe game goes on, but "
                            "what changes from now on is lost when it ends.");
    EXPECT_EQ(boxes[1], "Your progress cannot be saved: \"" + data.file("Stats") + "\" and \"" +
                            data.file("Stats.backup.1") +
                            "\" cannot be written (Permission denied).\nThe game goes on, but "
                            "what changes from now on is lost when it ends.");
    expectNothingSavedIsTouched();
    // The game goes on with what it holds, and logs every file it could not write.
    EXPECT_EQ(config.music, 0.25f);
    EXPECT_EQ(stats.turns, 10u);
    EXPECT_EQ(log.count("| Warning | Config | \"" + data.file("Config") + "\" was not saved"), 2);
    EXPECT_EQ(log.count("| Warning | Stats | \""), 21);
    EXPECT_EQ(log.count("| Error   | Config | Your settings cannot be saved"), 1);
    EXPECT_EQ(log.count("| Error   | Stats | Your progress cannot be saved"), 1);

    // Once the folder takes files again, saves write them, without another box.
    config.save(true);
    stats.save(false);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_NE(data.read("Config"), before.at("Config"));
    EXPECT_NE(data.read("Stats"), before.at("Stats"));
}

// Every write stops partway, as on a full disk.
TEST_F(SaveFailureTest, AFullDiskIsReportedOnce) {
    {
        const vn::test::FileSizeLimit full(64);
        play();
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("\"" + data.file("Video") + "\" cannot be written (File too large)"),
              std::string::npos)
        << boxes[0];
    EXPECT_NE(
        boxes[1].find("\"" + data.file("Stats.backup.1") + "\" cannot be written (File too large)"),
        std::string::npos)
        << boxes[1];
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
    EXPECT_EQ(boxes[0], "Your progress cannot be saved: \"" + data.file("Stats") + "\" and \"" +
                            data.file("Stats.backup.1") +
                            "\" cannot be written (Permission denied).\nWhat changed since the "
                            "last save is lost.");
    expectNothingSavedIsTouched();
}

// Each box says what the save kept: a backup that cannot be written loses nothing, a main
// file that cannot be written leaves the progress in a backup only, and nothing written
// loses what changes. A save that loses no more than a box already told shows none.
TEST_F(SaveFailureTest, ABoxComesAgainOnlyWhenASaveLosesMore) {
    const std::string main = data.file("Stats");
    const std::string backup = data.file("Stats.backup.1");
    const auto blockWithAFolder = [](const std::string& path) {
        fs::remove(path);
        fs::create_directory(path);
    };
    const auto unblock = [](const std::string& path) { fs::remove(path); };
    const std::string both = "\"" + main + "\" and \"" + backup + "\"";
    const struct {
        const char* what;
        std::vector<std::string> blocked;
        std::string box; // empty: none
    } steps[] = {
        {"the backup",
         {backup},
         "Your progress is saved in \"" + main + "\", but \"" + backup +
             "\" cannot be written (Is a directory)."},
        {"the backup again", {backup}, ""},
        {"the main file",
         {main},
         "Your progress is saved in \"" + backup + "\", but \"" + main +
             "\" cannot be written (Is a directory)."},
        {"the backup after the main file", {backup}, ""},
        {"both",
         {main, backup},
         "Your progress cannot be saved: " + both +
             " cannot be written (Is a directory).\nThe game goes on, but what changes from now "
             "on is lost when it ends."},
        {"both again", {main, backup}, ""},
        {"the main file after both", {main}, ""},
    };
    for (const auto& [what, blocked, box] : steps) {
        SCOPED_TRACE(what);
        boxes.clear();
        for (const std::string& path : blocked) {
            blockWithAFolder(path);
        }
        ++stats.turns;
        stats.save(false);
        for (const std::string& path : blocked) {
            unblock(path);
        }
        EXPECT_EQ(boxes, box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
        for (const std::string& path : {main, backup}) {
            if (std::find(blocked.begin(), blocked.end(), path) == blocked.end()) {
                EXPECT_TRUE(fs::is_regular_file(path)) << path;
            }
        }
    }
    EXPECT_EQ(log.count("| Warning | Stats | \"" + backup + "\" was not saved (Is a directory).\n"),
              5)
        << log.str();
}

// Where every name to keep a file aside is taken, that file is never replaced, and the
// player is told so as by any save that fails; the backup is written as ever.
TEST_F(SaveFailureTest, AFileThatCannotBeKeptAsideIsNeverReplaced) {
    const std::string path = data.file("Stats");
    ++stats.turns;
    stats.save(false);
    data.write("Stats", "not a progress file");
    for (int copy = 1; copy <= 100; ++copy) {
        data.write("Stats.unusable" + (copy > 1 ? "." + std::to_string(copy) : std::string()),
                   "kept before");
    }
    Stats next;
    next.load();
    EXPECT_EQ(next.turns, 1u) << "from the backup";
    ++next.turns;
    next.save(false);
    next.save(false);
    EXPECT_EQ(data.read("Stats"), "not a progress file");
    EXPECT_EQ(data.read("Stats.unusable.100"), "kept before");
    EXPECT_FALSE(fs::exists(data.file("Stats.unusable.101")));
    const std::string reason = "the file there is kept, and every name to keep it under, \"" +
                               path + ".unusable\" to \"" + path + ".unusable.100\", is taken";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Your progress is saved in \"" + data.file("Stats.backup.1") +
                            "\", but \"" + path + "\" cannot be written (" + reason + ").");
    EXPECT_EQ(log.count("| Warning | Stats | \"" + path + "\" was not saved (" + reason + ").\n"),
              2)
        << log.str();

    Stats last;
    last.load();
    EXPECT_EQ(last.turns, 2u) << "from the backup";
}

// A folder standing where a file goes is named at load and in the notice, and is left as
// it is; the other files are still saved, and progress comes from the first backup.
TEST_F(SaveFailureTest, AFolderInPlaceOfAFileIsNamedAndLeftAlone) {
    const struct {
        const char* name;
        const char* loaded; // the load's line after "| <level> | <category> | \"<path>\""
        const char* box;    // <other> is the file beside it that is saved
    } cases[] = {
        {"Config",
         "| Warning | Config | \"<path>\" is a folder, not a settings file: it is left as it "
         "is, and these settings cannot be saved there.",
         "Some of your settings cannot be saved: \"<path>\" cannot be written (Is a "
         "directory).\nThe game goes on, but what changes in them from now on is lost when it "
         "ends. Those in \"<other>\" are saved."},
        {"Video", "| Warning | Config | \"<path>\" is a folder, not a settings file",
         "Some of your settings cannot be saved: \"<path>\" cannot be written (Is a "
         "directory).\nThe game goes on, but what changes in them from now on is lost when it "
         "ends. Those in \"<other>\" are saved."},
        {"Stats",
         "| Error   | Stats | Unable to load the stats from \"<path>\": it is a folder, which "
         "is left as it is (no progress can be saved there).",
         "Your progress is saved in \"<other>\", but \"<path>\" cannot be written (Is a "
         "directory)."},
    };
    const auto withPaths = [](std::string text, const std::string& path, const std::string& other) {
        for (const auto& [name, value] : {std::pair{"<path>", path}, std::pair{"<other>", other}}) {
            if (const std::size_t at = text.find(name); at != std::string::npos) {
                text.replace(at, std::string(name).size(), value);
            }
        }
        return text;
    };
    stats.turns = 7;
    stats.save(false);
    for (const auto& [name, loaded, box] : cases) {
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
        const std::string other = data.file(std::string(name) == "Config"  ? "Video"
                                            : std::string(name) == "Video" ? "Config"
                                                                           : "Stats.backup.1");
        EXPECT_EQ(caseLog.count(withPaths(loaded, path, other)), 1) << caseLog.str();
        EXPECT_EQ(progress.turns, 7u);

        settings.music = 0.5f;
        settings.video.x = 1600;
        settings.save(true);
        progress.save(false);
        ASSERT_EQ(boxes.size(), 1u) << caseLog.str();
        EXPECT_EQ(boxes[0], withPaths(box, path, other));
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
