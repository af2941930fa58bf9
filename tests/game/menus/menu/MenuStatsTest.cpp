// The three stats pages in the menu scene on a headless core: their rows, the walk with
// Next and Previous and where the cursor lands, the block grid of the third page, the
// album time brought up to date, a language change, and progress files edited by hand
// that must neither crash the pages and level lists nor show nonsense.
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/StatsText.h"
#include "game/shell/Scrambler.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <string>
#include <vector>

namespace {

using menutest::MenuFixture;

constexpr vn::Color white{255, 255, 255, 255};

// A player some way into the first chapter: levels won, stars, artifacts and records.
void playedSome(Stats& stats) {
    for (std::size_t i = 0; i < 12; ++i) {
        stats.levels[i] = i % 3 == 0 ? Stats::levelSolvedWithStar : Stats::levelSolved;
        if (i % 3 == 0) {
            stats.stickers[i] = i == 9 ? Stats::stickerNew : Stats::stickerSeen;
        }
    }
    stats.levels[12] = Stats::levelUnlocked;
    stats.collectables = 0b1011;
    stats.time = 5025;
    stats.albumTime = 312;
    stats.record = {6, 7, 845, 10};
    stats.blocksColored = 1843;
    stats.blocksDecolored = 1210;
    stats.particles = 25631;
    stats.blocksUsed = {512, 40, 0, 77, 9, 0};
    stats.last = 13;
}

class MenuStatsTest : public MenuFixture {
protected:
    // The extras page, then its Stats row chosen with the keys.
    void openFirstStatsPage() {
        open("Extras");
        ASSERT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
        choose(2);
        ASSERT_EQ(menu->currentSubmenu, menu->statsPages[0]);
    }

    // Which rows of a page are highlighted.
    static std::vector<bool> highlighted(const Submenu* page) {
        std::vector<bool> lit;
        for (const Button* row : page->buttons) {
            lit.push_back(row->active);
        }
        return lit;
    }

    // The texts of the three pages, with the captions of the first two.
    [[nodiscard]] std::vector<std::string> captions(const Submenu* page) const {
        std::vector<std::string> texts;
        for (const Button* row : page->buttons) {
            const auto* caption = dynamic_cast<const vn::Label*>(row->properties.header);
            texts.push_back(caption != nullptr ? caption->getString() : std::string());
        }
        return texts;
    }
};

TEST_F(MenuStatsTest, ThePagesShowTheRecordAndWalkWithNextAndPrevious) {
    playedSome(gameData.stats);
    const StatsValues values = statsValues(gameData.stats, gameData.texts.levelNames);
    ASSERT_EQ(values.firstPage[3], "Gigabat (0:14:05)");
    ASSERT_EQ(values.firstPage[4], "Under the Sea (6x)");

    openFirstStatsPage();
    Submenu* first = menu->statsPages[0];
    Submenu* second = menu->statsPages[1];
    Submenu* third = menu->statsPages[2];
    EXPECT_EQ(rowTexts(first),
              (std::vector<std::string>{"11.3%", "1:23:45", "0:05:12", "Gigabat (0:14:05)",
                                        "Under the Sea (6x)", "Next", "Back"}));
    EXPECT_EQ(captions(first),
              (std::vector<std::string>{"Completion", "Time played", "Time spent in the album",
                                        "Longest played level", "Most repeated level", "", ""}));
    EXPECT_EQ(rowsEnabled(first),
              (std::vector<bool>{false, false, false, false, false, true, true}));
    EXPECT_EQ(first->index, 5) << "the cursor opens on Next";
    EXPECT_EQ(highlighted(first),
              (std::vector<bool>{false, false, false, false, false, true, false}));

    choose(5);
    ASSERT_EQ(menu->currentSubmenu, second);
    EXPECT_EQ(rowTexts(second), (std::vector<std::string>{"3 / 10", "4 / 100", "1843", "1210",
                                                          "25631", "Next", "Previous", "Back"}));
    EXPECT_EQ(captions(second),
              (std::vector<std::string>{"Artifacts found", "Memories unlocked", "Blocks charged",
                                        "Blocks discharged", "Power orbs emitted", "", "", ""}));
    EXPECT_EQ(second->index, 5);

    choose(5);
    ASSERT_EQ(menu->currentSubmenu, third);
    EXPECT_EQ(rowTexts(third), (std::vector<std::string>{"Blocks used", "Previous", "Back"}));
    EXPECT_EQ(rowsEnabled(third), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(third->index, 1) << "the cursor opens on Previous";

    // Previous leaves the cursor on the second page's own Previous, so that presses walk
    // back page by page.
    choose(1);
    ASSERT_EQ(menu->currentSubmenu, second);
    EXPECT_EQ(second->index, 6);
    EXPECT_EQ(highlighted(second),
              (std::vector<bool>{false, false, false, false, false, false, true, false}));
    select();
    step(1.5f);
    ASSERT_EQ(menu->currentSubmenu, first);
    EXPECT_EQ(first->index, 5);

    // Back from any page returns to the extras page, on Stats.
    choose(6);
    ASSERT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
    EXPECT_EQ(menu->extrasSubmenu->index, 2);
    EXPECT_FALSE(first->active);
}

TEST_F(MenuStatsTest, PreviousWithTheMouseHighlightsNothing) {
    openFirstStatsPage();
    choose(5);
    choose(5);
    ASSERT_EQ(menu->currentSubmenu, menu->statsPages[2]);
    switchControls(Controls::Mouse);
    menu->statsPages[2]->buttons[1]->select();
    step(1.5f);
    Submenu* second = menu->statsPages[1];
    ASSERT_EQ(menu->currentSubmenu, second);
    EXPECT_EQ(highlighted(second), std::vector<bool>(second->buttons.size(), false));
}

TEST_F(MenuStatsTest, TheGridShowsEachKindItsIconAndCount) {
    playedSome(gameData.stats);
    openFirstStatsPage();
    const float s = gameData.scale;
    Submenu* third = menu->statsPages[2];
    // blocksUsed = {512, 40, 0, 77, 9, 0} by kind; slots show kinds 0, 3, 5, 1, 2, 4.
    const struct {
        bool used;
        const char* count;
        bool icon;
    } slots[] = {{true, "512", false}, {true, "77", false}, {false, "-", false},
                 {true, "40", true},   {false, "-", false}, {true, "9", true}};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        vn::Sprite* picture = menu->blockSprites[i];
        vn::Label* label = menu->blockLabels[i];
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(picture->getTransformationalParent(), third);
        EXPECT_EQ(picture->getParent(), menu->output);
        EXPECT_EQ(picture->getZOrder(), 2);
        EXPECT_EQ(picture->getRenderTarget(), gameData.renderTargetAt(2));
        EXPECT_FLOAT_EQ(picture->getScale(vn::Axis::X), gameData.interfaceScale);
        const vn::Vector2<float> at{(i % 2 == 1 ? 84.0f : -84.0f) * s,
                                    (static_cast<float>(i / 2) * 200.0f + 172.0f) * s};
        EXPECT_FLOAT_EQ(picture->getPosition().x, at.x);
        EXPECT_FLOAT_EQ(picture->getPosition().y, at.y);
        EXPECT_FLOAT_EQ(picture->getOpacity(), slots[i].used ? 1.0f : 0.375f);
        const vn::Color tint = picture->getColor();
        EXPECT_EQ(tint.r, slots[i].used ? 255 : 0);
        EXPECT_EQ(picture->getChildren().size(), slots[i].icon ? 1u : 0u) << "the icon";

        EXPECT_EQ(label->getString(), slots[i].count);
        EXPECT_EQ(label->getParent(), third);
        EXPECT_FLOAT_EQ(label->getPosition().y, at.y + 80.0f * s);
        EXPECT_EQ(label->getColor().r, slots[i].used ? 255 : 96);
    }
    // The page stands 16 x scale above the middle of the view.
    EXPECT_FLOAT_EQ(third->getPosition().y, gameData.resolution.y * 0.5f - 16.0f * s);
}

TEST_F(MenuStatsTest, AFreshRecordShowsBlackSlotsWithoutIcons) {
    openFirstStatsPage();
    EXPECT_EQ(rowTexts(menu->statsPages[0]),
              (std::vector<std::string>{"0%", "0:00:00", "0:00:00", "-", "-", "Next", "Back"}));
    EXPECT_EQ(
        rowTexts(menu->statsPages[1]),
        (std::vector<std::string>{"0 / 10", "0 / 100", "0", "0", "0", "Next", "Previous", "Back"}));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(menu->blockSprites[i]->getColor().r, 0) << i;
        EXPECT_TRUE(menu->blockSprites[i]->getChildren().empty()) << i;
        EXPECT_EQ(menu->blockLabels[i]->getString(), "-") << i;
    }
}

TEST_F(MenuStatsTest, TheExtrasPageBringsTheAlbumTimeUpToDate) {
    gameData.stats.albumTime = 10;
    openFirstStatsPage();
    EXPECT_EQ(rowTexts(menu->statsPages[0])[2], "0:00:10");
    // Time in the album passes; the other values stay as the menu read them.
    gameData.stats.albumTime = 3725;
    gameData.stats.time = 99;
    cancel();
    step(1.5f);
    ASSERT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
    choose(2);
    EXPECT_EQ(rowTexts(menu->statsPages[0])[2], "1:02:05");
    EXPECT_EQ(rowTexts(menu->statsPages[0])[1], "0:00:00");
}

// A language change builds the pages again on the same page nodes.
TEST_F(MenuStatsTest, ALanguageChangeRelabelsThePagesInPlace) {
    playedSome(gameData.stats);
    openFirstStatsPage();
    const std::string font = gameData.fontName;
    const std::string title = gameData.titleFontName;
    const std::string second = gameData.secondTitleFontName;
    gameData.texts.load(&gameData, 1);
    menu->onLanguageChanged(font, title, second);
    step(0.5f);

    EXPECT_EQ(captions(menu->statsPages[0])[0], "Postup");
    EXPECT_EQ(rowTexts(menu->statsPages[0])[5], "Následující");
    EXPECT_EQ(rowTexts(menu->statsPages[1])[6], "Předchozí");
    EXPECT_EQ(rowTexts(menu->statsPages[2])[0], "Použito kostek");
    EXPECT_TRUE(scenes::Menu::hasRows(menu->statsPages[0]));
    EXPECT_TRUE(menu->extrasSubmenu->buttons[2]->properties.enabled);
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_NE(menu->blockSprites[i], nullptr);
        EXPECT_EQ(menu->blockSprites[i]->getTransformationalParent(), menu->statsPages[2]);
    }
    EXPECT_EQ(menu->blockLabels[0]->getString(), "512");
    EXPECT_FLOAT_EQ(menu->statsPages[2]->getPosition().y,
                    gameData.resolution.y * 0.5f - 16.0f * gameData.scale)
        << "moved once, not once per build";
}

// Progress files edited by hand. Each case is one file; what it must show is checked,
// and every stats page and level list is opened.
struct EditedFile {
    const char* name;
    const char* members;
    // The level page the level-page marker opens on; -1 the main menu. With level 1 won,
    // the main menu's Continue row puts a last level outside 1 to 20 back to 1.
    int last;
    std::vector<std::pair<int, std::string>> texts; // (page * 10 + row, text)
};

// The case's name in test listings.
void PrintTo(const EditedFile& file, std::ostream* out) {
    *out << file.name;
}

class MenuEditedProgressTest : public MenuFixture,
                               public testing::WithParamInterface<EditedFile> {};

TEST_P(MenuEditedProgressTest, PagesAndLevelListsOpenWithSaneTexts) {
    const EditedFile& c = GetParam();
    // Levels 1 to 3 won, unless the case says otherwise (the first of two members of
    // one name is the one taken).
    std::string text = std::string("{ ") + c.members + ", \"levels\" : [ 3, 4, 3 ] }";
    scramble(text.data(), text.size());
    dataFolder.write("Stats", text);
    gameData.stats.reset(false);
    gameData.stats.load();
    ASSERT_TRUE(gameData.stats.loaded);

    // The level-page marker opens the page of the last level played.
    open("Level");
    if (c.last == -1) {
        EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    } else {
        const auto k = static_cast<std::size_t>((c.last - 1) / 10);
        ASSERT_EQ(menu->currentSubmenu, menu->stagePages[k]);
        EXPECT_EQ(menu->currentSubmenu->index, (c.last - 1) % 10);
    }

    const std::vector<Submenu*> pages{menu->statsPages[0], menu->statsPages[1],
                                      menu->statsPages[2], menu->stagePages[0],
                                      menu->stagePages[1], menu->stagePages[9]};
    for (Submenu* page : pages) {
        menu->openSubmenu(0.4f, page, false, 1.0f, false);
        step(1.0f);
        ASSERT_EQ(menu->currentSubmenu, page);
        EXPECT_TRUE(page->active);
        EXPECT_GE(page->index, 0) << "a row takes the cursor";
    }
    for (const auto& [where, expected] : c.texts) {
        const Submenu* page = menu->statsPages[static_cast<std::size_t>(where / 10)];
        EXPECT_EQ(rowTexts(page)[static_cast<std::size_t>(where % 10)], expected) << where;
    }
    // The level lists name their levels, whatever the states said.
    const std::vector<std::string> rows = rowTexts(menu->stagePages[9]);
    EXPECT_EQ(rows[9], "Prophecy");
    EXPECT_EQ(menu->blockLabels.size(), 6u);
    for (const vn::Label* label : menu->blockLabels) {
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->getString().empty());
    }
}

const EditedFile editedFiles[] = {
    {"lastNegative", "\"last\" : -7", 1, {}},
    {"lastZero", "\"last\" : 0", 1, {}},
    {"lastPastTheLevels", "\"last\" : 101", 1, {}},
    {"lastHuge", "\"last\" : 2147483647", 1, {}},
    {"lastHugerThanInt", "\"last\" : 99999999999", 1, {}},
    {"lastText", "\"last\" : \"12\"", 1, {}},
    {"lastFraction", "\"last\" : 12.5", 1, {}},
    {"lastObject", "\"last\" : { \"level\" : 12 }", 1, {}},
    {"lastInRange", "\"last\" : 14", 14, {}},
    {"lastPastTheLevelsNothingWon", "\"levels\" : [ 0 ], \"last\" : 101", -1, {}},
    {"recordLevelsNegative",
     "\"record\" : { \"repetitions\" : 4, \"repetitionsLevel\" : -1, \"time\" : 61, "
     "\"timeLevel\" : -3 }",
     1,
     {{3, "-"}, {4, "-"}}},
    {"recordLevelsPastTheLevels",
     "\"record\" : { \"repetitions\" : 4, \"repetitionsLevel\" : 101, \"time\" : 61, "
     "\"timeLevel\" : 4294967295 }",
     1,
     {{3, "-"}, {4, "-"}}},
    {"recordLevelsText",
     "\"record\" : { \"repetitions\" : 4, \"repetitionsLevel\" : \"3\", \"time\" : 61, "
     "\"timeLevel\" : [ 3 ] }",
     1,
     {{3, "-"}, {4, "-"}}},
    {"recordNotAnObject", "\"record\" : [ 4, 3, 61, 3 ]", 1, {{3, "-"}, {4, "-"}}},
    {"recordInRange",
     "\"record\" : { \"repetitions\" : 4, \"repetitionsLevel\" : 100, \"time\" : 61, "
     "\"timeLevel\" : 1 }",
     1,
     {{3, "Voyage (0:01:01)"}, {4, "Prophecy (4x)"}}},
    {"hugeCounters",
     "\"time\" : 4294967295, \"albumTime\" : 4294967295, \"blocksColored\" : 4294967295, "
     "\"blocksUsed\" : [ 4294967295, 0, 0, 0, 0, 1 ], \"collectables\" : 4294967295",
     1,
     {{1, "1193046:28:15"}, {2, "1193046:28:15"}, {10, "10 / 10"}, {12, "4294967295"}}},
    {"countersOutOfRange",
     "\"time\" : -1, \"particles\" : 1e40, \"blocksUsed\" : [ -5, 99999999999, \"7\" ], "
     "\"skips\" : -2147483648",
     1,
     {{1, "0:00:00"}, {14, "0"}}},
    {"chapters", "\"chapters\" : [ -1, 2147483647, 4, \"3\", 3, 3, 3 ]", 1, {}},
    {"levelStates",
     "\"last\" : 3, \"levels\" : [ -1, 5, 3, 2147483647, \"4\", 4.0, null, 4, 4, 4, 4, 4, 4, "
     "4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, "
     "4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, "
     "4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, "
     "4, 4, 4, 4, 4, 4 ]",
     3,
     {}},
    {"stickerStates",
     "\"stickers\" : [ -1, 3, 99999, \"0\", 0, 1, 2, null ]",
     1,
     {{11, "2 / 100"}}},
    {"wrongKinds",
     "\"levels\" : \"all\", \"stickers\" : 7, \"chapters\" : {}, \"blocksUsed\" : null, "
     "\"tooltips\" : 1, \"tutorials\" : [ 1, 2 ]",
     -1,
     {{11, "0 / 100"}}},
};

INSTANTIATE_TEST_SUITE_P(Files, MenuEditedProgressTest, testing::ValuesIn(editedFiles),
                         [](const testing::TestParamInfo<EditedFile>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
