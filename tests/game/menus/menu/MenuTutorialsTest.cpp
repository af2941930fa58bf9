// The tutorials list: its entries by progress, a Move on a list where only Back is
// enabled, the guard after a tutorial, and the list coming back when a tutorial ends.
#include "game/menus/menu/Menu.h"

#include "engine/core/detail/Clock.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "tests/game/menus/menu/MenuFixture.h"

namespace {

using menutest::MenuFixture;
using Flags = std::array<bool, 6>;
using Enabled = std::vector<bool>;

constexpr std::size_t backRow = 6;

// The engine's clock is the test's: the list's guard reads it, and the steps of the
// fixture do not move it.
class MenuTutorialsTest : public MenuFixture {
protected:
    MenuTutorialsTest() { vn::detail::setClock([this] { return now; }); }
    ~MenuTutorialsTest() override { vn::detail::setClock(nullptr); }

    // The extras page, then the list through its row, by keys.
    void openList() {
        open("Extras");
        ASSERT_TRUE(rowsEnabled(menu->extrasSubmenu)[3]) << "the Tutorials row";
        choose(3);
        ASSERT_EQ(menu->currentSubmenu, menu->tutorialsSubmenu);
        ASSERT_TRUE(menu->tutorialsSubmenu->active);
    }
    // Lit rows of the list.
    [[nodiscard]] std::vector<int> lit() const {
        std::vector<int> rows;
        const auto& buttons = menu->tutorialsSubmenu->buttons;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->active) {
                rows.push_back(static_cast<int>(i));
            }
        }
        return rows;
    }

    double now = 1000.0;
};

TEST_F(MenuTutorialsTest, FreshProgressLeavesOnlyBackToTheCursor) {
    openList();
    Submenu* list = menu->tutorialsSubmenu;
    EXPECT_EQ(rowTexts(list), (std::vector<std::string>{"Tutorial 1", "Tutorial 2", "Tutorial 3",
                                                        "Tutorial 4", "Tutorial 5", "Tutorial 6",
                                                        "Back"}));
    EXPECT_EQ(rowsEnabled(list), (Enabled{false, false, false, false, false, false, true}));
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(list->buttons[i]->properties.spacing, i == 5 ? 36.0f * gameData.scale : 0.0f)
            << i;
    }
    EXPECT_EQ(list->index, static_cast<int>(backRow));
    EXPECT_EQ(lit(), std::vector<int>{static_cast<int>(backRow)});

    // Every search for the next enabled row comes back to Back.
    for (Direction direction : {Direction::Down, Direction::Up, Direction::DownLeft,
                                Direction::UpRight}) {
        for (bool repeat : {false, true}) {
            move(direction, repeat);
            EXPECT_EQ(list->index, static_cast<int>(backRow))
                << static_cast<int>(direction) << (repeat ? " held" : "");
            EXPECT_EQ(lit(), std::vector<int>{static_cast<int>(backRow)});
        }
    }
    // A disabled entry starts nothing even when run directly (as a click would).
    now += 5.0;
    list->buttons[0]->select();
    EXPECT_EQ(menu->tutorial, nullptr);

    select();
    step(1.5f);
    EXPECT_EQ(menu->currentSubmenu, menu->extrasSubmenu);
    EXPECT_EQ(menu->extrasSubmenu->index, 3) << "back on the Tutorials row";
}

struct FlagsCase {
    const char* name;
    Flags seen;
    Enabled enabled; // the six entries
};

class TutorialEntriesTest : public MenuTutorialsTest,
                            public testing::WithParamInterface<FlagsCase> {};

TEST_P(TutorialEntriesTest, OnlyTheFirstThreeTutorialsSeenCanBeReplayed) {
    gameData.stats.tutorials = GetParam().seen;
    openList();
    Enabled expected = GetParam().enabled;
    expected.push_back(true);
    EXPECT_EQ(rowsEnabled(menu->tutorialsSubmenu), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, TutorialEntriesTest,
    testing::Values(
        FlagsCase{"All", {true, true, true, true, true, true},
                  {true, true, true, false, false, false}},
        FlagsCase{"EverySecond", {false, true, false, true, false, true},
                  {false, true, false, false, false, false}},
        FlagsCase{"OnlyTheLastThree", {false, false, false, true, true, true},
                  {false, false, false, false, false, false}},
        FlagsCase{"OnlySquare", {false, false, true, false, false, false},
                  {false, false, true, false, false, false}}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTutorialsTest, TutorialRunsOverTheMenuAndTheListReturnsOnItsEntry) {
    gameData.stats.tutorials.fill(true);
    openList();
    Submenu* list = menu->tutorialsSubmenu;
    move(Direction::Down);
    move(Direction::Down);
    ASSERT_EQ(list->index, 2);

    // Within 1.5 s of the menu's making the entries do nothing.
    select();
    now += 1.49;
    select();
    step(0.1f);
    EXPECT_EQ(menu->tutorial, nullptr);
    EXPECT_TRUE(list->active);

    now += 0.01;
    select();
    ASSERT_NE(menu->tutorial, nullptr);
    auto* shown = dynamic_cast<Tutorial*>(menu->tutorial);
    EXPECT_EQ(shown->type, TutorialType::Square);
    EXPECT_EQ(shown->getParent(), menu);
    EXPECT_EQ(shown->getZOrder(), 5);
    EXPECT_TRUE(shown->fromMenu);
    EXPECT_EQ(menu->tutorialType, 2);
    EXPECT_FALSE(list->active);
    EXPECT_EQ(menu->currentSubmenu, list);
    EXPECT_TRUE(gameData.tutorialActive);

    step(1.5f);
    EXPECT_FALSE(list->isVisible()) << "swung out";
    EXPECT_NEAR(menu->panel->getOpacity(), 0.0f, 1e-3f) << "no panel behind a tutorial";
    EXPECT_NEAR(menu->blurSprite->getOpacity(), 1.0f, 1e-3f) << "the scenery blurred behind it";
    EXPECT_EQ(menu->tutorial, shown);

    // The skip prompt has faded in: Escape ends the tutorial (the menu's own "Pause"
    // sees no page to go back from).
    step(1.5f);
    pausePressed();
    EXPECT_TRUE(shown->ending);
    EXPECT_FALSE(gameData.tutorialActive);
    step(0.4f);
    EXPECT_FALSE(list->active) << "the list waits half a second";
    step(0.2f);
    EXPECT_TRUE(list->active);
    EXPECT_EQ(list->index, 2);
    EXPECT_EQ(lit(), std::vector<int>{2});
    EXPECT_EQ(menu->tutorial, nullptr);
    EXPECT_EQ(menu->tutorialType, -1);
    step(1.0f);
    EXPECT_NEAR(list->getOpacity(), 1.0f, 1e-3f);
    EXPECT_NEAR(menu->panel->getOpacity(), 0.75f, 1e-3f);

    // The tutorial's end restarted the guard.
    now += 1.0;
    select();
    EXPECT_EQ(menu->tutorial, nullptr);
    EXPECT_TRUE(list->active);
    now += 0.5;
    select();
    ASSERT_NE(menu->tutorial, nullptr);
    EXPECT_NE(menu->tutorial, shown);
    const auto* again = dynamic_cast<const Tutorial*>(menu->tutorial);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->type, TutorialType::Square);
}

} // namespace
