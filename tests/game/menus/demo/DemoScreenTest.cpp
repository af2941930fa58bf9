// The demo edition's closing screen in the menu scene, on a headless core with the packed
// archive: how each way in labels and wires its last row, the projection offset's timing,
// the cursor, the pointer's hit areas, the logo and the "Buy" row.
#include "game/menus/demo/DemoScreen.h"

#include "game/menus/menu/Menu.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <cmath>

namespace {

using menutest::MenuFixture;
using Texts = std::vector<std::string>;

// The renderer's projection offset while the closing screen's rows are shown. The tests compare it
// with EXPECT_EQ, so it must match exactly.
const vn::Vector2<float> shownOffset{0.0f, -0.2875f};
// The offset while the screen is closed, the menu's own.
const vn::Vector2<float> menuOffset{-0.325f, 0.0f};

class DemoScreenTest : public MenuFixture {
protected:
    // The opener is saved here and restored in the destructor, so a test that replaces it leaves
    // the next test the opener it found.
    DemoScreenTest() { savedOpener = storePageOpener(); }
    ~DemoScreenTest() override { storePageOpener() = savedOpener; }

    [[nodiscard]] DemoScreen* screen() const {
        // Null when the menu has no "Demo" child or that child is not a DemoScreen.
        return dynamic_cast<DemoScreen*>(menu->getChild("Demo"));
    }
    [[nodiscard]] vn::Vector2<float> offset() const {
        return core->getRenderer()->getProjectionOffset();
    }
    // Opens the screen as the menu opens it, the origin written first.
    void openScreen(int origin) {
        // Written before the opening because the last row's text follows the origin at each
        // opening: 2 gives "Back", 0 and 1 give "Continue".
        screen()->origin = origin;
        // closeScreen opens mainSubmenu with the same arguments.
        menu->openSubmenu(0.4f, menu->demoSubmenu, false, 1.0f, false);
    }
    void closeScreen() { menu->openSubmenu(0.4f, menu->mainSubmenu, false, 1.0f, false); }

    std::function<void(const std::string&)> savedOpener;
};

TEST_F(DemoScreenTest, IsBuiltClosedWithItsRowsUnderTheMenusName) {
    open("");
    DemoScreen* demo = screen();
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->getZOrder(), 40);
    // Before any opening, the origin is 1, the Quit Game one.
    EXPECT_EQ(demo->origin, 1);
    EXPECT_EQ(rowTexts(demo->submenu), (Texts{"Available Now!", "Buy", "Continue"}));
    // Row 0 is the caption, built disabled, so only Buy and the last row take input.
    EXPECT_EQ(rowsEnabled(demo->submenu), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(demo->submenu->buttons[0]->properties.disabledColor, (vn::Color{255, 255, 255, 255}))
        << "the caption is drawn white";
    // The caption's spacing scales with gameData.scale.
    EXPECT_FLOAT_EQ(demo->submenu->buttons[0]->properties.spacing, 36.0f * gameData.scale);
    EXPECT_FALSE(demo->submenu->active);
    EXPECT_FALSE(demo->submenu->isVisible());
    EXPECT_EQ(demo->logo->getOpacity(), 0.0f);
    EXPECT_EQ(offset(), menuOffset);
}

TEST_F(DemoScreenTest, TheSecondChapterShowsBackWhichReturnsToTheChapterList) {
    gameData.stats.levels[0] = Stats::levelSolved;
    gameData.stats.levels[20] = Stats::levelUnlocked;
    open("Play");
    ASSERT_EQ(menu->currentSubmenu, menu->playSubmenu);
    // Row 1 of the chapter list is Chapter 2, which leads to the closing screen when level 21 is
    // unlocked.
    ASSERT_TRUE(rowsEnabled(menu->playSubmenu)[1]) << "Chapter 2 leads to the closing screen";
    choose(1);
    ASSERT_EQ(menu->currentSubmenu, menu->demoSubmenu);
    DemoScreen* demo = screen();
    EXPECT_EQ(demo->origin, 2);
    EXPECT_TRUE(demo->submenu->active);
    EXPECT_TRUE(menu->demoShown);
    EXPECT_EQ(rowTexts(demo->submenu), (Texts{"Available Now!", "Buy", "Back"}));

    // Back: the chapter list with the cursor on Chapter 2.
    move(Direction::Down);
    // One Down from Buy, where the cursor starts, reaches the last row.
    ASSERT_EQ(demo->submenu->index, 2);
    select();
    step(1.5f);
    EXPECT_EQ(menu->currentSubmenu, menu->playSubmenu);
    // Leaving by Back puts the chapter list's cursor back on Chapter 2.
    EXPECT_EQ(menu->playSubmenu->index, 1);
    EXPECT_FALSE(demo->submenu->active);
    step(1.0f);
    EXPECT_EQ(offset(), menuOffset);

    // "Cancel" on the screen goes the same way.
    choose(1);
    ASSERT_EQ(menu->currentSubmenu, menu->demoSubmenu);
    cancel();
    step(1.5f);
    EXPECT_EQ(menu->currentSubmenu, menu->playSubmenu);
    EXPECT_EQ(menu->playSubmenu->index, 1);

    // The text follows the origin at every opening.
    openScreen(1);
    step(1.0f);
    EXPECT_EQ(rowTexts(demo->submenu).back(), "Continue");
}

TEST_F(DemoScreenTest, QuitGameShowsTheScreenWithContinueAndNoWayBack) {
    gameData.stats.levels[0] = Stats::levelSolved;
    open("");
    choose(5); // Quit Game
    choose(1); // Yes
    ASSERT_EQ(menu->currentSubmenu, menu->demoSubmenu);
    EXPECT_EQ(screen()->origin, 1);
    EXPECT_EQ(rowTexts(screen()->submenu).back(), "Continue");
    // With no previous page, Cancel has nowhere to go back to, as the check after it shows.
    EXPECT_EQ(menu->demoSubmenu->previous, nullptr);
    cancel();
    step(1.0f);
    EXPECT_EQ(menu->currentSubmenu, menu->demoSubmenu) << "no way back from the quit";
}

TEST_F(DemoScreenTest, AfterTheEndingTheMenuStartsOnTheScreenAndContinueLeadsToTheMainMenu) {
    // returnTo "Demo" makes the menu start on the screen with origin 0, and the opening clears
    // returnTo.
    open("Demo", 3.0f);
    ASSERT_EQ(menu->currentSubmenu, menu->demoSubmenu);
    EXPECT_TRUE(menu->demoShown);
    EXPECT_EQ(screen()->origin, 0);
    EXPECT_TRUE(screen()->submenu->active);
    EXPECT_EQ(rowTexts(screen()->submenu).back(), "Continue");
    EXPECT_TRUE(gameData.returnTo.empty());
    cancel();
    step(1.0f);
    // After the ending, Cancel leaves the screen open; only Continue leaves it.
    EXPECT_EQ(menu->currentSubmenu, menu->demoSubmenu) << "Cancel changes nothing";
    move(Direction::Down);
    select();
    step(1.5f);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    EXPECT_FALSE(screen()->submenu->active);
}

// For origins 1 and 2, the offset switches between 0.35 and 0.45 s after the opening and switches
// back between 0.45 and 0.55 s after the closing. For origin 0, it switches at the opening itself.
TEST_F(DemoScreenTest, TheOffsetMovesAtOnceAfterTheEndingAndAfterTheSwingOtherwise) {
    open("");
    for (int origin : {1, 2}) {
        SCOPED_TRACE(origin);
        openScreen(origin);
        step(0.35f);
        EXPECT_EQ(offset(), menuOffset);
        step(0.1f);
        EXPECT_EQ(offset(), shownOffset);
        step(1.0f);
        closeScreen();
        step(0.45f);
        EXPECT_EQ(offset(), shownOffset) << "the rows stay while they swing out";
        step(0.1f);
        EXPECT_EQ(offset(), menuOffset);
        step(1.0f);
    }
    openScreen(0);
    EXPECT_EQ(offset(), shownOffset);
    step(1.0f);
    closeScreen();
    step(0.6f);
    EXPECT_EQ(offset(), menuOffset);
}

TEST_F(DemoScreenTest, AQuickCloseCancelsThePendingOffset) {
    open("");
    openScreen(2);
    // 0.2 s is before the 0.35 s mark, so the offset was still pending when the screen closed.
    step(0.2f);
    closeScreen();
    // A full second of frames, well past the mark, shows that the pending switch never comes.
    for (int frame = 0; frame < 60; ++frame) {
        step(1.0f / 60.0f);
        ASSERT_EQ(offset(), menuOffset) << "frame " << frame;
    }
}

TEST_F(DemoScreenTest, TheCursorNeverReachesTheCaption) {
    open("");
    openScreen(1);
    step(1.0f);
    Submenu* rows = screen()->submenu;
    EXPECT_EQ(rows->index, 1) << "the cursor starts on Buy";
    EXPECT_TRUE(rows->buttons[1]->active);
    // Traced from Buy (1): Up wraps to 2, and Up reaches 1 again. A repeated Up at 1 stays there,
    // and a plain Down from 2 wraps to 1. A repeated Down at 2 stays at 2, and UpLeft moves like
    // Up. No step ever lands on the caption.
    const struct {
        Direction direction;
        bool repeat;
        int row;
    } moves[] = {{Direction::Up, false, 2},   {Direction::Up, false, 1},
                 {Direction::Up, true, 1},    {Direction::Down, false, 2},
                 {Direction::Down, false, 1}, {Direction::Down, true, 2},
                 {Direction::Down, true, 2},  {Direction::UpLeft, false, 1}};
    for (const auto& m : moves) {
        move(m.direction, m.repeat);
        EXPECT_EQ(rows->index, m.row);
        EXPECT_FALSE(rows->buttons[0]->active);
        EXPECT_TRUE(rows->buttons[static_cast<std::size_t>(m.row)]->active);
    }
}

TEST_F(DemoScreenTest, ThePointerFindsTheRowsAcrossTheMiddleHalfWhereTheyAreDrawn) {
    open("");
    openScreen(2);
    step(1.0f);
    const float w = gameData.resolution.x;
    const float h = gameData.resolution.y;
    const auto& rows = screen()->submenu->buttons;
    float top = h;
    float bottom = 0.0f;
    for (const Button* row : rows) {
        // Each row's hit area spans the middle half across, from w / 4 to 3w / 4.
        EXPECT_FLOAT_EQ(row->hitArea.x, w / 4.0f);
        EXPECT_FLOAT_EQ(row->hitArea.width, w / 2.0f);
        EXPECT_GT(row->hitArea.height, 0.0f);
        top = std::min(top, row->hitArea.y);
        bottom = std::max(bottom, row->hitArea.y + row->hitArea.height);
    }
    // The block of rows sits around 0.7875 H, not around the page's own H / 2.
    EXPECT_NEAR((top + bottom) / 2.0f, 0.7875f * h, 0.03f * h);
    EXPECT_GT(top, 0.6f * h);

    switchControls(Controls::Mouse);
    const auto pointAt = [this](vn::Vector2<float> point) {
        gameData.cursorPosition = point;
        // The game's cursor is in view coordinates, while the event takes window coordinates,
        // which include the letterbox.
        core->getEventDispatcher()->mouseMoved.dispatch(point + gameData.letterbox);
    };
    const auto middleOf = [](const Button* row) {
        return row->hitArea.y + row->hitArea.height / 2.0f;
    };
    const auto lit = [&rows]() {
        std::vector<bool> on;
        for (const Button* row : rows) {
            on.push_back(row->active);
        }
        return on;
    };
    // 2 px inside the left edge lights Buy; 2 px outside it, further down, lights nothing.
    pointAt({w / 4.0f + 2.0f, middleOf(rows[1])});
    EXPECT_EQ(lit(), (std::vector<bool>{false, true, false}));
    pointAt({3.0f * w / 4.0f - 2.0f, middleOf(rows[2])});
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, true}));
    pointAt({w / 4.0f - 2.0f, middleOf(rows[2])});
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false})) << "left of the middle half";
    pointAt({w / 2.0f, middleOf(rows[0])});
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false})) << "the caption stays dark";
    // Half the height is where the rows' middle would be without the offset.
    pointAt({w / 2.0f, 0.5f * h});
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}))
        << "nothing where the rows would stand without the offset";
}

TEST_F(DemoScreenTest, ClosingWhileTheLogoGrowsShrinksItFromWhereItGot) {
    open("");
    openScreen(0);
    DemoScreen* demo = screen();
    vn::Sprite* logo = demo->logo;
    const float u = gameData.interfaceScale;
    // Opening after the ending starts the logo at 0.9125 of the interface scale, and it grows
    // toward the full scale.
    EXPECT_FLOAT_EQ(logo->getScale(vn::Axis::X), 0.9125f * u);
    step(1.0f);
    const float grown = logo->getScale(vn::Axis::X);
    EXPECT_GT(grown, 0.9125f * u);
    EXPECT_LT(grown, u) << "still growing";
    EXPECT_GT(logo->getOpacity(), 0.0f);

    closeScreen();
    step(1.0f);
    // Closing shrinks the logo to 0.9375 of the size it had reached, so if it had grown to 0.95u
    // it ends near 0.8906u. It also fades out and tilts by 22.5 on X.
    EXPECT_NEAR(logo->getScale(vn::Axis::X), 0.9375f * grown, 1e-4f);
    EXPECT_EQ(logo->getOpacity(), 0.0f);
    EXPECT_EQ(logo->getRotation3D(), (vn::Vector3<float>{22.5f, 0.0f, 0.0f}));
    step(3.0f);
    EXPECT_NEAR(logo->getScale(vn::Axis::X), 0.9375f * grown, 1e-4f) << "the growth stopped";

    // Opened again, it grows to its size and stays visible.
    openScreen(1);
    // After 6 s, the reopened logo has grown back to within 2 percent of the full scale.
    step(6.0f);
    EXPECT_NEAR(logo->getScale(vn::Axis::X), u, 0.02f * u);
    EXPECT_EQ(logo->getOpacity(), 1.0f);
}

// That it also ends the core shows under the display server (DemoScreenDisplayTest).
TEST_F(DemoScreenTest, BuyOpensTheStorePage) {
    std::vector<std::string> opened;
    // The store page is only recorded here; the destructor puts back the saved opener.
    storePageOpener() = [&opened](const std::string& address) { opened.push_back(address); };
    open("Demo", 3.0f);
    ASSERT_EQ(screen()->submenu->index, 1);
    select();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://glimmerfall.example.com/"}));
}

} // namespace
