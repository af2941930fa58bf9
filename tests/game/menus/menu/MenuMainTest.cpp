// The main menu: its rows and badges by progress, Continue and Play, and the
// confirmation question.
#include "game/menus/menu/Menu.h"
#include "tests/game/menus/menu/MenuFixture.h"

namespace {

using menutest::MenuFixture;
using Texts = std::vector<std::string>;

// One parameter set: a progress mutator applied to the stats before the menu opens, and the
// expected rows. Index 0 of spacing and badges always means Continue, even when the expected rows
// omit it; the test then skips that index.
struct RowsCase {
    const char* name;
    std::function<void(Stats&)> progress;
    Texts rows;
    // Space below Continue (when shown), Play and Album, in layout units.
    std::vector<float> spacing;
    // Which of those rows carry a "New!" badge.
    std::vector<bool> badges;
};

// Each RowsCase opens a fresh menu on the shared fixture, so the cases never see each other's
// stats.
class MainMenuRowsTest : public MenuFixture, public testing::WithParamInterface<RowsCase> {};

TEST_P(MainMenuRowsTest, FollowTheProgress) {
    const RowsCase& c = GetParam();
    c.progress(gameData.stats);
    open("");
    Submenu* main = menu->mainSubmenu;
    EXPECT_EQ(rowTexts(main), c.rows);
    // Maps expectation index i to the button index. With Continue shown, first is 0 and i equals
    // the button index. With firstStartRows, first is 1, so i = 1 reads buttons[0] (Play) and i =
    // 2 reads buttons[1] (Album).
    const std::size_t first = c.rows.front() == "Continue" ? 0 : 1;
    for (std::size_t i = first; i < 3; ++i) {
        const Button* row = main->buttons[i - first];
        SCOPED_TRACE(row->getOptionText());
        EXPECT_FLOAT_EQ(row->properties.spacing, c.spacing[i] * gameData.scale);
        // A badge is a vn::Label set as the row's header; a failed cast means the row has no
        // badge.
        const auto* badge = dynamic_cast<const vn::Label*>(row->properties.header);
        // ASSERT rather than EXPECT: when the badge's presence is wrong, the test ends before the
        // badge's fields are read.
        ASSERT_EQ(badge != nullptr, static_cast<bool>(c.badges[i]));
        if (badge != nullptr) {
            EXPECT_EQ(badge->getString(), "New!");
            EXPECT_EQ(row->properties.headerStyle, 1);
            EXPECT_FLOAT_EQ(row->properties.headerOffset, -48.0f * gameData.scale);
        }
    }
    // The return rows of the pages below follow the Continue row.
    const int c0 = first == 0 ? 1 : 0;
    // Worked example: with Continue shown, c0 = 1, so the difficulty, album, options and extras
    // pages return to rows 1, 2, 3 and 4. Without Continue they shift down by one. The play page
    // is expected to return to row 1 in both cases.
    EXPECT_EQ(menu->playSubmenu->returnIndex, 1);
    EXPECT_EQ(menu->difficultySubmenu->returnIndex, c0);
    EXPECT_EQ(menu->albumSubmenu->returnIndex, 1 + c0);
    EXPECT_EQ(menu->optionsSubmenu->returnIndex, 2 + c0);
    EXPECT_EQ(menu->extrasSubmenu->returnIndex, 3 + c0);
}

// Shared with the Reset Progress test, which expects a fresh menu to show firstStartRows.
const Texts firstStartRows{"Play", "Album", "Options", "Extras", "Quit Game"};
const Texts laterRows{"Continue", "Play", "Album", "Options", "Extras", "Quit Game"};

// Across these cases, the row above a badged row gets 36 and the badged row gets 30. With both
// badges, Play is both the badged row and the row above Album, so it gets 66 = 36 + 30.
INSTANTIATE_TEST_SUITE_P(
    Progress, MainMenuRowsTest,
    testing::Values(
        RowsCase{"first start", [](Stats&) {}, firstStartRows, {0, 0, 0}, {false, false, false}},
        RowsCase{"level 1 new",
                 [](Stats& s) { s.levels[0] = Stats::levelUnlocked; },
                 laterRows,
                 {36, 30, 0},
                 {false, true, false}},
        RowsCase{"the 21st level new counts too",
                 [](Stats& s) {
                     // Index 20 is the 21st level; an unlocked level there still badges Play.
                     s.levels[0] = Stats::levelSolved;
                     s.levels[20] = Stats::levelUnlocked;
                 },
                 laterRows,
                 {36, 30, 0},
                 {false, true, false}},
        RowsCase{"the 22nd level does not",
                 [](Stats& s) {
                     // Index 21, one further on, gives no badge and no extra spacing, even though
                     // Continue is still shown because level 1 is solved.
                     s.levels[0] = Stats::levelSolved;
                     s.levels[21] = Stats::levelUnlocked;
                 },
                 laterRows,
                 {0, 0, 0},
                 {false, false, false}},
        RowsCase{"a new sticker",
                 [](Stats& s) {
                     s.levels[0] = Stats::levelSolved;
                     // Locks every sticker first, so that only the one set below is new, whatever
                     // states the stats start with.
                     s.stickers.fill(Stats::stickerLocked);
                     s.stickers[19] = Stats::stickerNew;
                 },
                 laterRows,
                 {0, 36, 30},
                 {false, false, true}},
        RowsCase{"both badges",
                 [](Stats& s) {
                     s.levels[0] = Stats::levelSolved;
                     s.levels[1] = Stats::levelUnlocked;
                     s.stickers.fill(Stats::stickerLocked);
                     s.stickers[0] = Stats::stickerNew;
                 },
                 laterRows,
                 {36, 66, 30},
                 {false, true, true}},
        RowsCase{"a new sticker beyond the first chapter",
                 [](Stats& s) {
                     // No level is touched here, so the rows stay those of a first start, and
                     // sticker 20 adds no Album badge.
                     s.stickers.fill(Stats::stickerLocked);
                     s.stickers[20] = Stats::stickerNew;
                 },
                 firstStartRows,
                 {0, 0, 0},
                 {false, false, false}}));

TEST_F(MenuFixture, ContinueStartsTheLastLevelOfTheFirstChapter) {
    // Pairs of (stats.last, level started). A last of 7 starts level 7; a last of 35 starts level
    // 1 instead.
    const std::pair<int, int> cases[] = {{7, 7}, {35, 1}};
    for (const auto& [last, started] : cases) {
        // The loop reuses one fixture, so the record of started levels from the previous pair is
        // cleared first.
        levelsStarted.clear();
        gameData.stats.levels[0] = Stats::levelSolved;
        gameData.stats.last = last;
        open("");
        ASSERT_EQ(rowTexts(menu->mainSubmenu)[0], "Continue");
        choose(0);
        EXPECT_EQ(levelsStarted, std::vector<int>{started}) << "last " << last;
        // An empty returnTo marker means the level returns to the main menu afterwards.
        EXPECT_EQ(gameData.returnTo, "") << "a level from the main menu comes back to it";
        // Lets the started level's scene replace the menu within 4 seconds before the next pair
        // reopens the menu.
        EXPECT_TRUE(stepUntilSceneChanges(4.0f));
    }
}

struct PlayCase {
    int state;                    // of level 1
    Submenu* scenes::Menu::*page; // null: level 1 starts
};

class PlayRowTest : public MenuFixture, public testing::WithParamInterface<PlayCase> {};

TEST_P(PlayRowTest, GoesByTheStateOfLevelOne) {
    const PlayCase& c = GetParam();
    gameData.stats.levels[0] = c.state;
    open("");
    // A locked level 1 hides Continue, which puts Play at row 0; in every other state Play is row
    // 1.
    choose(c.state == Stats::levelLocked ? 0 : 1);
    // Per the cases, an unlocked or started level 1 starts at once. A solved level 1 opens the
    // play page, and a locked one opens the difficulty page.
    if (c.page != nullptr) {
        // Dereferences the member pointer on this test's menu to get the expected page.
        EXPECT_EQ(menu->currentSubmenu, menu->*c.page);
        EXPECT_TRUE(levelsStarted.empty());
    } else {
        EXPECT_EQ(levelsStarted, std::vector<int>{1});
    }
}

INSTANTIATE_TEST_SUITE_P(
    LevelOne, PlayRowTest,
    testing::Values(PlayCase{Stats::levelLocked, &scenes::Menu::difficultySubmenu},
                    PlayCase{Stats::levelUnlocked, nullptr}, PlayCase{Stats::levelStarted, nullptr},
                    PlayCase{Stats::levelSolved, &scenes::Menu::playSubmenu},
                    PlayCase{Stats::levelSolvedWithStar, &scenes::Menu::playSubmenu}));

TEST_F(MenuFixture, NoOnTheQuestionReturnsToTheRowThePlayerLeft) {
    gameData.stats.levels[0] = Stats::levelSolved;
    open("");
    choose(5); // Quit Game
    ASSERT_EQ(menu->currentSubmenu, menu->confirmationSubmenu);
    EXPECT_EQ(rowTexts(menu->confirmationSubmenu), (Texts{"Are you sure?", "Yes", "No"}));
    // The caption row is disabled, so the cursor cannot land on it.
    EXPECT_EQ(rowsEnabled(menu->confirmationSubmenu), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(menu->confirmationSubmenu->index, 1) << "the caption cannot be chosen";
    choose(2); // No
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    // "No" brings the cursor back to Quit Game, the row the question came from.
    EXPECT_EQ(menu->mainSubmenu->index, 5);

    // From the options the same question resets the progress; "No" leads back there.
    choose(3);
    choose(4);
    ASSERT_EQ(menu->currentSubmenu, menu->confirmationSubmenu);
    choose(2);
    EXPECT_EQ(menu->currentSubmenu, menu->optionsSubmenu);
    EXPECT_EQ(menu->optionsSubmenu->index, 4);
    // Answering "No" leaves the progress unchanged.
    EXPECT_EQ(gameData.stats.levels[0], Stats::levelSolved);
}

TEST_F(MenuFixture, ResetProgressOpensAFreshMenuAndKeepsTheOldProgressInTheBackups) {
    // Ten saves: "Stats.backup.2" holds the tenth.
    gameData.stats.levels[0] = Stats::levelSolved;
    // Sets a distinct progress before the saves, so that the backup's content can be compared
    // after the reset.
    gameData.stats.last = 1;
    for (int i = 0; i < 10; ++i) {
        gameData.stats.save(false);
    }
    // Must be non-empty; otherwise the later comparison could pass with no backup at all.
    const std::string before = dataFolder.read("Stats.backup.2");
    ASSERT_FALSE(before.empty());
    open("");
    choose(3); // Options
    choose(4); // Reset Progress
    ASSERT_EQ(menu->currentSubmenu, menu->confirmationSubmenu);
    scenes::Menu* old = menu;
    // Keeps the Yes button itself, so it can be pressed a second time after the reset has begun.
    Button* yes = menu->confirmationSubmenu->buttons[1];
    yes->select();
    // 0.2 s is enough for the reset to apply while the scene is still fading out.
    step(0.2f);
    EXPECT_EQ(gameData.stats.levels[0], Stats::levelLocked);
    EXPECT_EQ(gameData.stats.last, -1);
    EXPECT_EQ(dataFolder.read("Stats.backup.2"), before) << "the old progress stays there";
    // Marks level 6 solved so that a second reset would show up as that level becoming locked
    // again.
    gameData.stats.levels[5] = Stats::levelSolved;
    yes->select(); // a second Yes while the scene fades out changes nothing
    EXPECT_EQ(gameData.stats.levels[5], Stats::levelSolved);
    // Undoes the marker, so the fresh menu and the reread below see exactly the reset state.
    gameData.stats.levels[5] = Stats::levelLocked;
    ASSERT_TRUE(stepUntilSceneChanges(4.0f));
    auto* fresh = dynamic_cast<scenes::Menu*>(core->getScene());
    ASSERT_NE(fresh, nullptr);
    // The fresh menu must be a new scene object, not the old one reused.
    ASSERT_NE(fresh, old);
    // The fixture's helpers act on menu, so it must point at the new scene before choose is
    // called.
    menu = fresh;
    step(2.0f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    EXPECT_EQ(rowTexts(menu->mainSubmenu), firstStartRows);
    // On the fresh menu, row 0 is Play, and a first start sends Play to the difficulty page.
    choose(0);
    EXPECT_EQ(menu->currentSubmenu, menu->difficultySubmenu);

    Stats reread;
    // Load needs the game data pointer set before it is called.
    reread.gameData = &gameData;
    reread.load();
    EXPECT_EQ(reread.levels[0], Stats::levelLocked) << "the reset was saved";
}

} // namespace
