/*
 * Checks the level generator from start to finish. parseMasks and parsePlan turn text into named
 * masks and numbered plans. generateLevel combines one plan with one mask into level text and a
 * certificate, and parseLevelFile and checkCertificate read that output back. The tests cover
 * parsing, the refusal of malformed text, the refusal of masks that don't suit a plan, identical
 * output for an identical plan, and that the committed levels are remade byte for byte.
 */
#include "tools/levels/Generator.h"

#include "game/rules/LevelFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using testing::HasSubstr;

// Set by the build; the remake test reads design/plan.txt, design/masks.txt, the numbered level
// files and proofs/<n> under it.
const std::filesystem::path levelsFolder = GLIMMERFALL_LEVELS_DIR;

std::string readText(const std::filesystem::path& path) {
    // Binary mode keeps line endings as they are, so the remade text is compared byte for byte
    // with the file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GeneratorTest, ReadsMasksAndPlans) {
    // Two masks separated by a blank line, after a '#' comment line; each 'mask <name>' line is
    // followed by its rows.
    const auto masks =
        levels::parseMasks("# a comment\nmask ring\nxxx\nx.x\nxxx\n\nmask bar\nxsx\n");
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks.at("ring").rows, (std::vector<std::string>{"xxx", "x.x", "xxx"}));
    // at takes {column, row}: (1, 0) is the middle of 'xsx', so the 's' is kept as written.
    EXPECT_EQ(masks.at("bar").at({1, 0}), 's');

    // The positional fields follow the header comment; everything after them is a key=value
    // option.
    const auto plans = levels::parsePlan(
        "# level mask symmetry palette slack target\n"
        "7 ring quarter o5,g1 1-3 -1.5 seed=2 goal=-1 start=1,0 hints=0,0;2,2 stars=1,2 "
        "fewest=3 new=g\n");
    const levels::LevelPlan& plan = plans.at(7);
    EXPECT_EQ(plan.mask, "ring");
    EXPECT_EQ(plan.symmetry, levels::SymmetryKind::QuarterTurn);
    ASSERT_EQ(plan.palette.size(), 2u);
    EXPECT_EQ(plan.palette[1].type, BlockType::Ghost);
    EXPECT_EQ(plan.palette[0].weight, 5);
    // The range '1-3' gives slack 1 and largestSlack 3.
    EXPECT_EQ(plan.slack, 1);
    EXPECT_EQ(plan.largestSlack, 3);
    EXPECT_DOUBLE_EQ(plan.target, -1.5);
    EXPECT_EQ(plan.seed, 2);
    EXPECT_EQ(plan.goalAdjustment, -1);
    EXPECT_EQ(plan.start, (GridCell{1, 0}));
    // Cells are column,row pairs separated by ';'.
    EXPECT_EQ(plan.hints, (std::vector<GridCell>{{0, 0}, {2, 2}}));
    EXPECT_EQ(plan.stars, (std::vector<GridCell>{{1, 2}}));
    EXPECT_EQ(plan.fewestAtLeast, 3);
    EXPECT_EQ(plan.newKind, BlockType::Ghost);
}

TEST(GeneratorTest, RefusesWhatItCannotRead) {
    // Refused masks: rows of unequal width, rows before any 'mask' line, the unknown letter 'q',
    // and a name used twice.
    for (const char* text :
         {"mask a\nxx\nx\n", "xx\n", "mask a\nxq\n", "mask a\nx\n\nmask a\nx\n"}) {
        EXPECT_THROW((void)levels::parseMasks(text), std::runtime_error) << text;
    }
    for (const char* text :
         {"1 m both o 1\n", "1 m spiral o 1 -1\n", "1 m none q 1 -1\n", "1 m none o 3-1 -1\n",
          "1 m none o 1 -1 colour=red\n", "1 m none o 1 -1\n1 m none o 1 -1\n"}) {
        EXPECT_THROW((void)levels::parsePlan(text), std::runtime_error) << text;
    }
}

TEST(GeneratorTest, RefusesAMaskWithoutThePlansSymmetryOrCollectable) {
    levels::LevelPlan plan = levels::parsePlan("3 lopsided lr o 1 -1\n").at(3);
    const levels::Mask lopsided{"lopsided", {"xx.", "xxx"}};
    // The mask's top row has its gap on one side only, so generation must throw rather than return
    // a level.
    try {
        (void)levels::generateLevel(plan, lopsided);
        FAIL() << "generated";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("lacks the plan's symmetry"));
    }

    plan = levels::parsePlan("27 small none o 1 -1\n").at(27); // a collectable at (6, 6)
    const levels::Mask small{"small", {"xxx", "xxx"}};
    try {
        (void)levels::generateLevel(plan, small);
        FAIL() << "generated";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), HasSubstr("no block at the collectable's cell (6, 6)"));
    }
}

TEST(GeneratorTest, TheSamePlanMakesTheSameLevel) {
    const levels::LevelPlan plan =
        levels::parsePlan("14 bar both o5,g1 1-2 -1.2 fewest=2\n").at(14);
    const levels::Mask bar{"bar", {"xxxx", "xxxx", "xxxx"}};
    // One restart of four steps keeps the run short; even so, the result must repeat exactly.
    levels::GeneratorSettings quick;
    quick.restarts = 1;
    quick.steps = 4;
    const levels::GeneratedLevel first = levels::generateLevel(plan, bar, quick);
    const levels::GeneratedLevel second = levels::generateLevel(plan, bar, quick);
    EXPECT_EQ(first.text, second.text);
    EXPECT_EQ(levels::formatCertificate(first.certificate),
              levels::formatCertificate(second.certificate));

    const LevelFile file = parseLevelFile(14, first.text);
    EXPECT_EQ(layoutOf(file).columns, 4);
    EXPECT_GE(first.certificate.fewest, 2);
    // fewest reaches the plan's fewest=2, and limit exceeds fewest by no more than the plan's
    // largest slack of 2.
    EXPECT_LE(first.certificate.limit - first.certificate.fewest, 2);
    EXPECT_THAT(levels::checkCertificate(14, first.text, first.certificate), testing::IsEmpty());

    // Changing only the seed must give different text.
    levels::LevelPlan other = plan;
    other.seed = 1;
    EXPECT_NE(levels::generateLevel(other, bar, quick).text, first.text) << "another variant";
}

// The committed levels are what the tools make of the committed plan: one that the
// generator finds quickly is made again here.
TEST(GeneratorTest, RemakesACommittedLevel) {
    constexpr int level = GLIMMERFALL_REMADE_LEVEL;
    const auto plans = levels::parsePlan(readText(levelsFolder / "design" / "plan.txt"));
    const auto masks = levels::parseMasks(readText(levelsFolder / "design" / "masks.txt"));
    const levels::LevelPlan& plan = plans.at(level);
    // Uses generateLevel's default settings, not the quick ones above.
    const levels::GeneratedLevel made = levels::generateLevel(plan, masks.at(plan.mask));
    // Both the level text and the formatted certificate must equal the committed files exactly.
    EXPECT_EQ(made.text, readText(levelsFolder / std::to_string(level)));
    EXPECT_EQ(levels::formatCertificate(made.certificate),
              readText(levelsFolder / "proofs" / std::to_string(level)));
}

} // namespace
