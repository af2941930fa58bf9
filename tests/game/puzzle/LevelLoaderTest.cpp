/*
 * Checks the level loader against the built asset archive and against a one-level archive made in
 * the test. The first fixture installs the built archive once for its suite. Its tests compare
 * archive entries with the level files on disk, check the error for a missing level, and run
 * prepareLevel over many difficulty, failure and solved cases. For each case they replay the
 * level's proof moves through Attempt. A second fixture swaps in its own archive for one test and
 * installs the built one again afterwards, and a death test checks how a level error ends the
 * process.
 */
#include "game/puzzle/LevelLoader.h"

#include "engine/vn.h"
#include "game/rules/Attempt.h"
#include "game/shell/GameData.h"
#include "game/shell/Scrambler.h"
#include "platform/linux/MessageBox.h"
#include "tests/assets/BuiltArchive.h"
#include "tests/support/ArchiveBuilder.h"
#include "tools/levels/Certificate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace {

// The levels folder comes from a build-time definition; the proofs the attempt test reads are in
// its "proofs" subfolder.
const std::filesystem::path levelsFolder = GLIMMERFALL_LEVELS_DIR;

// Reads the whole file in binary mode, so the comparison with the archive entry is byte for byte.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelLoaderTest : public testing::Test {
protected:
    // SetUpTestSuite runs once before any test of this suite, so every test here reads the built
    // archive.
    static void SetUpTestSuite() { content::test::useBuiltArchive(); }

    std::unique_ptr<GameData> data = std::make_unique<GameData>();
};

TEST_F(LevelLoaderTest, TheArchiveHoldsTheCommittedLevels) {
    // Each of levels 1 to 100 must be in the archive under "Levels/<n>" and equal the committed
    // file exactly.
    for (int level = 1; level <= 100; ++level) {
        const std::optional<std::string> text =
            content::test::entry("Levels/" + std::to_string(level));
        ASSERT_TRUE(text) << "level " << level;
        EXPECT_EQ(*text, readText(levelsFolder / std::to_string(level))) << "level " << level;
    }
    // Proofs and design notes on disk must not be packed, though they sit beside the level files.
    EXPECT_FALSE(content::test::entry("Levels/proofs/1"));
    EXPECT_FALSE(content::test::entry("Levels/design/plan.txt"));
}

TEST_F(LevelLoaderTest, AMissingLevelIsReportedByName) {
    // readLevelFile must throw LevelFileError for level 101; reaching FAIL means it returned
    // normally.
    try {
        (void)readLevelFile(101);
        FAIL() << "read";
    } catch (const LevelFileError& error) {
        EXPECT_STREQ(error.what(), "Level 101: the file \"Levels/101\" is missing.");
    }
}

// Every attempt the game can start on levels 1, 2, 31 and 100, on every difficulty and
// from 0 to 11 failures in a row, solved or not: what the player is offered can be won,
// with the star and with the hint shown, by the level's proof replayed at the attempt's
// moves.
TEST_F(LevelLoaderTest, EveryAttemptFromTheArchiveCanBeWonAsOffered) {
    for (const int level : {1, 2, 31, 100}) {
        const levels::Certificate proof =
            levels::parseCertificate(readText(levelsFolder / "proofs" / std::to_string(level)));
        const LevelFile file = readLevelFile(level);
        for (const Difficulty difficulty :
             {Difficulty::Casual, Difficulty::Normal, Difficulty::Expert}) {
            for (const bool solved : {false, true}) {
                // prepareLevel draws from this shared generator, so reseeding it and rebuilding
                // GameData for each difficulty and solved pair makes the run of failures 0 to 11
                // repeatable.
                vn::getGenerator().seed(static_cast<unsigned>(level));
                data = std::make_unique<GameData>();
                for (int failures = 0; failures <= 11; ++failures) {
                    SCOPED_TRACE(testing::Message() << "level " << level << ", difficulty "
                                                    << static_cast<int>(difficulty) << ", failures "
                                                    << failures << (solved ? ", solved" : ""));
                    data->config.difficulty = static_cast<int>(difficulty);
                    data->failures = failures;
                    // stats.levels is zero-based, so level 1 is index 0; here 3 stands for solved
                    // and 2 for not solved.
                    data->stats.levels[level - 1] = solved ? 3 : 2;
                    const LevelSetup setup = prepareLevel(*data, level);

                    const int threshold = helpThreshold(difficulty);
                    // Whatever extra moves are added, the allowance must reach the proof's move
                    // limit, or the replay below could not finish.
                    EXPECT_GE(setup.allowance.moves, proof.limit);
                    if (level == 1 && !solved) {
                        EXPECT_EQ(setup.allowance.moves - setup.allowance.extraMoves, 15);
                    }
                    // Extra moves come only together: not solved, failures at or above the
                    // threshold, and not Expert. For example, Normal with failures equal to the
                    // threshold gives extra moves, while the same case on Expert gives none.
                    EXPECT_EQ(setup.allowance.extraMoves > 0,
                              !solved && failures >= threshold && difficulty != Difficulty::Expert);

                    // The star is withdrawn once failures reach the threshold, unless the level is
                    // solved or the difficulty is Expert.
                    const bool starExpected =
                        failures < threshold || solved || difficulty == Difficulty::Expert;
                    EXPECT_EQ(setup.starShown, starExpected);
                    if (starExpected) {
                        ASSERT_TRUE(setup.starCell);
                        // The proof line whose subject is the star cell is replayed with the star
                        // set; it must both win and collect the star.
                        const auto line = std::find_if(
                            proof.stars.begin(), proof.stars.end(),
                            [&](const auto& l) { return l.subject == *setup.starCell; });
                        ASSERT_NE(line, proof.stars.end()) << "the star is a candidate";
                        Attempt attempt(setup.board, setup.allowance.moves, setup.goal);
                        attempt.setStar(*setup.starCell);
                        for (const GridCell& cell : line->moves) {
                            attempt.push(cell);
                        }
                        EXPECT_EQ(attempt.outcome(), Outcome::Won);
                        EXPECT_TRUE(attempt.starCollected());
                    }
                    // On the first attempt, prepareLevel must leave the star position it chose in
                    // GameData as well as in the setup.
                    if (failures == 0) {
                        EXPECT_EQ(LevelPoint(data->starPosition.x, data->starPosition.y),
                                  setup.starPosition);
                    }

                    // A hint is offered exactly when extra moves are.
                    EXPECT_EQ(setup.hint.has_value(),
                              !solved && failures >= threshold && difficulty != Difficulty::Expert);
                    if (setup.hint) {
                        const auto line = std::find_if(
                            proof.hints.begin(), proof.hints.end(),
                            [&](const auto& l) { return l.subject == *setup.hintCell; });
                        ASSERT_NE(line, proof.hints.end()) << "the hint is a candidate";
                        Attempt attempt(setup.board, setup.allowance.moves, setup.goal);
                        for (const GridCell& cell : line->moves) {
                            attempt.push(cell);
                        }
                        EXPECT_EQ(attempt.outcome(), Outcome::Won);
                        // When a hint is shown, the level choice stored in GameData must match the
                        // setup's.
                        EXPECT_EQ(data->levelChoice, setup.levelChoice);
                    }

                    ASSERT_TRUE(setup.startCell) << "the level starts on a block";
                    // Until the second tutorial flag is set, level 2 must start on cell (1, 1).
                    if (level == 2 && !data->stats.tutorials[1]) {
                        EXPECT_EQ(setup.startCell, (GridCell{1, 1}));
                    }
                    // The goal is derived from the count of normal blocks and the file's own
                    // adjustment.
                    EXPECT_EQ(setup.goal, goalFor(countNormalBlocks(file), file.goalAdjustment));
                }
            }
        }
    }
}

// A level of our own form but for two lines that only the game reads: an arrow of no
// side and a Special block of direction 0 (cell (c, r) at (250 + 35 c, 240 + 35 r)).
//   row 0:  N  D? N
//   row 1:  N  S0 G
const char* const gameOnlyLevel = "6\n0\n285 275\n1\n250 240\n1\n285 240\n"
                                  "250 240 0\n"
                                  "285 240 1\nx90\n"
                                  "320 240 0\n"
                                  "250 275 0\n"
                                  "285 275 4\n0\n"
                                  "320 275 3\n";

// An archive of that one level in place of the built one, which comes back afterwards.
class LevelLoaderReadingTest : public testing::Test {
protected:
    // The archive built here holds only Levels/12, so any other level read during this test fails.
    LevelLoaderReadingTest() {
        vn::setAssetStorageData(vn::test::ArchiveBuilder().add("Levels/12", gameOnlyLevel).build());
    }
    // Reads the built archive from its path and scrambles the image before installing it. Later
    // tests therefore see the same storage as the first fixture.
    ~LevelLoaderReadingTest() override {
        std::vector<char> image;
        vn::readFile(image, content::test::archivePath(), true);
        scramble(image.data(), image.size());
        vn::setAssetStorageData(image);
    }
};

TEST_F(LevelLoaderReadingTest, TheGameTakesArrowsOfNoSideAndSpecialBlocksOfAnyNumber) {
    const LevelFile file = readLevelFile(12);
    // Block 1 is the arrow with no side and block 4 the Special block; the game's reader keeps
    // both instead of rejecting them.
    EXPECT_TRUE(file.blocks.at(1).randomDirection);
    EXPECT_EQ(file.blocks.at(4).rotationDirection, 0.0f);
    EXPECT_THROW((void)parseLevelFile(12, gameOnlyLevel), LevelFileError)
        << "the level tools still refuse both lines";

    // Each attempt draws the arrow's direction after the star and the hint.
    std::set<float> directions;
    // Over 16 seeds both signs must appear, which shows the direction is drawn rather than fixed.
    for (unsigned seed = 1; seed <= 16; ++seed) {
        GameData data;
        data.config.difficulty = static_cast<int>(Difficulty::Normal);
        vn::getGenerator().seed(seed);
        std::mt19937 copy = vn::getGenerator();
        copy.discard(2);
        // If the third draw of the copy is 7 (odd), the expected direction is 1.0f; if it is 8, it
        // is -1.0f.
        const float expected = copy() % 2 == 1 ? 1.0f : -1.0f;
        const LevelSetup setup = prepareLevel(data, 12);
        EXPECT_EQ(setup.board.at({1, 0})->rotationDirection, expected) << "seed " << seed;
        // The state of 90 written in the level text is kept while only the direction is drawn.
        EXPECT_EQ(setup.board.at({1, 0})->state, 90);
        // The Special block at (1, 1) keeps its direction of 0 and takes no draw.
        EXPECT_EQ(setup.board.at({1, 1})->rotationDirection, 0.0f);
        directions.insert(setup.board.at({1, 0})->rotationDirection);
    }
    EXPECT_EQ(directions, (std::set<float>{-1.0f, 1.0f}));
}

TEST(LevelLoaderDeathTest, ABadLevelEndsTheGameWithTheDataError) {
    // EXPECT_EXIT runs the block in a child process. The box presenter is replaced with one that
    // returns at once, so no dialog holds the child. The child must exit with 255 and print the
    // error line to stderr.
    EXPECT_EXIT(
        {
            platform::linux::setBoxPresenter([](auto, const auto&, const auto&) {});
            showLevelError(LevelFileError("Level 7, line 3: no block lies at the start."));
        },
        testing::ExitedWithCode(255),
        "Error   \\| Asset Manager \\| Level 7, line 3: no block lies at the start\\.");
}

} // namespace
