#include "game/shell/Stats.h"

#include "tests/game/shell/StatsTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using statstest::expectSameProgress;
using statstest::fileNames;
using statstest::fill;
using statstest::list;
using statstest::scrambled;
using StatsTest = statstest::StatsFixture;

TEST_F(StatsTest, FirstRunStartsFromTheStartValuesAndSavesTwoFiles) {
    stats.load();
    EXPECT_TRUE(stats.loaded);
    for (const char* name : fileNames) {
        EXPECT_EQ(
            log.count(errorLine("Unable to load the stats from \"" + data.file(name) + "\".")), 1)
            << name << "\n"
            << log.str();
    }
    expectSameProgress(stats, Stats());

    stats.save(false);
    EXPECT_EQ(stats.index, 1u);
    EXPECT_EQ(storedIndex("Stats"), 1);
    EXPECT_EQ(storedIndex("Stats.backup.1"), 1);
    EXPECT_EQ(storedIndex("Stats.backup.2"), -1);
    EXPECT_EQ(storedIndex("Stats.backup.3"), -1);
}

TEST_F(StatsTest, StartValues) {
    EXPECT_EQ(stats.last, -1);
    EXPECT_EQ(stats.skips, 1);
    EXPECT_EQ(stats.index, 0u);
    EXPECT_FALSE(stats.loaded);
    for (int i = 0; i < Stats::levelCount; ++i) {
        ASSERT_EQ(stats.levels[i], Stats::levelLocked);
        ASSERT_EQ(stats.stickers[i], Stats::stickerLocked);
    }
    fill(stats).reset(true);
    expectSameProgress(stats, Stats());
    EXPECT_TRUE(stats.loaded);
}

TEST_F(StatsTest, FileTextIsByteExactAndScrambled) {
    stats.reset(true);
    fill(stats).save(false);

    const std::string expected = "{\n"
                                 "    \"version\" : 1,\n"
                                 "    \"index\" : 1,\n"
                                 "    \"collectables\" : 677,\n"
                                 "    \"last\" : 37,\n"
                                 "    \"skips\" : 4,\n"
                                 "    \"playStarLevel\" : true,\n"
                                 "    \"blocksColored\" : 11,\n"
                                 "    \"blocksDecolored\" : 12,\n"
                                 "    \"blocksUsed\" : [ 1, 2, 3, 4, 5, 4000000000 ],\n"
                                 "    \"record\" : {\n"
                                 "         \"repetitions\" : 7,\n"
                                 "         \"repetitionsLevel\" : 42,\n"
                                 "         \"time\" : 3600,\n"
                                 "         \"timeLevel\" : 99\n"
                                 "    },\n"
                                 "    \"albumTime\" : 13,\n"
                                 "    \"particles\" : 14,\n"
                                 "    \"repetitions\" : 15,\n"
                                 "    \"time\" : 16,\n"
                                 "    \"turns\" : 17,\n"
                                 "    \"turnsUndone\" : 18,\n"
                                 "    \"levels\" : " +
                                 list(stats.levels) +
                                 ",\n"
                                 "    \"stickers\" : " +
                                 list(stats.stickers) +
                                 ",\n"
                                 "    \"chapters\" : [ 3, 1, 2, 0, 0 ],\n"
                                 "    \"tooltips\" : [ true, false, true, false ],\n"
                                 "    \"tutorials\" : [ false, true, false, true, true, false ]\n"
                                 "}";
    EXPECT_EQ(readPlain("Stats"), expected);
    EXPECT_EQ(data.read("Stats"), scrambled(expected));
    EXPECT_EQ(data.read("Stats.backup.1"), scrambled(expected));
    EXPECT_NE(data.read("Stats").find('{'), 0u);

    // Read back, the record writes the same text again.
    Stats loaded;
    loaded.load();
    EXPECT_EQ(loaded.text(), expected);
    EXPECT_EQ(log.str(), "");
}

TEST_F(StatsTest, BackupsRotateByTheStoredSaveCounter) {
    stats.load();
    for (long long save = 1; save <= 51; ++save) {
        stats.save(false);
        const long long tens = save / 10 * 10;
        const long long fifties = save / 50 * 50;
        ASSERT_EQ(storedIndex("Stats"), save);
        ASSERT_EQ(storedIndex("Stats.backup.1"), save);
        ASSERT_EQ(storedIndex("Stats.backup.2"), tens > 0 ? tens : -1) << "save " << save;
        ASSERT_EQ(storedIndex("Stats.backup.3"), fifties > 0 ? fifties : -1) << "save " << save;
    }

    // The counter goes on in the next run.
    Stats nextRun;
    nextRun.load();
    EXPECT_EQ(nextRun.index, 51u);
    for (int save = 52; save <= 60; ++save) {
        nextRun.save(false);
    }
    EXPECT_EQ(storedIndex("Stats.backup.2"), 60);
    EXPECT_EQ(storedIndex("Stats.backup.3"), 50);
}

TEST_F(StatsTest, DamagedMainFileFallsBackToTheFirstBackup) {
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    data.write("Stats", "not a progress file");

    stats.load();
    EXPECT_EQ(log.count("| Error   | Stats | Unable to parse the stats from \"" +
                        data.file("Stats") + "\" ("),
              1)
        << log.str();
    EXPECT_EQ(log.count("| Error   |"), 1) << log.str();
    expectSameProgress(stats, saved);

    // The next save writes the main file again.
    stats.save(false);
    EXPECT_EQ(storedIndex("Stats"), 2);
}

TEST_F(StatsTest, EmptyOrNonObjectMainFileFallsBackToTheFirstBackup) {
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    for (const std::string& text : {std::string(), scrambled("[ 1, 2, 3 ]"), scrambled("7")}) {
        data.write("Stats", text);
        Stats fresh;
        fresh.load();
        expectSameProgress(fresh, saved);
    }
    EXPECT_EQ(log.count("| Error   |"), 3) << log.str();
}

// A main file that used to end the game at every start (deep nesting overflowed the
// stack, a sparse file's size was allocated whole) is damaged like any other.
TEST_F(StatsTest, HostileMainFileFallsBackToTheFirstBackup) {
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    const std::vector<std::function<void()>> hostile = {
        [&] { data.write("Stats", scrambled(std::string(200000, '['))); },
        [&] {
            data.write("Stats", scrambled(std::string(200000, '[') + std::string(200000, ']')));
        },
        [&] { std::filesystem::resize_file(data.file("Stats"), std::uintmax_t{100} << 30); },
    };
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(i);
        hostile[i]();
        Stats fresh;
        fresh.load();
        expectSameProgress(fresh, saved);
    }
    // One line for each file, and the size refusal.
    EXPECT_EQ(log.count("| Error   |"), 4) << log.str();
    EXPECT_EQ(log.count("is not read: it holds 107374182400 bytes"), 1) << log.str();
}

// A main file that parses but gives no value (another version, not an object, nothing of
// the right kind) is as unusable as one that does not parse: the progress comes from
// "Stats.backup.1", and before the next save replaces the main file, it is kept beside
// it.
TEST_F(StatsTest, ReadableButUnusableMainFileFallsBackAndIsKeptAside) {
    const struct {
        const char* text;
        // The Error line: after "The stats in \"<path>\"" when it begins with a blank,
        // else before " \"<path>\".".
        const char* logged;
    } cases[] = {
        {"{}", " hold no value to take (0 of the wrong kind or out of range)."},
        {"{ \"version\" : 1 }", " hold no value to take (0 of"},
        {"{ \"version\" : 1, \"index\" : -1, \"last\" : \"3\", \"levels\" : 7,"
         "  \"record\" : [ 1 ], \"stickers\" : [ 9, -1 ], \"tooltips\" : {} }",
         " hold no value to take (7 of the wrong kind or out of range)."},
        // A flag that is no boolean is not taken either.
        {"{ \"tooltips\" : [ 1 ] }", " hold no value to take (1 of the wrong kind"},
        {"{ \"version\" : 2, \"index\" : 40, \"skips\" : 9, \"levels\" : [ 4, 4 ] }",
         "Unknown stats version (2), ignoring"},
        {"{ \"version\" : 0, \"skips\" : 9 }", "Unknown stats version (0), ignoring"},
        {"{ \"version\" : -1, \"skips\" : 9 }", "Unknown stats version (-1), ignoring"},
        {"{ \"version\" : 18446744073709551615, \"skips\" : 9 }",
         "Unknown stats version (18446744073709551615), ignoring"},
        {"[ 1, 2, 3 ]", " are not an object."},
        {"\"progress\"", " are not an object."},
    };
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    const std::string good = data.read("Stats.backup.1");
    const std::string path = data.file("Stats");
    for (const auto& [text, logged] : cases) {
        SCOPED_TRACE(text);
        for (const char* name : {"Stats.unusable", "Stats.backup.1.unusable"}) {
            std::filesystem::remove(data.file(name));
        }
        data.write("Stats.backup.1", good);
        writePlain("Stats", text);
        const std::string unusable = data.read("Stats");
        const shelltest::LogCapture caseLog;

        Stats fresh;
        fresh.load();
        expectSameProgress(fresh, saved);
        const std::string message = std::string(logged).starts_with(' ')
                                        ? "The stats in \"" + path + "\"" + logged
                                        : std::string(logged) + " \"" + path + "\".";
        EXPECT_EQ(caseLog.count("| Error   | Stats | " + message), 1) << caseLog.str();
        EXPECT_EQ(caseLog.count("| Error   |"), 1) << caseLog.str();
        EXPECT_EQ(caseLog.count("| Warning | Stats | The progress is taken from \"" +
                                data.file("Stats.backup.1") + "\".\n"),
                  1)
            << caseLog.str();

        // The save writes the progress and keeps the unusable file, byte for byte.
        fresh.save(false);
        EXPECT_EQ(data.read("Stats.unusable"), unusable);
        EXPECT_EQ(storedIndex("Stats"), 2);
        EXPECT_EQ(storedIndex("Stats.backup.1"), 2);
        EXPECT_FALSE(std::filesystem::exists(data.file("Stats.backup.1.unusable")));
        EXPECT_EQ(caseLog.count("| Warning | Stats | \"" + path + "\" is kept as \"" +
                                data.file("Stats.unusable") + "\" before it is replaced.\n"),
                  1)
            << caseLog.str();
        // Only once: the file the save wrote is the game's own.
        fresh.save(false);
        EXPECT_EQ(data.read("Stats.unusable"), unusable);
        EXPECT_FALSE(std::filesystem::exists(data.file("Stats.unusable.2")));
    }
}

// A newer game wrote every file in a format this game does not know. This game starts
// from the start values, and each of those files is kept aside before a save replaces it,
// also a backup that the load did not reach.
TEST_F(StatsTest, NewerGamesFilesSurviveAnOlderGame) {
    std::map<std::string, std::string> newer;
    for (const char* name : fileNames) {
        writePlain(name,
                   std::string("{ \"version\" : 2, \"index\" : 70, \"note\" : \"") + name + "\" }");
        newer[name] = data.read(name);
    }
    Stats older;
    older.load();
    expectSameProgress(older, Stats());
    EXPECT_EQ(log.count("Unknown stats version (2), ignoring"), 4) << log.str();
    for (int save = 1; save <= 9; ++save) {
        older.save(false);
    }
    EXPECT_EQ(data.read("Stats.unusable"), newer["Stats"]);
    EXPECT_EQ(data.read("Stats.backup.1.unusable"), newer["Stats.backup.1"]);
    EXPECT_EQ(data.read("Stats.backup.2"), newer["Stats.backup.2"]);

    // The next run finds its own "Stats"; its tenth save replaces "Stats.backup.2",
    // which it has not read before.
    Stats nextRun;
    nextRun.load();
    EXPECT_EQ(nextRun.index, 9u);
    nextRun.save(false);
    EXPECT_EQ(data.read("Stats.backup.2.unusable"), newer["Stats.backup.2"]);
    EXPECT_EQ(storedIndex("Stats.backup.2"), 10);
    EXPECT_EQ(data.read("Stats.backup.3"), newer["Stats.backup.3"]);
    EXPECT_FALSE(std::filesystem::exists(data.file("Stats.unusable.2")));
}

// An earlier kept copy, or anything else under the name, is never overwritten.
TEST_F(StatsTest, KeptCopiesTakeTheFirstFreeName) {
    data.write("Stats.unusable", "kept by an earlier run");
    std::filesystem::create_directory(data.file("Stats.unusable.2"));
    writePlain("Stats", "{}");
    const std::string unusable = data.read("Stats");
    stats.load();
    stats.save(false);
    EXPECT_EQ(data.read("Stats.unusable"), "kept by an earlier run");
    EXPECT_TRUE(std::filesystem::is_directory(data.file("Stats.unusable.2")));
    EXPECT_EQ(data.read("Stats.unusable.3"), unusable);
    EXPECT_EQ(storedIndex("Stats"), 1);
}

TEST_F(StatsTest, VersionOneMissingOrNotAnIntegerTakesTheMembers) {
    for (const char* version :
         {"\"version\" : 1, ", "", "\"version\" : 1.5, ", "\"version\" : \"2\", "}) {
        writePlain("Stats", std::string("{ ") + version + "\"skips\" : 9, \"levels\" : [ 1 ] }");
        Stats fresh;
        fresh.load();
        EXPECT_EQ(fresh.skips, 9) << version;
    }
    EXPECT_EQ(log.str(), "");
}

TEST_F(StatsTest, ArraysAreTakenAsFarAsTheyGo) {
    writePlain("Stats", "{ \"levels\" : [ 1, 2, 3 ], \"tooltips\" : [ true, 1, false ],"
                        "  \"blocksUsed\" : [ 5, 6 ] }");
    stats.levels[3] = 2;
    stats.tooltips[3] = true;
    stats.blocksUsed[2] = 8;
    stats.load();
    EXPECT_EQ((std::vector<int>(stats.levels.begin(), stats.levels.begin() + 5)),
              (std::vector<int>{1, 2, 3, 2, 0}));
    EXPECT_EQ(stats.tooltips, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(stats.blocksUsed, (std::array<std::uint32_t, 6>{5, 6, 8, 0, 0, 0}));
    // The flag that is no boolean makes the file damaged; as the only file, it is taken.
    EXPECT_EQ(log.count(errorLine("The stats in \"" + data.file("Stats") +
                                  "\" are damaged: values skipped (wrong kind or out of "
                                  "range): 1.")),
              1)
        << log.str();

    const shelltest::LogCapture moreLog;
    std::string hundredTwenty = "[ 4";
    for (int i = 1; i < 120; ++i) {
        hundredTwenty += i < 100 ? ", 3" : ", 1";
    }
    writePlain("Stats", "{ \"levels\" : " + hundredTwenty + " ] }");
    Stats more;
    more.load();
    EXPECT_EQ(more.levels[0], 4);
    EXPECT_EQ(std::count(more.levels.begin(), more.levels.end(), 3), 99);
    EXPECT_EQ(moreLog.str(), "");
}

// Values that later pick a level, a picture or a name are taken only inside their
// range; like a member of the wrong kind, anything else leaves the field as it was.
TEST_F(StatsTest, OutOfRangeAndWrongKindValuesAreKeptOut) {
    const struct {
        const char* members;
        const char* field;
        long long value;
    } cases[] = {
        {"\"last\" : 0", "last", 5},
        {"\"last\" : 101", "last", 5},
        {"\"last\" : -2", "last", 5},
        {"\"last\" : -1", "last", -1},
        {"\"last\" : 100", "last", 100},
        {"\"last\" : 1", "last", 1},
        {"\"last\" : \"3\"", "last", 5},
        {"\"skips\" : \"3\"", "skips", 2},
        {"\"skips\" : -3", "skips", -3},
        {"\"index\" : -1", "index", 6},
        {"\"index\" : 4294967296", "index", 6},
        {"\"collectables\" : -5", "collectables", 6},
        {"\"time\" : 1.5", "time", 6},
        {"\"record\" : { \"repetitionsLevel\" : 101 }", "repetitionsLevel", 6},
        {"\"record\" : { \"repetitionsLevel\" : 100 }", "repetitionsLevel", 100},
        {"\"record\" : { \"repetitionsLevel\" : 0 }", "repetitionsLevel", 0},
        {"\"record\" : { \"timeLevel\" : -1 }", "timeLevel", 6},
        {"\"record\" : { \"timeLevel\" : 4000000000 }", "timeLevel", 6},
        {"\"record\" : { \"time\" : 4000000000 }", "recordTime", 4000000000},
        {"\"record\" : [ 1, 2 ]", "repetitionsLevel", 6},
        {"\"playStarLevel\" : 1", "playStarLevel", 0},
    };
    for (const auto& [members, field, value] : cases) {
        Stats fresh;
        fresh.last = 5;
        fresh.skips = 2;
        fresh.index = fresh.collectables = fresh.time = 6;
        fresh.record.repetitionsLevel = fresh.record.timeLevel = 6;
        writePlain("Stats", std::string("{ ") + members + " }");
        fresh.load();
        const std::string name = field;
        const std::map<std::string, long long> fields = {
            {"last", fresh.last},
            {"skips", fresh.skips},
            {"index", fresh.index},
            {"collectables", fresh.collectables},
            {"time", fresh.time},
            {"repetitionsLevel", fresh.record.repetitionsLevel},
            {"timeLevel", fresh.record.timeLevel},
            {"recordTime", fresh.record.time},
            {"playStarLevel", fresh.playStarLevel},
        };
        const long long actual = fields.at(name);
        EXPECT_EQ(actual, value) << members;
    }
}

TEST_F(StatsTest, OutOfRangeArrayElementsAreKeptOut) {
    writePlain("Stats", "{ \"levels\" : [ 5, -1, 4, \"3\", 2.0, 0 ],"
                        "  \"stickers\" : [ 3, 0, 1, -1, 2 ],"
                        "  \"chapters\" : [ 4, 3, -1, 1, 2 ],"
                        "  \"blocksUsed\" : [ -1, 7, true ] }");
    stats.levels.fill(1);
    stats.stickers.fill(1);
    stats.chapters.fill(1);
    stats.blocksUsed.fill(9);
    stats.load();
    EXPECT_EQ((std::vector<int>(stats.levels.begin(), stats.levels.begin() + 7)),
              (std::vector<int>{1, 1, 4, 1, 1, 0, 1}));
    EXPECT_EQ((std::vector<int>(stats.stickers.begin(), stats.stickers.begin() + 6)),
              (std::vector<int>{1, 0, 1, 1, 2, 1}));
    EXPECT_EQ(stats.chapters, (std::array<std::int32_t, 5>{1, 3, 1, 1, 2}));
    EXPECT_EQ(stats.blocksUsed, (std::array<std::uint32_t, 6>{9, 7, 9, 9, 9, 9}));
    EXPECT_EQ(log.count(errorLine("The stats in \"" + data.file("Stats") +
                                  "\" are damaged: values skipped (wrong kind or out of "
                                  "range): 10.")),
              1)
        << log.str();
}

// A save that stops while "Stats" is written leaves a shorter "Stats" behind. Cut at
// any byte, that file is unusable and the progress comes from "Stats.backup.1", which
// still holds the previous save.
TEST_F(StatsTest, SaveInterruptedAnywhereInTheMainFileKeepsThePreviousProgress) {
    Stats previous;
    previous.reset(true);
    fill(previous).save(false);
    const std::string previousBackup = data.read("Stats.backup.1");

    previous.skips = 0;
    previous.levels.fill(Stats::levelSolvedWithStar);
    previous.save(false);
    const std::string interrupted = data.read("Stats");
    ASSERT_GT(interrupted.size(), 1000u);

    Stats expected;
    expected.reset(true);
    fill(expected).index = 1;
    for (std::size_t length = 0; length < interrupted.size(); ++length) {
        data.write("Stats", interrupted.substr(0, length));
        data.write("Stats.backup.1", previousBackup);
        Stats fresh;
        fresh.load();
        ASSERT_EQ(fresh.text(), expected.text()) << "cut after " << length << " bytes";
    }
}

TEST_F(StatsTest, SaveIconAndNothingBeforeLoad) {
    int icons = 0;
    vn::Core* shownOn = nullptr;
    int coreStandIn = 0;
    stats.core = reinterpret_cast<vn::Core*>(&coreStandIn);
    stats.showSaveIcon = [&](vn::Core* core) {
        ++icons;
        shownOn = core;
    };

    stats.save(true);
    EXPECT_EQ(icons, 0);
    EXPECT_EQ(stats.index, 0u);
    EXPECT_FALSE(std::filesystem::exists(data.file("Stats")));

    stats.load();
    stats.save(false);
    EXPECT_EQ(icons, 0);
    stats.save(true);
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(shownOn, stats.core);
    EXPECT_EQ(stats.index, 2u);

    stats.core = nullptr;
    stats.save(true);
    EXPECT_EQ(icons, 1);
    stats.showSaveIcon = nullptr;
    stats.core = reinterpret_cast<vn::Core*>(&coreStandIn);
    stats.save(true);
    EXPECT_EQ(stats.index, 4u);
}

TEST(StatsCompletionTest, CountsSolvedLevelsStarsAndCollectables) {
    const struct {
        int state;
        std::uint32_t collectables;
        int completion;
    } cases[] = {
        {Stats::levelSolvedWithStar, 0x3FF, 1000},
        {Stats::levelSolved, 0, 600},
        {Stats::levelStarted, 0, 0},
        {Stats::levelSolvedWithStar, 0, 900},
        // Ten times 0.01 in single precision ends a hair below 0.1: 99, not 100.
        {Stats::levelLocked, 0x3FF, 99},
        {Stats::levelLocked, 0xFFFFFFFF, 99},
    };
    for (const auto& [state, collectables, completion] : cases) {
        Stats stats;
        stats.levels.fill(state);
        stats.collectables = collectables;
        EXPECT_EQ(stats.getCompletion(), completion) << state << " " << collectables;
    }
    Stats one;
    one.levels[41] = Stats::levelSolvedWithStar;
    one.collectables = 1u << 9;
    EXPECT_EQ(one.getCompletion(), 19);
}

} // namespace
