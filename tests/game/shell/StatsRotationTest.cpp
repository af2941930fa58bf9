// Which file of the progress rotation is taken when some are damaged, and what the saves
// keep of the others.
#include "game/shell/SaveFailure.h"
#include "game/shell/Stats.h"
#include "tests/game/shell/StatsTestSupport.h"
#include "tests/support/FileFaults.h"
#include "tests/support/KilledChild.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

using statstest::expectSameProgress;
using statstest::fill;
using statstest::scrambled;
using StatsRotationTest = statstest::StatsFixture;

// The file text with every number turned into a string ("index" : "5").
std::string quoteNumbers(const std::string& text) {
    std::string quoted;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            inString = !inString;
        }
        if (inString || std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            quoted += text[i];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
            ++end;
        }
        quoted += '"' + text.substr(i, end - i) + '"';
        i = end - 1;
    }
    return quoted;
}

// text with its line of the member name replaced by line (removed when line is empty).
std::string replaceLine(std::string text, const std::string& name, const std::string& line) {
    const std::size_t start = text.find("    \"" + name + "\" : ");
    const std::size_t end = text.find('\n', start);
    text.replace(start, end + 1 - start, line.empty() ? std::string() : line + "\n");
    return text;
}

// The text of a record further on than fill's: every level solved with its star, and
// other skips and turns.
std::string aheadText() {
    Stats ahead;
    fill(ahead);
    ahead.levels.fill(Stats::levelSolvedWithStar);
    ahead.skips = 9;
    ahead.turns = 99;
    ahead.index = 5;
    return ahead.text();
}

// The plain text of a record of that save counter with its first `won` levels solved; skips
// names it.
std::string progressText(std::uint32_t counter, int won, int skips = 1) {
    Stats record;
    for (int i = 0; i < won; ++i) {
        record.levels[static_cast<std::size_t>(i)] = Stats::levelSolved;
    }
    record.index = counter;
    record.skips = skips;
    return record.text();
}

int levelsWon(const Stats& stats) {
    return static_cast<int>(
        std::count(stats.levels.begin(), stats.levels.end(), Stats::levelSolved) +
        std::count(stats.levels.begin(), stats.levels.end(), Stats::levelSolvedWithStar));
}

// A main file that is damaged or cannot be read, beside a whole "Stats.backup.1" that
// holds less progress than the main file once did: the backup's progress is served, and
// nothing of the main file reaches it but its save counter, where it gives one, from which
// the saves count on; the saves write the backup's progress on, and the main file's bytes
// stay in the folder, kept once.
TEST_F(StatsRotationTest, ADamagedMainFileGivesWayToAWholeBackup) {
    const std::string ahead = aheadText();
    const struct {
        const char* name;
        std::function<std::string()> bytes;
        const char* logged; // after "The stats in \"<path>\"", or the whole line's start
        const char* kept;   // how the save keeps the bytes
        std::uint32_t counter; // the save counter after the load
    } cases[] = {
        // Numbers turned into strings while the flags stay as they were.
        {"numbers as strings", [&] { return scrambled(quoteNumbers(ahead)); },
         " are damaged: values skipped (wrong kind or out of range): 227.", "kept as", 1},
        {"no levels", [&] { return scrambled(replaceLine(ahead, "levels", "")); },
         " are damaged: no list of \"levels\"; values skipped (wrong kind or out of range): 0.",
         "kept as", 5},
        {"levels of the wrong kind",
         [&] { return scrambled(replaceLine(ahead, "levels", "    \"levels\" : { \"1\" : 4 },")); },
         " are damaged: no list of \"levels\"; values skipped (wrong kind or out of range): 1.",
         "kept as", 5},
        {"one good member only", [] { return scrambled("{ \"skips\" : 9 }"); },
         " are damaged: no list of \"levels\"; values skipped (wrong kind or out of range): 0.",
         "kept as", 1},
        // Whole but for its size: not read, moved aside whole.
        {"too large",
         [&] { return scrambled(ahead + std::string((1 << 20) + 1 - ahead.size(), ' ')); },
         "Unable to load the stats from", "moved to", 1},
    };
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    const std::string backup = data.read("Stats.backup.1");
    const std::string path = data.file("Stats");
    for (const auto& [name, bytes, logged, kept, counter] : cases) {
        SCOPED_TRACE(name);
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            fs::remove(entry.path());
        }
        data.write("Stats.backup.1", backup);
        const std::string damaged = bytes();
        data.write("Stats", damaged);
        const shelltest::LogCapture caseLog;

        Stats fresh;
        fresh.load();
        saved.index = counter;
        expectSameProgress(fresh, saved);
        const std::string line = std::string(logged).starts_with(' ')
                                     ? "The stats in \"" + path + "\"" + logged
                                     : std::string(logged) + " \"" + path + "\".";
        EXPECT_EQ(caseLog.count(errorLine(line)), 1) << caseLog.str();
        EXPECT_EQ(caseLog.count("| Warning | Stats | The progress is taken from \"" +
                                data.file("Stats.backup.1") + "\".\n"),
                  1)
            << caseLog.str();

        fresh.save(false);
        fresh.save(false);
        EXPECT_EQ(data.read("Stats.unusable"), damaged);
        EXPECT_EQ(caseLog.count("| Warning | Stats | \"" + path + "\" is " + kept + " \"" +
                                data.file("Stats.unusable") + "\" before it is replaced.\n"),
                  1)
            << caseLog.str();
        EXPECT_FALSE(fs::exists(data.file("Stats.unusable.2")));
        EXPECT_FALSE(fs::exists(data.file("Stats.backup.1.unusable")));

        const shelltest::LogCapture nextLog;
        Stats next;
        next.load();
        EXPECT_EQ(next.index, counter + 2);
        expectSameProgress(next, fresh);
        EXPECT_EQ(nextLog.str(), "");
    }
}

// A damaged main file that holds more progress than the whole backup is taken: only its
// own values (what it skipped keeps what the record held before the load), and before
// the save replaces them, the damaged file and the whole backup are both kept.
TEST_F(StatsRotationTest, ADamagedFileWithMoreProgressIsTakenAndTheWholeOneIsKept) {
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    const std::string backup = data.read("Stats.backup.1");
    writePlain("Stats", replaceLine(aheadText(), "skips", "    \"skips\" : \"9\","));
    const std::string damaged = data.read("Stats");

    stats.skips = 2;
    stats.load();
    EXPECT_EQ(std::count(stats.levels.begin(), stats.levels.end(), Stats::levelSolvedWithStar),
              Stats::levelCount);
    EXPECT_EQ(stats.turns, 99u);
    EXPECT_EQ(stats.index, 5u);
    EXPECT_EQ(stats.skips, 2) << "neither the damaged file's nor the backup's";
    EXPECT_EQ(log.count(errorLine("The stats in \"" + data.file("Stats") +
                                  "\" are damaged: values skipped (wrong kind or out of range): "
                                  "1.")),
              1)
        << log.str();
    EXPECT_EQ(log.count("| Warning | Stats | The progress is taken from the damaged \"" +
                        data.file("Stats") + "\": it holds more than \"" +
                        data.file("Stats.backup.1") + "\".\n"),
              1)
        << log.str();

    stats.save(false);
    EXPECT_EQ(data.read("Stats.unusable"), damaged);
    EXPECT_EQ(data.read("Stats.backup.1.unusable"), backup);
    EXPECT_EQ(storedIndex("Stats"), 6);
    EXPECT_EQ(storedIndex("Stats.backup.1"), 6);
}

// The rule between "Stats" and "Stats.backup.1": a whole file before a damaged one
// unless the damaged one holds more levels won, then more stars; between damaged ones,
// more progress, then more values, then the first. A file that gives nothing is never
// taken, and a whole "Stats" ends the search. Every file but a whole one that is taken
// is kept before the save replaces it.
TEST_F(StatsRotationTest, TheFileThatHoldsTheMostIsTaken) {
    struct File {
        int won;
        int stars;
        int skipped; // 0: whole; -1: no progress text at all
    };
    // The file text of a record with won levels solved, the first stars of them with
    // their star, and skipped values of the wrong kind; its "skips" names it.
    const auto text = [](const File& file, int id) {
        if (file.skipped < 0) {
            return std::string("{ \"version\" : 2, \"levels\" : [ 4, 4, 4, 4, 4, 4 ] }");
        }
        Stats record;
        for (int i = 0; i < file.won; ++i) {
            record.levels[i] = i < file.stars ? Stats::levelSolvedWithStar : Stats::levelSolved;
        }
        record.skips = id;
        std::string plain = record.text();
        const char* const spoiled[] = {"turns", "turnsUndone", "albumTime"};
        for (int i = 0; i < file.skipped; ++i) {
            plain = replaceLine(plain, spoiled[i], "    \"" + std::string(spoiled[i]) + "\" : -1,");
        }
        return plain;
    };
    const struct {
        File main;
        File backup;
        int taken; // the "skips" of the taken file: 1 "Stats", 2 "Stats.backup.1"
    } cases[] = {
        {{5, 0, 1}, {4, 4, 0}, 1},  // more levels won than the whole one
        {{5, 0, 1}, {5, 1, 0}, 2},  // as many won, fewer stars
        {{5, 2, 1}, {5, 1, 0}, 1},  // as many won, more stars
        {{5, 1, 1}, {5, 1, 0}, 2},  // as much: the whole one
        {{2, 0, 1}, {3, 0, 1}, 2},  // none whole: more progress
        {{3, 0, 2}, {3, 0, 1}, 2},  // none whole, as much progress: more values
        {{3, 0, 1}, {3, 0, 1}, 1},  // none whole, all the same: the first
        {{0, 0, -1}, {0, 0, 1}, 2}, // another version is never taken
        {{0, 0, 0}, {9, 9, 1}, 1},  // a whole "Stats": the backup is not read
    };
    for (const auto& [main, backup, taken] : cases) {
        SCOPED_TRACE(testing::Message()
                     << "main " << main.won << "/" << main.stars << "/" << main.skipped
                     << ", backup " << backup.won << "/" << backup.stars << "/" << backup.skipped);
        for (const char* name :
             {"Stats", "Stats.backup.1", "Stats.unusable", "Stats.backup.1.unusable"}) {
            fs::remove(data.file(name));
        }
        writePlain("Stats", text(main, 1));
        writePlain("Stats.backup.1", text(backup, 2));
        const std::string mainBytes = data.read("Stats");
        const std::string backupBytes = data.read("Stats.backup.1");

        Stats fresh;
        fresh.load();
        EXPECT_EQ(fresh.skips, taken);
        const File& chosen = taken == 1 ? main : backup;
        const auto count = [&fresh](int state) {
            return std::count(fresh.levels.begin(), fresh.levels.end(), state);
        };
        EXPECT_EQ(count(Stats::levelSolved) + count(Stats::levelSolvedWithStar), chosen.won);
        EXPECT_EQ(count(Stats::levelSolvedWithStar), chosen.stars);

        fresh.save(false);
        EXPECT_EQ(data.read("Stats.unusable"),
                  main.skipped == 0 && taken == 1 ? std::string() : mainBytes);
        EXPECT_EQ(data.read("Stats.backup.1.unusable"),
                  backup.skipped == 0 && taken == 2 ? std::string() : backupBytes);
    }
}

// A file further down the rotation that is too large to read is moved aside whole at
// its first replacement, under the first name that nothing holds.
TEST_F(StatsRotationTest, AFileTooLargeToReadIsMovedAsideWhole) {
    stats.reset(true);
    stats.save(false);
    data.write("Stats.backup.2", "x");
    fs::resize_file(data.file("Stats.backup.2"), std::uintmax_t{100} << 30);
    data.write("Stats.backup.2.unusable", "kept by an earlier run");

    Stats next;
    next.load();
    next.index = 9;
    next.save(false);
    EXPECT_EQ(storedIndex("Stats.backup.2"), 10);
    EXPECT_EQ(data.read("Stats.backup.2.unusable"), "kept by an earlier run");
    EXPECT_EQ(fs::file_size(data.file("Stats.backup.2.unusable.2")), std::uintmax_t{100} << 30);
    EXPECT_EQ(log.count("| Warning | Stats | \"" + data.file("Stats.backup.2") +
                        "\" is moved to \"" + data.file("Stats.backup.2.unusable.2") +
                        "\" before it is replaced.\n"),
              1)
        << log.str();
}

// A pipe in the main file's place is named and left as it is; the load does not wait on
// it and takes the progress from the first backup.
TEST_F(StatsRotationTest, APipeInPlaceOfTheMainFileIsNamedAndLeftAlone) {
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    fs::remove(data.file("Stats"));
    ASSERT_EQ(::mkfifo(data.file("Stats").c_str(), 0600), 0);

    stats.load();
    expectSameProgress(stats, saved);
    EXPECT_EQ(log.count(errorLine("Unable to load the stats from \"" + data.file("Stats") +
                                  "\": it is no regular file (a pipe, a socket or a device), "
                                  "which is left as it is (no progress can be saved there).")),
              1)
        << log.str();
    EXPECT_TRUE(fs::is_fifo(data.file("Stats")));
}

// A main file that is there but cannot be opened (a loop of links; a file the player's
// account may not read, as one restored from a backup with another owner) is named with
// the system's reason and never taken for a missing one. Beside a whole backup the
// backup's progress is served, alone the start values; the first save moves the file
// itself aside, and after two saves it is still in the folder, as it was.
TEST_F(StatsRotationTest, AMainFileThatCannotBeOpenedIsKept) {
    Stats saved;
    saved.reset(true);
    fill(saved).save(false);
    const std::string backup = data.read("Stats.backup.1");
    const std::string ahead = scrambled(aheadText());
    Stats start;
    start.reset(true);
    const std::string path = data.file("Stats");
    for (const vn::test::OpenFailure& failure : vn::test::openFailures) {
        const auto& [name, reason, loop] = failure;
        for (const bool besideBackup : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << (besideBackup ? ", beside a backup" : ""));
            for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
                fs::remove(entry.path());
            }
            if (besideBackup) {
                data.write("Stats.backup.1", backup);
            }
            data.write("Stats", ahead);
            const shelltest::LogCapture caseLog;
            Stats fresh;
            {
                const vn::test::UnopenableFile unopenable(path, failure);
                fresh.load();
                expectSameProgress(fresh, besideBackup ? saved : start);
                EXPECT_EQ(caseLog.count(errorLine("The stats in \"" + path + "\" cannot be read (" +
                                                  reason +
                                                  "): the file is kept, and moved aside before a "
                                                  "save replaces it.")),
                          1)
                    << caseLog.str();
                fresh.save(false);
                fresh.save(false);
            }
            EXPECT_EQ(caseLog.count("| Warning | Stats | \"" + path + "\" is moved to \"" +
                                    data.file("Stats.unusable") + "\" before it is replaced.\n"),
                      1)
                << caseLog.str();
            EXPECT_EQ(caseLog.count("was not saved"), 0) << caseLog.str();
            const std::string kept = data.file("Stats.unusable");
            if (loop) {
                EXPECT_TRUE(fs::is_symlink(kept));
                EXPECT_EQ(fs::read_symlink(kept), "Stats");
            } else {
                EXPECT_EQ(fs::status(kept).permissions(), fs::perms::none);
                fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
                EXPECT_EQ(data.read("Stats.unusable"), ahead);
            }
            EXPECT_FALSE(fs::exists(data.file("Stats.unusable.2")));
            EXPECT_EQ(storedIndex("Stats"), besideBackup ? 3 : 2);
            EXPECT_EQ(storedIndex("Stats.backup.1"), besideBackup ? 3 : 2);

            const shelltest::LogCapture nextLog;
            Stats next;
            next.load();
            expectSameProgress(next, fresh);
            EXPECT_EQ(nextLog.str(), "");
        }
    }
}

// A kill while a copy is kept aside leaves that copy's new file behind. The load removes
// those of processes that have ended, and nothing else.
TEST_F(StatsRotationTest, TheLoadRemovesWhatKilledCopiesLeft) {
    const std::string ended = std::to_string(vn::test::endedProcess());
    const std::string running = std::to_string(::getppid());
    const std::set<std::string> leftovers = {
        "Stats.unusable." + ended + ".1.tmp",
        "Stats.unusable.2." + ended + ".4.tmp",
        "Stats.backup.1.unusable.3." + ended + ".2.tmp",
        "Stats.backup.3.unusable." + ended + ".9.tmp",
    };
    const std::set<std::string> kept = {
        "Stats.unusable",
        "Stats.unusable.2",
        "Stats.unusable." + running + ".1.tmp",
        "Stats.backup.2.unusable.7." + running + ".5.tmp",
        "Stats.other." + ended + ".1.tmp",
    };
    for (const std::string& name : leftovers) {
        data.write(name, "x");
    }
    for (const std::string& name : kept) {
        data.write(name, "x");
    }
    stats.load();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(data.file("Stats")).parent_path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, kept);
    EXPECT_EQ(log.count("left behind by a save that was cut short"),
              static_cast<int>(leftovers.size()))
        << log.str();
}

// "Stats" a link to a file elsewhere, as a player who keeps the progress in a synced or
// backed-up folder has it: the progress is read through it, and the saves replace the file it
// leads to, in that file's folder; the link stays, and the backups are files of the data
// folder.
TEST_F(StatsRotationTest, TheProgressKeptThroughALinkStaysThere) {
    const vn::test::TemporaryFolder synced;
    Stats before;
    before.reset(true);
    fill(before).index = 5;
    synced.write("Stats", scrambled(before.text()));
    fs::create_symlink(synced.file("Stats"), data.file("Stats"));

    stats.load();
    expectSameProgress(stats, before);
    stats.save(false);
    stats.save(false);
    EXPECT_TRUE(fs::is_symlink(data.file("Stats")));
    EXPECT_EQ(fs::read_symlink(data.file("Stats")), synced.file("Stats"));
    EXPECT_EQ(storedIndex("Stats"), 7) << "read through the link";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data.file("Stats.backup.1"))));
    EXPECT_EQ(storedIndex("Stats.backup.1"), 7);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(synced.path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"Stats"}) << "nothing left beside the file";
    EXPECT_TRUE(boxes.empty());
}

// "Stats" a link into a folder that is not there (a synced folder on a drive that is not
// mounted), across two starts, the folder made in between. At the first, the link is never
// taken for a missing file nor moved aside: the player is told once, at the load, and the
// saves go to the backups without a box of their own; nothing is written where it leads. At
// the next, with the folder back, the newest save is taken, the backup's or the file's, and
// saved through the link.
TEST_F(StatsRotationTest, ALinkIntoAMissingFolderStaysAndTheNewestSaveGoesThroughIt) {
    const vn::test::TemporaryFolder drive;
    fs::create_directories(drive.file("unmounted"));
    const std::string target = drive.file("unmounted/synced/Stats");
    const std::string path = data.file("Stats");
    const std::string stays = "\"" + path + "\" (it is a link to \"" + target +
                              "\", which cannot be reached (No such file or directory)) stays "
                              "as it is: the progress is saved in the other progress files, and "
                              "once it leads to its file again, the game plays on from the "
                              "newest save and saves it through the link.";
    const std::string besideBackup = "Your progress cannot be read from every file, so the game "
                                     "goes on with the progress in \"" +
                                     data.file("Stats.backup.1") + "\". " + stays;
    const struct {
        const char* name;
        bool withBackup; // a whole "Stats.backup.1": save 7, five levels won
        bool fileBack;   // the folder comes back with the file it held (save 6, three won)
        std::string box;
        int won;               // levels won in the progress the next start takes
        std::uint32_t counter; // its save counter
    } cases[] = {
        {"beside a backup, the folder back empty", true, false, besideBackup, 5, 9},
        {"beside a backup, the folder back with its older file", true, true, besideBackup, 5, 9},
        {"alone, the folder back with its file", false, true,
         "Your progress cannot be read, so the game starts anew. " + stays, 3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            fs::remove_all(entry.path());
        }
        fs::remove_all(drive.file("unmounted/synced"));
        detail::resetSaveFailureReport();
        boxes.clear();
        fs::create_symlink(target, path);
        if (c.withBackup) {
            writePlain("Stats.backup.1", progressText(7, 5));
        }
        const shelltest::LogCapture caseLog;
        {
            Stats first;
            first.load();
            EXPECT_EQ(levelsWon(first), c.withBackup ? 5 : 0);
            EXPECT_EQ(caseLog.count(errorLine("The stats in \"" + path +
                                              "\" cannot be read (it is a link to \"" + target +
                                              "\", which cannot be reached (No such file or "
                                              "directory)): the link stays as it is, and the "
                                              "progress is saved through it once it leads to its "
                                              "file again.")),
                      1)
                << caseLog.str();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
            first.save(false);
            first.load(); // the menu reads the progress again
            first.save(false);
            EXPECT_EQ(boxes.size(), 1u) << "told once: " << boxes.back();
            EXPECT_EQ(caseLog.count("\" was not saved (it is a link to \"" + target + "\""), 2)
                << caseLog.str();
        }
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(fs::read_symlink(path), target);
        EXPECT_FALSE(fs::exists(data.file("Stats.unusable")));
        EXPECT_TRUE(fs::is_empty(drive.file("unmounted"))) << "written where it leads";
        EXPECT_EQ(storedIndex("Stats.backup.1"), c.withBackup ? 9 : 2);

        fs::create_directories(drive.file("unmounted/synced"));
        if (c.fileBack) {
            drive.write("unmounted/synced/Stats", scrambled(progressText(6, 3)));
        }
        Stats next;
        next.load();
        EXPECT_EQ(levelsWon(next), c.won);
        EXPECT_EQ(next.index, c.counter);
        next.save(false);
        EXPECT_EQ(boxes.size(), 1u) << boxes.back();
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_EQ(drive.read("unmounted/synced/Stats"), data.read("Stats.backup.1"));
        EXPECT_EQ(storedIndex("Stats"), c.counter + 1) << "through the link";
        EXPECT_FALSE(fs::exists(data.file("Stats.unusable")));
        fs::remove(path);
    }
}

// A drive unplugged during the game and put back. The save that finds the link leading
// nowhere says so in its box, once, and the next load of the same game does not tell of it
// again; once the drive is back, the saves go through the link again. A file found there then
// with a save the game does not hold (made on another computer meanwhile) is kept before it
// is replaced.
TEST_F(StatsRotationTest, ADriveUnpluggedDuringTheGameIsToldOnce) {
    const vn::test::TemporaryFolder drive;
    fs::create_directories(drive.file("synced"));
    const std::string target = drive.file("synced/Stats");
    const std::string path = data.file("Stats");
    drive.write("synced/Stats", scrambled(progressText(5, 2)));
    fs::create_symlink(target, path);
    detail::resetSaveFailureReport();
    stats.load();

    fs::rename(drive.file("synced"), drive.file("away"));
    stats.save(false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Your progress is saved in \"" + data.file("Stats.backup.1") +
                            "\", but \"" + path + "\" cannot be written (it is a link to \"" +
                            target + "\", which cannot be reached (No such file or directory)).");
    stats.save(false);
    stats.load();
    stats.save(false);
    EXPECT_EQ(boxes.size(), 1u) << boxes.back();
    EXPECT_EQ(storedIndex("Stats.backup.1"), 8);

    fs::rename(drive.file("away"), drive.file("synced"));
    const shelltest::LogCapture backLog;
    stats.save(false);
    EXPECT_EQ(storedIndex("Stats"), 9) << "through the link";
    EXPECT_EQ(backLog.count("| Warning | Stats | \"" + path +
                            "\" leads to its file again: the progress is saved through it.\n"),
              1)
        << backLog.str();

    fs::rename(drive.file("synced"), drive.file("away"));
    stats.save(false);
    drive.write("away/Stats", scrambled(progressText(40, 9)));
    const std::string otherComputers = drive.read("away/Stats");
    fs::rename(drive.file("away"), drive.file("synced"));
    stats.save(false);
    EXPECT_EQ(data.read("Stats.unusable"), otherComputers);
    EXPECT_EQ(storedIndex("Stats"), 11);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(boxes.size(), 1u) << boxes.back();
}

// Of the whole files, the one of the newest save is taken, by the save counter read on a
// circle: one that started again from 0 is newer than one near the largest counter, one
// ahead by less than half the circle is newer; a file without a counter is older than any
// with one; on a tie, the first of "Stats" and its backups. A damaged file is taken instead
// when its save is no older and it holds more progress. The counter goes on from the newest
// save of any file. Before the next save replaces them, the damaged files are kept (a taken
// one too), and the whole ones not taken that hold more progress, or that a damaged file was
// taken over.
TEST_F(StatsRotationTest, TheNewestSaveIsTaken) {
    constexpr std::int64_t none = -1;
    struct File {
        char kind = ' ';             // ' ' none, 'w' whole, 'd' damaged, 'u' a newer game's
        std::int64_t counter = none; // its "index"; none: no member
        int won = 0;                 // levels solved
    };
    const struct {
        const char* name;
        std::array<File, Stats::fileCount> files;
        int taken;             // its row, "Stats" 0
        std::uint32_t counter; // after the load
        std::set<int> kept;    // the rows kept before the save replaces them
    } cases[] = {
        {"a backup newer than a whole Stats", {{{'w', 7, 4}, {'w', 8, 5}}}, 1, 8, {}},
        {"the same save", {{{'w', 8, 5}, {'w', 8, 5}}}, 0, 8, {}},
        {"the newest of four",
         {{{'w', 100, 5}, {'w', 105, 6}, {'w', 110, 7}, {'w', 100, 5}}},
         2,
         110,
         {}},
        {"past the largest counter", {{{'w', 4294967295, 5}, {'w', 2, 5}}}, 1, 2, {}},
        {"past it the other way", {{{'w', 3, 5}, {'w', 4294967290, 5}}}, 0, 3, {}},
        {"near the largest counter",
         {{{'w', 4294967290, 5}, {'w', 4294967295, 5}}},
         1,
         4294967295,
         {}},
        {"no counter", {{{'w', none, 9}, {'w', 1, 1}}}, 1, 1, {0}},
        {"a damaged newer save with more progress", {{{'d', 9, 6}, {'w', 8, 5}}}, 0, 9, {0, 1}},
        {"a damaged older save with more progress", {{{'d', 7, 6}, {'w', 8, 5}}}, 1, 8, {0}},
        {"a damaged newer save with less progress", {{{'d', 9, 3}, {'w', 8, 5}}}, 1, 9, {0}},
        {"a damaged Stats of the same save", {{{'d', 8, 6}, {'w', 8, 5}}}, 0, 8, {0, 1}},
        {"a damaged backup of the same save", {{{'w', 8, 5}, {'d', 8, 6}}}, 0, 8, {1}},
        {"none whole", {{{'d', 5, 2}, {'d', 9, 1}}}, 0, 9, {0, 1}},
        {"a newer game's counter", {{{'u', 900, 9}, {'w', 3, 1}}}, 1, 3, {0}},
        // The progress before a reset: the reset's save is newer.
        {"more progress in an older backup",
         {{{'w', 29, 0}, {'w', 29, 0}, {'w', 20, 7}}},
         0,
         29,
         {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry :
             fs::directory_iterator(fs::path(data.file("Stats")).parent_path())) {
            fs::remove_all(entry.path());
        }
        for (std::size_t row = 0; row < c.files.size(); ++row) {
            const auto& [kind, counter, won] = c.files[row];
            if (kind == 'u') {
                writePlain(statstest::fileNames[row],
                           "{ \"version\" : 2, \"index\" : " + std::to_string(counter) +
                               ", \"levels\" : [ 3, 3, 3, 3, 3, 3, 3, 3, 3 ] }");
            } else if (kind != ' ') {
                std::string plain = progressText(counter < 0 ? 0 : std::uint32_t(counter), won,
                                                 10 + static_cast<int>(row));
                if (counter < 0) {
                    plain = replaceLine(plain, "index", "");
                }
                if (kind == 'd') {
                    plain = replaceLine(plain, "turns", "    \"turns\" : -1,");
                }
                writePlain(statstest::fileNames[row], plain);
            }
        }
        Stats fresh;
        fresh.load();
        EXPECT_EQ(fresh.skips, 10 + c.taken);
        EXPECT_EQ(levelsWon(fresh), c.files[std::size_t(c.taken)].won);
        EXPECT_EQ(fresh.index, c.counter);
        fresh.save(false);
        for (std::size_t row = 0; row < c.files.size(); ++row) {
            EXPECT_EQ(fs::exists(data.file(std::string(statstest::fileNames[row]) + ".unusable")),
                      c.kept.contains(static_cast<int>(row)))
                << statstest::fileNames[row];
        }
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A reset of the progress counts on from the save counter, so that the progress before it,
// which the older backups hold until their next turn, is not taken at the next start; each
// of those backups is kept before it is replaced.
TEST_F(StatsRotationTest, AResetIsNewerThanTheProgressBeforeIt) {
    for (const auto& [name, counter] : {std::pair<const char*, std::uint32_t>{"Stats", 537},
                                        {"Stats.backup.1", 537},
                                        {"Stats.backup.2", 530},
                                        {"Stats.backup.3", 500}}) {
        writePlain(name, progressText(counter, 60));
    }
    const std::string before2 = data.read("Stats.backup.2");
    const std::string before3 = data.read("Stats.backup.3");
    stats.load();
    EXPECT_EQ(levelsWon(stats), 60);
    stats.reset(true);
    stats.save(false);
    EXPECT_EQ(storedIndex("Stats"), 538);

    Stats next;
    next.load();
    EXPECT_EQ(levelsWon(next), 0);
    EXPECT_EQ(next.index, 538u);
    while (next.index < 550) {
        next.save(false);
    }
    EXPECT_EQ(data.read("Stats.backup.2.unusable"), before2);
    EXPECT_EQ(data.read("Stats.backup.3.unusable"), before3);
    EXPECT_EQ(storedIndex("Stats.backup.3"), 550);
}

// Where progress files are there and none can be read, the player is told once, with each
// file, why it is of no use and where it is kept; where one can be read (a damaged one
// included), or there are none, the game says nothing.
TEST_F(StatsRotationTest, ThePlayerIsToldOnlyWhenNoProgressFileCouldBeRead) {
    Stats newer;
    newer.reset(true);
    std::string newerText = replaceLine(fill(newer).text(), "version", "    \"version\" : 2,");
    const struct {
        const char* name;
        std::function<void()> put;
        const char* box; // {Stats} and {backup} stand for the paths; empty: no box
    } cases[] = {
        {"none there", [] {}, ""},
        {"a damaged main file alone",
         [&] { writePlain("Stats", replaceLine(aheadText(), "skips", "    \"skips\" : \"9\",")); },
         ""},
        {"not a progress file, and a backup of a newer game",
         [&] {
             data.write("Stats", "not the progress");
             writePlain("Stats.backup.1", newerText);
         },
         "Your progress cannot be read, so the game starts anew. Nothing is lost: \"{Stats}\" "
         "(it is no progress file) is kept as \"{Stats}.unusable.2\" and \"{backup}\" (a newer "
         "version of the game wrote it) is kept as \"{backup}.unusable\" before the new "
         "progress is saved. Put a file back under its first name, with the game closed, to "
         "play on from it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(fs::path(data.file("Stats")).parent_path())) {
            fs::remove_all(entry.path());
        }
        // A name taken already: the next free one is named.
        data.write("Stats.unusable", "kept by an earlier run");
        c.put();
        boxes.clear();
        Stats fresh;
        fresh.load();
        fresh.load();
        std::string box = c.box;
        for (const auto& [name, file] :
             {std::pair<std::string, std::string>{"{Stats}", data.file("Stats")},
              {"{backup}", data.file("Stats.backup.1")}}) {
            for (auto at = box.find(name); at != std::string::npos; at = box.find(name)) {
                box.replace(at, name.size(), file);
            }
        }
        if (box.empty()) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        } else {
            ASSERT_EQ(boxes.size(), 1u) << "told once";
            EXPECT_EQ(boxes[0], box);
            fresh.save(false);
            EXPECT_EQ(data.read("Stats.unusable.2"), "not the progress") << "kept where told";
            EXPECT_EQ(readPlain("Stats.backup.1.unusable"), newerText);
        }
    }
}

} // namespace
