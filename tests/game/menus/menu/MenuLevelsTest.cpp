// Level selection: which chapters and levels can be started, the level rows' marks,
// the difficulty page, Random Level and the hand-over to a level.
#include "game/menus/menu/Menu.h"
#include "game/shell/transitions/SceneMakers.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <set>

namespace {

using menutest::LevelScene;
using menutest::MenuFixture;

// Only chapters 1 and 2 can open, each needing its first level (1 or 21) unlocked. Levels 41, 61
// and 81 being solved leaves chapters 3 to 5 closed.
TEST_F(MenuFixture, OnlyTheFirstTwoChaptersOpenAndOnlyWhenTheirFirstLevelIs) {
    struct Case {
        std::vector<int> open; // levels unlocked (1-based)
        std::vector<bool> chapters;
    };
    const Case cases[] = {
        {{1}, {true, false, false, false, false}},
        // The second chapter shows the closing screen; the others stay closed.
        {{1, 21, 41, 61, 81}, {true, true, false, false, false}},
        {{21}, {false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        gameData.stats.reset(true);
        for (int level : c.open) {
            // Level numbers are 1-based, and stats.levels is indexed from 0.
            gameData.stats.levels[static_cast<std::size_t>(level - 1)] = Stats::levelSolved;
        }
        open("Play");
        std::vector<bool> enabled = rowsEnabled(menu->playSubmenu);
        EXPECT_EQ(rowTexts(menu->playSubmenu),
                  (std::vector<std::string>{"Chapter 1", "Chapter 2", "Chapter 3", "Chapter 4",
                                            "Chapter 5", "Random Level", "Back"}));
        // Drops Random Level and Back, keeping the five chapter rows.
        enabled.resize(5);
        EXPECT_EQ(enabled, c.chapters);
        // The fifth chapter row has 36 units of spacing before Random Level.
        EXPECT_FLOAT_EQ(menu->playSubmenu->buttons[4]->properties.spacing, 36.0f * gameData.scale);
    }
}

TEST_F(MenuFixture, LevelRowsShowTheirStateAndNameOnOneLine) {
    Stats& stats = gameData.stats;
    stats.levels[0] = Stats::levelSolvedWithStar;
    stats.levels[1] = Stats::levelSolved;
    stats.levels[2] = Stats::levelUnlocked; // new: badge; the row above gets 36
    stats.levels[3] = Stats::levelStarted;
    stats.levels[9] = Stats::levelUnlocked;  // the last row: 66 below
    stats.levels[12] = Stats::levelUnlocked; // new on the second half: Next gets the badge
    open("Play");
    const Submenu* first = menu->stagePages[0];
    ASSERT_EQ(first->buttons.size(), 12U);
    const float s = gameData.scale;
    // Only rows whose level is not locked are enabled. Next (row 10) stays off because level 11 is
    // locked, yet level 13 being new still gives it a header.
    const std::vector<bool> enabled{true,  true,  true,  true, false, false,
                                    false, false, false, true, false, true};
    EXPECT_EQ(rowsEnabled(first), enabled) << "Next opens once level 11 is open";

    const Button* starred = first->buttons[0];
    EXPECT_EQ(starred->properties.frame, "#ButtonStar.png");
    EXPECT_EQ(starred->properties.activeColor, accentColor);
    EXPECT_TRUE(first->buttons[1]->properties.frame.empty());
    // A row above a new level's badge gets 36. The new row itself gets 30, and row 9 gets 72 so
    // the badge of Next fits.
    EXPECT_FLOAT_EQ(first->buttons[1]->properties.spacing, 36.0f * s);
    EXPECT_NE(first->buttons[2]->properties.header, nullptr);
    EXPECT_FLOAT_EQ(first->buttons[2]->properties.spacing, 30.0f * s);
    EXPECT_FLOAT_EQ(first->buttons[8]->properties.spacing, 36.0f * s);
    EXPECT_NE(first->buttons[9]->properties.header, nullptr);
    EXPECT_FLOAT_EQ(first->buttons[9]->properties.spacing, 72.0f * s)
        << "room for the badge of Next";
    const Button* next = first->buttons[10];
    EXPECT_EQ(next->getOptionText(), "Next");
    EXPECT_NE(next->properties.header, nullptr);
    EXPECT_FLOAT_EQ(next->properties.spacing, 30.0f * s);

    // Names keep no tab: the first one becomes a space.
    for (int page = 0; page < 10; ++page) {
        for (int row = 0; row < 10; ++row) {
            // Page p, row r is level 10p + r + 1. For example, page 2, row 3 is level 24.
            const int level = 10 * page + row + 1;
            std::string name = gameData.texts.levelNames[static_cast<std::size_t>(level - 1)];
            // Only the first tab is turned into a space.
            if (const auto tab = name.find('\t'); tab != std::string::npos) {
                name[tab] = ' ';
            }
            EXPECT_EQ(menu->stagePages[static_cast<std::size_t>(page)]
                          ->buttons[static_cast<std::size_t>(row)]
                          ->getOptionText(),
                      name);
        }
    }
}

TEST_F(MenuFixture, StartingALevelRecordsWhereTheMenuReopens) {
    for (std::size_t i = 0; i < 20; ++i) {
        gameData.stats.levels[i] = Stats::levelSolved;
    }
    gameData.stats.chapters[0] = Stats::chapterIntroSeen;
    gameData.stats.last = 3;
    struct Case {
        const char* name;
        std::function<void()> start;
        int level;
        const char* marker;
    };
    // The three ways in. Continue starts stats.last (3) and leaves the marker empty. Play, Chapter
    // 1, Next and row 4 reach level 15 (the second page starts at level 11) and record "1".
    // startLevel(2, 0) records "Stage 0".
    const Case cases[] = {
        {"Continue", [&] { choose(0); }, 3, ""},
        {"from a level list",
         [&] {
             choose(1);
             choose(0);
             choose(10);
             choose(4);
         },
         15, "1"},
        {"a chapter", [&] { menu->startLevel(2, 0); }, 2, "Stage 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levelsStarted.clear();
        open("");
        c.start();
        EXPECT_EQ(levelsStarted, std::vector<int>{c.level});
        EXPECT_EQ(gameData.returnTo, c.marker);
        EXPECT_FALSE(menu->currentSubmenu->active) << "the page closes";
        // A second press during the fade starts nothing more.
        menu->startLevel(c.level, -1);
        // Four seconds leave room for the fade out to the level scene.
        ASSERT_TRUE(stepUntilSceneChanges(4.0f));
        EXPECT_EQ(levelsStarted.size(), 1U);
        const auto* level = dynamic_cast<LevelScene*>(core->getScene());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->level, c.level);
    }
}

TEST_F(MenuFixture, LevelsOutsideTheEditionDoNotStart) {
    gameData.stats.levels.fill(Stats::levelSolved);
    open("Play");
    // Every level is solved, yet 21 and 100 are refused, as are 0 and -1.
    for (int level : {21, 100, 0, -1}) {
        menu->startLevel(level, -1);
    }
    step(3.0f);
    EXPECT_TRUE(levelsStarted.empty());
    EXPECT_EQ(core->getScene(), menu);
}

TEST_F(MenuFixture, TheIntroComesFirstUntilItWasSeen) {
    std::vector<std::string> made;
    // Replaces the fixture's intro maker for this test only. The destructor still restores the
    // makers saved before the fixture's own.
    sceneMakers().intro = [&made](vn::Core* on) {
        made.emplace_back("intro");
        return new LevelScene(on, 0);
    };
    // Clears the intro-seen flag the fixture sets.
    gameData.stats.chapters[0] = 0;
    gameData.stats.levels[0] = Stats::levelUnlocked;
    open("");
    menu->startLevel(1, -1);
    EXPECT_EQ(made, std::vector<std::string>{"intro"});
    step(0.25f);
    menu->startLevel(1, -1); // a second press during the fade: the intro is made once
    EXPECT_EQ(made, std::vector<std::string>{"intro"});
    EXPECT_TRUE(levelsStarted.empty());
    // The first menu must leave before a second is opened, since the replaced menu keeps
    // listening.
    ASSERT_TRUE(stepUntilSceneChanges(4.0f));

    gameData.stats.chapters[0] = Stats::chapterIntroSeen;
    open("");
    menu->startLevel(1, -1);
    EXPECT_EQ(levelsStarted, std::vector<int>{1});
}

TEST_F(MenuFixture, RandomLevelPicksAnOpenLevelOfTheFirstChapter) {
    Stats& stats = gameData.stats;
    stats.levels.fill(Stats::levelSolved);
    for (std::size_t i = 0; i < 20; ++i) {
        // Level 1 is set to solved below, levels 5 and 12 are started, and the rest of the first
        // chapter is locked. Started counts as open, so every pick must be 1, 5 or 12.
        stats.levels[i] = i == 4 || i == 11 ? Stats::levelStarted : Stats::levelLocked;
    }
    stats.levels[0] = Stats::levelSolved; // the chapter list needs level 1 solved
    std::set<int> picked;
    for (int round = 0; round < 12; ++round) {
        levelsStarted.clear();
        open("Play", 1.5f);
        // Row 5 of the Play page is Random Level.
        choose(5);
        ASSERT_EQ(levelsStarted.size(), 1U);
        picked.insert(levelsStarted.front());
        EXPECT_EQ(gameData.returnTo, "Play");
        ASSERT_TRUE(stepUntilSceneChanges(4.0f));
    }
    EXPECT_TRUE(std::includes(std::set<int>{1, 5, 12}.begin(), std::set<int>{1, 5, 12}.end(),
                              picked.begin(), picked.end()));

    // With the first chapter closed (an edited file) the row does nothing.
    for (std::size_t i = 0; i < 20; ++i) {
        // With all of the first chapter locked, the Play page's Random Level row starts nothing
        // and the scene stays the menu.
        stats.levels[i] = Stats::levelLocked;
    }
    levelsStarted.clear();
    open("Play", 1.5f);
    choose(5);
    EXPECT_TRUE(levelsStarted.empty());
    EXPECT_EQ(core->getScene(), menu);
}

TEST_F(MenuFixture, TheDifficultyPageShowsTheChosenDifficultyAndStartsLevelOne) {
    gameData.config.difficulty = 0;
    gameData.config.loaded = true;
    open("");
    // On fresh progress the first row, Play, leads to the difficulty page rather than the
    // chapters.
    choose(0); // Play, on a first start
    Submenu* page = menu->difficultySubmenu;
    ASSERT_EQ(menu->currentSubmenu, page);
    // The choice, five description lines, Start, Back.
    ASSERT_EQ(page->buttons.size(), 8U);
    const auto shown = [&] {
        std::vector<std::string> lines = rowTexts(page);
        return std::vector<std::string>(lines.begin(), lines.begin() + 6);
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "Casual", "For players willing to", "accept help more often", "",
                           "You can change the difficulty", "anytime in the options menu."}));
    const float s = gameData.scale;
    // Negative spacing pulls the description lines closer together. The blank row 3 gets -32 and
    // Start gets 30.
    const std::vector<float> spacing{64, -18, -18, -32, -18, 30};
    for (std::size_t row = 0; row < spacing.size(); ++row) {
        EXPECT_FLOAT_EQ(page->buttons[row]->properties.spacing, spacing[row] * s) << row;
    }
    EXPECT_EQ(page->buttons[4]->properties.disabledColor, greyColor);
    // The blank line is white when disabled, and the text lines are grey.
    EXPECT_EQ(page->buttons[3]->properties.disabledColor, (vn::Color{255, 255, 255, 255}));
    EXPECT_EQ(page->index, 0) << "the description lines cannot be chosen";

    // Two steps right move difficulty from 0 to 2. Only the description changes, and the note on
    // row 4 stays.
    move(Direction::Right);
    move(Direction::Right);
    EXPECT_EQ(gameData.config.difficulty, 2);
    EXPECT_EQ(shown()[1], "For experienced players");
    EXPECT_EQ(shown()[4], "You can change the difficulty");

    choose(6); // Start
    EXPECT_EQ(levelsStarted, std::vector<int>{1});
    // A fresh Config loaded from disk shows what Start wrote.
    Config saved;
    saved.load();
    EXPECT_EQ(saved.difficulty, 2) << "Start saves the settings first";
}

} // namespace
