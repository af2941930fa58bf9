#include "game/shell/Config.h"

#include "game/shell/SaveFailure.h"
#include "platform/linux/MessageBox.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/FileFaults.h"
#include "tests/support/NonFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string startConfig = "{\n"
                                "    \"difficulty\" : 1,\n"
                                "    \"language\" : \"english\",\n"
                                "    \"music\" : 0.75,\n"
                                "    \"mute\" : false,\n"
                                "    \"sound\" : 0.75,\n"
                                "    \"vibration\" : 2\n"
                                "}";

const std::string startVideo = "{\n"
                               "    \"display\" : 0,\n"
                               "    \"fullscreen\" : true,\n"
                               "    \"minimize\" : true,\n"
                               "    \"noise\" : true,\n"
                               "    \"vsync\" : true,\n"
                               "    \"x\" : 1280,\n"
                               "    \"y\" : 720,\n"
                               "    \"camera\" : true,\n"
                               "    \"framerate\" : 60,\n"
                               "    \"gamma\" : 0,\n"
                               "    \"lowResolution\" : false\n"
                               "}";

class ConfigTest : public testing::Test {
protected:
    shelltest::DataFolder data;
    shelltest::LogCapture log;
    Config config;

    // "Config" holding the members (a JSON text without braces) and a language.
    void writeConfig(const std::string& members) const {
        data.write("Config", "{ \"language\" : \"english\", " + members + " }");
    }
};

TEST_F(ConfigTest, NoFilesGiveEnglishAndBothFilesWithTheStartValues) {
    config.load();
    EXPECT_TRUE(config.loaded);
    EXPECT_EQ(config.language, 0);
    EXPECT_EQ(data.read("Config"), startConfig);
    EXPECT_EQ(data.read("Video"), startVideo);
    EXPECT_EQ(log.str(), "");
}

TEST_F(ConfigTest, SaveBeforeTheFirstLoadWritesNothing) {
    config.save(true);
    EXPECT_FALSE(std::filesystem::exists(data.file("Config")));
    EXPECT_FALSE(std::filesystem::exists(data.file("Video")));
}

TEST_F(ConfigTest, FilesAreWrittenByteExact) {
    config.load();
    config.music = 0.05f;
    config.sound = 1.0f;
    config.difficulty = 2;
    config.vibration = 4;
    config.mute = true;
    config.language = 1;
    config.video.display = 1;
    config.video.fullscreen = false;
    config.video.minimize = false;
    config.video.noise = false;
    config.video.vsync = false;
    config.video.x = 1920;
    config.video.y = 1080;
    config.video.camera = false;
    config.video.framerate = 144;
    config.video.gamma = -7;
    config.video.lowResolution = true;
    config.save(true);

    EXPECT_EQ(data.read("Config"), "{\n"
                                   "    \"difficulty\" : 2,\n"
                                   "    \"language\" : \"czech\",\n"
                                   "    \"music\" : 0.05,\n"
                                   "    \"mute\" : true,\n"
                                   "    \"sound\" : 1,\n"
                                   "    \"vibration\" : 4\n"
                                   "}");
    EXPECT_EQ(data.read("Video"), "{\n"
                                  "    \"display\" : 1,\n"
                                  "    \"fullscreen\" : false,\n"
                                  "    \"minimize\" : false,\n"
                                  "    \"noise\" : false,\n"
                                  "    \"vsync\" : false,\n"
                                  "    \"x\" : 1920,\n"
                                  "    \"y\" : 1080,\n"
                                  "    \"camera\" : false,\n"
                                  "    \"framerate\" : 144,\n"
                                  "    \"gamma\" : -7,\n"
                                  "    \"lowResolution\" : true\n"
                                  "}");

    // What was written reads back to the same record and the same bytes.
    Config again;
    again.load();
    again.save(true);
    EXPECT_EQ(again.configText(), config.configText());
    EXPECT_EQ(again.videoText(), config.videoText());
}

TEST_F(ConfigTest, VolumesUseSixSignificantDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.75f, "0.75"}, {1.0f, "1"}, {0.0f, "0"}, {0.05f, "0.05"}, {0.1234567f, "0.123457"}};
    for (const auto& [value, text] : cases) {
        config.music = value;
        EXPECT_NE(config.configText().find(std::string("\"music\" : ") + text + ",\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(ConfigTest, LanguageNames) {
    const struct {
        const char* language; // the JSON value
        int code;
        const char* savedAs;
    } cases[] = {
        {"\"cs-cz\"", 1, "czech"},     {"\"cs_CZ\"", 1, "czech"},     {"\"czech\"", 1, "czech"},
        {"\"Czech\"", 0, "english"},   {"\"german\"", 0, "english"},  {"\"fr_FR\"", 0, "english"},
        {"\"spanish\"", 0, "english"}, {"\"steam\"", 5, "system"},    {"\"system\"", 5, "system"},
        {"\"english\"", 0, "english"}, {"\"klingon\"", 0, "english"},
    };
    for (const auto& [language, code, savedAs] : cases) {
        data.write("Config", std::string("{ \"language\" : ") + language + " }");
        config.load();
        EXPECT_EQ(config.language, code) << language;
        config.save(true);
        EXPECT_NE(data.read("Config").find(std::string("\"language\" : \"") + savedAs + "\""),
                  std::string::npos)
            << language;
    }
}

// A language that is missing, empty, not a string or one the game has no texts for
// rewrites both files at once; one the game has leaves them as they are.
TEST_F(ConfigTest, OnlyAConfigWithoutALanguageOfTheGameIsRewritten) {
    const struct {
        const char* text;
        bool rewritten;
    } cases[] = {
        {"{ \"music\" : 0.5 }", true},
        {"{ \"language\" : \"\" }", true},
        {"{ \"language\" : 5 }", true},
        {"[ \"czech\" ]", true},
        {"{ \"language\" : \"german\" }", true},
        {"{ \"language\" : \"english\" }", false},
    };
    for (const auto& [text, rewritten] : cases) {
        data.write("Config", text);
        data.write("Video", "{ \"x\" : 1600 }");
        config.load();
        EXPECT_EQ(config.language, 0) << text;
        EXPECT_EQ(data.read("Config") != text, rewritten) << text;
        EXPECT_EQ(data.read("Video") != "{ \"x\" : 1600 }", rewritten) << text;
    }
}

TEST_F(ConfigTest, ConfigThatDoesNotParseIsLoggedAndRewrittenFromTheCurrentValues) {
    config.music = 0.25f;
    data.write("Config", "{ \"language\" : \"czech\", \"music\" : 1.0, }");
    config.load();

    // A member name was expected after the comma (RapidJSON's code 4).
    EXPECT_EQ(log.count("| Error   | Config | Unable to parse the configuration from \"Config\" "
                        "(4).\n"),
              1)
        << log.str();
    EXPECT_EQ(config.language, 0);
    EXPECT_FLOAT_EQ(config.music, 0.25f);
    EXPECT_NE(data.read("Config").find("\"music\" : 0.25,"), std::string::npos);
    EXPECT_NE(data.read("Config").find("\"language\" : \"english\""), std::string::npos);
}

// A pipe in place of "Config" or "Video" is named as no file, neither read nor waited on,
// and left as it is: its saves fail with the reason (one box for the run), and the other
// file is read and written as ever.
TEST_F(ConfigTest, APipeInPlaceOfASettingsFileIsNamedAndLeftAlone) {
    std::vector<std::string> boxes;
    const platform::linux::BoxPresenter previous = platform::linux::setBoxPresenter(
        [&boxes](platform::linux::BoxIcon, const std::string&, const std::string& message) {
            boxes.push_back(message);
        });
    const struct {
        const char* file;
        const char* other;
        int failedSaves; // a pipe in place of "Config" leaves no language: load saves too
    } cases[] = {{"Config", "Video", 2}, {"Video", "Config", 1}};
    for (const auto& [file, other, failedSaves] : cases) {
        SCOPED_TRACE(file);
        detail::resetSaveFailureReport();
        boxes.clear();
        writeConfig("\"music\" : 0.35");
        data.write("Video", "{ \"x\" : 1600 }");
        const std::string path = data.file(file);
        std::filesystem::remove(path);
        const shelltest::LogCapture caseLog;
        Config fresh;
        {
            const vn::test::NamedPipe pipe(path);
            fresh.load();
            fresh.music = 0.5f;
            fresh.save(true);
            EXPECT_FALSE(pipe.waitedOn());
        }

        EXPECT_TRUE(std::filesystem::is_fifo(path));
        EXPECT_EQ(caseLog.count("| Warning | Config | \"" + path +
                                "\" is not a file: it is left as it is, and these settings "
                                "cannot be saved there.\n"),
                  1)
            << caseLog.str();
        EXPECT_EQ(caseLog.count("| Warning | Config | \"" + path +
                                "\" was not saved (it is a pipe, not a file).\n"),
                  failedSaves)
            << caseLog.str();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Some of your settings cannot be saved: \"" + path +
                                "\" cannot be written (it is a pipe, not a file).\nThe game goes "
                                "on, but what changes in them from now on is lost when it ends. "
                                "Those in \"" +
                                data.file(other) + "\" are saved.");
        EXPECT_EQ(data.read(other),
                  std::string(other) == "Config" ? fresh.configText() : fresh.videoText());
        EXPECT_EQ(fresh.video.x, std::string(file) == "Video" ? 1280 : 1600);
        std::filesystem::remove(path);
    }
    platform::linux::setBoxPresenter(previous);
}

// "Config" or "Video" a link into a folder that is not there (a synced folder on a drive
// that is not mounted): named with where it leads and kept as a link, with nothing written
// in its place; its saves fail, told in one box for the run, and the other file is read and
// written as ever. Once the folder is back, the saves write through the link, creating the
// file it leads to, and the next load reads it there.
TEST_F(ConfigTest, ALinkThatLeadsNowhereStaysALink) {
    std::vector<std::string> boxes;
    const platform::linux::BoxPresenter previous = platform::linux::setBoxPresenter(
        [&boxes](platform::linux::BoxIcon, const std::string&, const std::string& message) {
            boxes.push_back(message);
        });
    const vn::test::TemporaryFolder drive;
    std::filesystem::create_directories(drive.file("unmounted"));
    const struct {
        const char* file;
        const char* other;
        int failedSaves; // a "Config" that gives no language: load saves too
    } cases[] = {{"Config", "Video", 4}, {"Video", "Config", 2}};
    for (const auto& [file, other, failedSaves] : cases) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(drive.file("unmounted/synced"));
        detail::resetSaveFailureReport();
        boxes.clear();
        writeConfig("\"music\" : 0.35");
        data.write("Video", "{ \"x\" : 1600 }");
        const std::string path = data.file(file);
        const std::string target = drive.file(std::string("unmounted/synced/") + file);
        std::filesystem::remove(path);
        std::filesystem::create_symlink(target, path);
        const std::string reason = "it is a link to \"" + target +
                                   "\", which cannot be reached (No such file or directory)";
        const shelltest::LogCapture caseLog;
        Config fresh;
        fresh.load();
        fresh.music = 0.5f;
        fresh.save(true);
        fresh.load();
        fresh.save(true);

        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(std::filesystem::read_symlink(path), target);
        EXPECT_FALSE(std::filesystem::exists(path + ".unusable"));
        EXPECT_TRUE(std::filesystem::is_empty(drive.file("unmounted")));
        EXPECT_EQ(caseLog.count("| Warning | Config | \"" + path + "\" cannot be read (" + reason +
                                "): it stays as it is, and these settings are saved through it "
                                "once it leads to its file again.\n"),
                  2)
            << caseLog.str();
        EXPECT_EQ(caseLog.count("| Warning | Config | \"" + path + "\" was not saved (" + reason +
                                ").\n"),
                  failedSaves)
            << caseLog.str();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Some of your settings cannot be saved: \"" + path +
                                "\" cannot be written (" + reason +
                                ").\nThe game goes on, but what changes in them from now on is "
                                "lost when it ends. Those in \"" +
                                data.file(other) + "\" are saved.");
        EXPECT_EQ(data.read(other),
                  std::string(other) == "Config" ? fresh.configText() : fresh.videoText());

        std::filesystem::create_directories(drive.file("unmounted/synced"));
        fresh.save(true);
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(drive.read(std::string("unmounted/synced/") + file),
                  std::string(file) == "Config" ? fresh.configText() : fresh.videoText());
        Config next;
        next.load();
        EXPECT_FLOAT_EQ(next.music, 0.5f);
        EXPECT_EQ(next.video.x, fresh.video.x);
        EXPECT_EQ(boxes.size(), 1u) << boxes.back();
        std::filesystem::remove(path);
    }
    platform::linux::setBoxPresenter(previous);
}

// A settings file that is there but cannot be opened (a loop of links, a file the account
// may not read) is named with the system's reason, never taken for a missing one: the
// save of the load moves it aside, itself and as it was, before it writes the values in
// use; the other file is read and kept as ever.
TEST_F(ConfigTest, ASettingsFileThatCannotBeOpenedIsMovedAside) {
    for (const char* file : {"Config", "Video"}) {
        for (const vn::test::OpenFailure& failure : vn::test::openFailures) {
            const auto& [name, reason, loop] = failure;
            SCOPED_TRACE(std::string(file) + ", " + name);
            for (const auto& entry : std::filesystem::directory_iterator(
                     std::filesystem::path(data.file(file)).parent_path())) {
                std::filesystem::remove(entry.path());
            }
            writeConfig("\"music\" : 0.35");
            data.write("Video", "{ \"x\" : 1600 }");
            const std::string path = data.file(file);
            const std::string held = data.read(file);
            const shelltest::LogCapture caseLog;
            Config fresh;
            {
                const vn::test::UnopenableFile unopenable(path, failure);
                fresh.load();
                fresh.save(true);
            }
            EXPECT_EQ(caseLog.count("| Warning | Config | \"" + path + "\" cannot be read (" +
                                    reason +
                                    "): the file is kept, and moved aside before the settings "
                                    "are written again.\n"),
                      1)
                << caseLog.str();
            const std::string kept = path + ".unusable";
            EXPECT_EQ(caseLog.count("| Warning | Config | \"" + path + "\" is moved to \"" + kept +
                                    "\" before it is replaced.\n"),
                      1)
                << caseLog.str();
            EXPECT_EQ(caseLog.count("was not saved"), 0) << caseLog.str();
            if (loop) {
                EXPECT_TRUE(std::filesystem::is_symlink(kept));
                EXPECT_EQ(std::filesystem::read_symlink(kept), file);
            } else {
                std::filesystem::permissions(kept, std::filesystem::perms::owner_read);
                EXPECT_EQ(data.read(std::string(file) + ".unusable"), held);
            }
            EXPECT_FALSE(std::filesystem::exists(kept + ".2"));
            EXPECT_EQ(data.read("Config"), fresh.configText());
            EXPECT_EQ(data.read("Video"), fresh.videoText());
            EXPECT_FLOAT_EQ(fresh.music, std::string(file) == "Config" ? 0.75f : 0.35f);
            EXPECT_EQ(fresh.video.x, std::string(file) == "Video" ? 1280 : 1600);
        }
    }
}

// Files no save ever writes, each of which used to end the game at every start: deep
// nesting overflowed the stack, and a sparse file's size was allocated whole. Each now
// counts as damaged: both files are written afresh from the values in use.
TEST_F(ConfigTest, HostileFilesLoadAsDamaged) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    const std::vector<Case> cases = {
        {"200,000 open brackets",
         [](const std::string& path) { std::ofstream(path) << std::string(200000, '['); }},
        {"200,000 nested arrays",
         [](const std::string& path) {
             std::ofstream(path) << std::string(200000, '[') << std::string(200000, ']');
         }},
        {"a sparse file of 100 GiB",
         [](const std::string& path) {
             std::ofstream{path};
             std::filesystem::resize_file(path, std::uintmax_t{100} << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(data.file("Config"));
        c.make(data.file("Video"));
        Config fresh;
        fresh.video.x = 1600;
        fresh.load();
        EXPECT_EQ(fresh.language, 0);
        EXPECT_EQ(fresh.video.x, 1600);
        EXPECT_EQ(data.read("Config"), startConfig);
        EXPECT_LE(std::filesystem::file_size(data.file("Video")), 1000u);
    }
    EXPECT_EQ(log.count("is not read: it holds 107374182400 bytes"), 2) << log.str();
}

// A damaged settings file is named in the log with what was not taken or what replaced
// it, and both files are written again from the values in use (what the record held for
// what was not taken, the nearest value in range for what was out of range).
TEST_F(ConfigTest, DamagedFilesAreLoggedAndWrittenAgain) {
    const struct {
        const char* file;
        const char* text;
        const char* logged;      // after "| Warning | Config | "; <path> stands for the file's
        float configMusic = 0.75f; // the music volume after a damaged "Config"
    } cases[] = {
        {"Config", "{ \"language\" : \"czech\", \"music\" : \"0.35\" }",
         "Not taken from \"<path>\", being of the wrong kind: \"music\" (a string). It is "
         "written again with the values in use."},
        {"Config",
         "{ \"language\" : 1, \"music\" : \"0.35\", \"mute\" : 0, \"vibration\" : 2.0,"
         "  \"difficulty\" : [ 2 ], \"sound\" : null }",
         "Not taken from \"<path>\", being of the wrong kind: \"mute\" (an integer), \"music\" (a "
         "string), \"sound\" (null), \"vibration\" (a floating number), \"difficulty\" (an "
         "array), \"language\" (an integer)."},
        {"Config", "[ \"czech\", 0.35 ]",
         "\"<path>\" holds no settings: it is not a JSON object. It is written again with the "
         "values in use."},
        {"Config", "", "\"<path>\" holds no settings: it is empty."},
        {"Video", "{ \"x\" : 1920, ",
         "Unable to parse the video settings from \"<path>\" (4). It is written again with the "
         "values in use."},
        {"Video", "\x01\xff garbage", "Unable to parse the video settings from \"<path>\" (3)."},
        {"Video", "{ \"x\" : \"1920\", \"vsync\" : 0, \"framerate\" : 60.0, \"y\" : 99999999999 }",
         "Not taken from \"<path>\", being of the wrong kind: \"x\" (a string), \"y\" (an integer "
         "beyond 32 bits), \"vsync\" (an integer), \"framerate\" (a floating number)."},
        {"Video", "true", "\"<path>\" holds no settings: it is not a JSON object."},
        {"Video", "", "\"<path>\" holds no settings: it is empty."},
        {"Config",
         "{ \"language\" : \"czech\", \"music\" : -1, \"sound\" : -0.5, \"vibration\" : -3,"
         "  \"difficulty\" : 9 }",
         "Replaced in \"<path>\", being out of range: \"vibration\" : -3 by 0, \"difficulty\" : "
         "9 by 2, \"music\" : -1 by 0, \"sound\" : -0.5 by 0. It is written again with the "
         "values in use.",
         0.0f},
        {"Config", "{ \"language\" : \"czech\", \"sound\" : 1e300, \"vibration\" : 7 }",
         "Replaced in \"<path>\", being out of range: \"vibration\" : 7 by 4, \"sound\" : 1e+300 "
         "by 1."},
        {"Video", "{ \"x\" : 0, \"y\" : 0 }",
         "Replaced in \"<path>\", being out of range: \"x\" : 0 by 1280 (window sizes go from 320 "
         "to 16384), \"y\" : 0 by 720 (window sizes go from 320 to 16384). It is written again "
         "with the values in use."},
        {"Video", "{ \"x\" : 99999, \"y\" : 99999 }",
         "Replaced in \"<path>\", being out of range: \"x\" : 99999 by 1280 (window sizes go from "
         "320 to 16384), \"y\" : 99999 by 720"},
        {"Video", "{ \"y\" : -900, \"display\" : -3, \"framerate\" : 75, \"gamma\" : 12 }",
         "Replaced in \"<path>\", being out of range: \"y\" : -900 by 900, \"display\" : -3 by 0, "
         "\"framerate\" : 75 by 0, \"gamma\" : 12 by 10."},
        {"Config", "{ \"language\" : \"klingon\", \"music\" : 0.35 }",
         "Replaced in \"<path>\", being no language the game has texts for: \"language\" : "
         "\"klingon\" by \"english\". It is written again with the values in use.",
         0.35f},
        {"Config", "{ \"language\" : \"Czech\" }",
         "Replaced in \"<path>\", being no language the game has texts for: \"language\" : "
         "\"Czech\" by \"english\"."},
        // The French, German and Spanish names: the game has no texts for them.
        {"Config", "{ \"language\" : \"fr_FR\" }",
         "Replaced in \"<path>\", being no language the game has texts for: \"language\" : "
         "\"fr_FR\" by \"english\"."},
        // Escaped in the log, which keeps one line per message.
        {"Config", "{ \"language\" : \"a\\nb\\\"\" }",
         "Replaced in \"<path>\", being no language the game has texts for: \"language\" : "
         "\"a\\nb\\\"\" by \"english\"."},
    };
    for (const auto& [file, text, logged, configMusic] : cases) {
        SCOPED_TRACE(std::string(file) + ": " + text);
        writeConfig("\"music\" : 0.35");
        data.write("Video", "{ \"x\" : 1600 }");
        data.write(file, text);
        const shelltest::LogCapture caseLog;
        Config fresh;
        fresh.load();

        std::string line = logged;
        line.replace(line.find("<path>"), 6, data.file(file));
        EXPECT_EQ(caseLog.count("| Warning | Config | " + line), 1) << caseLog.str();
        EXPECT_EQ(caseLog.count("| Warning |"), 1) << caseLog.str();
        EXPECT_EQ(caseLog.count("| Error   |"), 0) << caseLog.str();
        EXPECT_EQ(data.read("Config"), fresh.configText());
        EXPECT_EQ(data.read("Video"), fresh.videoText());
        // What the other file and the undamaged members held is kept.
        EXPECT_FLOAT_EQ(fresh.music, std::string(file) == "Config" ? configMusic : 0.35f);
        EXPECT_EQ(fresh.video.x, std::string(file) == "Video" ? 1280 : 1600);
    }
}

TEST_F(ConfigTest, ConfigValuesAreClampedOrSkipped) {
    const struct {
        const char* members;
        int vibration;
        int difficulty;
        float music;
        float sound;
        bool mute;
    } cases[] = {
        {"\"vibration\" : 4", 4, 1, 0.75f, 0.75f, false},
        {"\"vibration\" : 7", 4, 1, 0.75f, 0.75f, false},
        {"\"vibration\" : -1", 0, 1, 0.75f, 0.75f, false},
        {"\"vibration\" : 2.0", 3, 1, 0.75f, 0.75f, false}, // a floating number: not taken
        {"\"vibration\" : 4294967296", 3, 1, 0.75f, 0.75f, false},
        {"\"difficulty\" : 5", 3, 2, 0.75f, 0.75f, false},
        {"\"difficulty\" : -3", 3, 0, 0.75f, 0.75f, false},
        {"\"difficulty\" : \"2\"", 3, 1, 0.75f, 0.75f, false},
        {"\"music\" : 1.5, \"sound\" : -0.5", 3, 1, 1.0f, 0.0f, false},
        {"\"music\" : 1, \"sound\" : 0", 3, 1, 1.0f, 0.0f, false}, // integers are numbers
        {"\"music\" : 1e300, \"sound\" : -1e300", 3, 1, 1.0f, 0.0f, false},
        {"\"music\" : \"loud\", \"sound\" : null", 3, 1, 0.75f, 0.75f, false},
        {"\"mute\" : true", 3, 1, 0.75f, 0.75f, true},
        {"\"mute\" : 1", 3, 1, 0.75f, 0.75f, false},
    };
    for (const auto& c : cases) {
        Config fresh;
        fresh.vibration = 3;
        writeConfig(c.members);
        fresh.load();
        EXPECT_EQ(fresh.vibration, c.vibration) << c.members;
        EXPECT_EQ(fresh.difficulty, c.difficulty) << c.members;
        EXPECT_FLOAT_EQ(fresh.music, c.music) << c.members;
        EXPECT_FLOAT_EQ(fresh.sound, c.sound) << c.members;
        EXPECT_EQ(fresh.mute, c.mute) << c.members;
    }
}

TEST_F(ConfigTest, VideoValuesAreClamped) {
    const struct {
        const char* video;
        int display;
        int framerate;
        int gamma;
    } cases[] = {
        {"{ \"framerate\" : 75 }", 0, 0, 0},    {"{ \"framerate\" : 30 }", 0, 30, 0},
        {"{ \"framerate\" : 144 }", 0, 144, 0}, {"{ \"framerate\" : 0 }", 0, 0, 0},
        {"{ \"gamma\" : 12 }", 0, 60, 10},      {"{ \"gamma\" : -11 }", 0, 60, -10},
        {"{ \"gamma\" : -10 }", 0, 60, -10},    {"{ \"display\" : -3 }", 0, 60, 0},
        {"{ \"display\" : 2 }", 2, 60, 0},
    };
    writeConfig("\"mute\" : false");
    for (const auto& [video, display, framerate, gamma] : cases) {
        Config fresh;
        data.write("Video", video);
        fresh.load();
        EXPECT_EQ(fresh.video.display, display) << video;
        EXPECT_EQ(fresh.video.framerate, framerate) << video;
        EXPECT_EQ(fresh.video.gamma, gamma) << video;
    }
}

TEST_F(ConfigTest, VideoBooleansAreTakenOnlyAsBooleans) {
    writeConfig("\"mute\" : false");
    data.write("Video", "{ \"fullscreen\" : false, \"minimize\" : false, \"noise\" : false, "
                        "\"vsync\" : false, \"camera\" : false, \"lowResolution\" : 1 }");
    config.load();
    EXPECT_FALSE(config.video.fullscreen);
    EXPECT_FALSE(config.video.minimize);
    EXPECT_FALSE(config.video.noise);
    EXPECT_FALSE(config.video.vsync);
    EXPECT_FALSE(config.video.camera);
    EXPECT_FALSE(config.video.lowResolution);
}

// A window size counts by its absolute value, and only from 320 to 16384: 0 would open
// no window, a huge size would build huge render targets, and the most negative int
// has no absolute value.
TEST_F(ConfigTest, WindowSizesOutsideTheUsableRangeAreIgnored) {
    const struct {
        long long value;
        int taken;
    } cases[] = {
        {-1600, 1600},   {1600, 1600},    {320, 320},      {-320, 320},          {16384, 16384},
        {0, 1000},       {319, 1000},     {-319, 1000},    {16385, 1000},        {100000, 1000},
        {INT_MIN, 1000}, {INT_MAX, 1000}, {-16384, 16384}, {4294967296LL, 1000},
    };
    writeConfig("\"mute\" : false");
    for (const auto& [value, taken] : cases) {
        for (const char* name : {"x", "y"}) {
            Config fresh;
            fresh.video.x = fresh.video.y = 1000;
            data.write("Video",
                       "{ \"" + std::string(name) + "\" : " + std::to_string(value) + " }");
            fresh.load();
            EXPECT_EQ(name[0] == 'x' ? fresh.video.x : fresh.video.y, taken) << name << " " << value;
            EXPECT_EQ(name[0] == 'x' ? fresh.video.y : fresh.video.x, 1000) << name << " " << value;
        }
    }
    EXPECT_EQ(log.count("| Warning | Config | Replaced in \"" + data.file("Video") +
                        "\", being out of range: \"x\" : 0 by 1000 (window sizes go from 320 to "
                        "16384). It is written again with the values in use."),
              1)
        << log.str();
}

TEST_F(ConfigTest, MissingValuesKeepWhatTheRecordHolds) {
    config.music = 0.3f;
    config.difficulty = 0;
    config.video.x = 1920;
    config.video.gamma = 5;
    writeConfig("\"sound\" : 0.5");
    data.write("Video", "{ \"y\" : 1200 }");
    config.load();
    EXPECT_FLOAT_EQ(config.music, 0.3f);
    EXPECT_FLOAT_EQ(config.sound, 0.5f);
    EXPECT_EQ(config.difficulty, 0);
    EXPECT_EQ(config.video.x, 1920);
    EXPECT_EQ(config.video.y, 1200);
    EXPECT_EQ(config.video.gamma, 5);
}

// The way out's save writes a file only where what it would hold differs from what was last
// read from it or written to it: a file that holds the settings in use already, byte for
// byte, is left alone. What each case does between the load and that save, and which files
// it then writes (a write replaces the file: a new inode).
TEST_F(ConfigTest, SaveChangesWritesOnlyTheFilesThatWouldChange) {
    const std::string compactConfig = "{ \"language\" : \"english\" }";
    const struct {
        const char* name;
        std::string config; // the files before the load; "" for none
        std::string video;
        std::function<void(Config&)> meanwhile;
        bool configWritten;
        bool videoWritten;
    } cases[] = {
        {"nothing changed", startConfig, startVideo, [](Config&) {}, false, false},
        {"the music", startConfig, startVideo, [](Config& c) { c.music = 0.5f; }, true, false},
        {"the window size", startConfig, startVideo, [](Config& c) { c.video.x = 1600; }, false,
         true},
        {"a live option", startConfig, startVideo, [](Config& c) { c.video.gamma = 3; }, false,
         true},
        {"changed and changed back", startConfig, startVideo,
         [](Config& c) {
             c.sound = 0.2f;
             c.sound = 0.75f;
         },
         false, false},
        {"changed and saved by an option page", startConfig, startVideo,
         [](Config& c) {
             c.vibration = 4;
             c.save(true);
         },
         false, false},
        {"read again after a change was saved", startConfig, startVideo,
         [](Config& c) {
             c.difficulty = 2;
             c.save(true);
             c.load();
         },
         false, false},
        // What would be written differs from what was read, though the values are the same.
        {"a file of another layout", compactConfig, startVideo, [](Config&) {}, true, false},
        {"a file that was not there", startConfig, "", [](Config&) {}, false, true},
    };
    const auto inode = [this](const char* name) -> ino_t {
        struct stat status {};
        return ::stat(data.file(name).c_str(), &status) == 0 ? status.st_ino : 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(data.file("Video"));
        data.write("Config", c.config);
        if (!c.video.empty()) {
            data.write("Video", c.video);
        }
        Config fresh;
        fresh.load();
        c.meanwhile(fresh);
        const ino_t config = inode("Config");
        const ino_t video = inode("Video");
        const shelltest::LogCapture caseLog;
        fresh.saveChanges();
        EXPECT_EQ(inode("Config") != config, c.configWritten);
        EXPECT_EQ(inode("Video") != video, c.videoWritten);
        // Whatever was written or not, the files hold the settings in use.
        EXPECT_EQ(data.read("Config"), fresh.configText());
        EXPECT_EQ(data.read("Video"), fresh.videoText());
        EXPECT_EQ(caseLog.str(), "");
    }
}

// "Config" a link to a file the player's account may not replace (its folder is
// read-only): closing the game without a change says nothing; a change that cannot be
// saved is still told, with "Video" saved.
TEST_F(ConfigTest, SaveChangesTellsNothingAboutAFileThatCannotBeWrittenAndDidNotChange) {
    std::vector<std::string> boxes;
    const platform::linux::BoxPresenter previous = platform::linux::setBoxPresenter(
        [&boxes](platform::linux::BoxIcon, const std::string&, const std::string& message) {
            boxes.push_back(message);
        });
    detail::resetSaveFailureReport();
    const vn::test::TemporaryFolder elsewhere;
    elsewhere.write("Config", startConfig);
    std::filesystem::create_symlink(elsewhere.file("Config"), data.file("Config"));
    data.write("Video", startVideo);
    config.load();
    {
        const vn::test::ReadOnlyFolder readOnly(elsewhere.path());
        noteGameEnding();
        config.saveChanges();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(log.count("was not saved"), 0) << log.str();

        config.music = 0.5f;
        config.video.gamma = 2;
        config.saveChanges();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].find("Some of your settings cannot be saved: \"" + data.file("Config") +
                            "\" cannot be written ("),
              0u)
        << boxes[0];
    EXPECT_NE(boxes[0].find("What changed in them since the last save is lost. Those in \"" +
                            data.file("Video") + "\" are saved."),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(elsewhere.read("Config"), startConfig);
    EXPECT_TRUE(std::filesystem::is_symlink(data.file("Config")));
    EXPECT_EQ(data.read("Video"), config.videoText());
    detail::resetSaveFailureReport();
    platform::linux::setBoxPresenter(previous);
}

} // namespace
