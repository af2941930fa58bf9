// The game scene driven by the pointer alone, as the window delivers it: cursor positions
// and the left button through the engine's event dispatcher, with the shell's input
// handlers attached as the game attaches them. The end screen's rows light up under the
// pointer and take its click on every level of a run; a click pushes the block under the
// pointer at the click, once, whichever way a move and a click share a frame.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/shell/input/Input.h"
#include "tests/game/puzzle/GameFixture.h"

namespace gametest {
namespace {

using Cell = vn::Vector2<int>;

class GamePointerTest : public GameFixture {
protected:
    GamePointerTest() {
        initializeEvents(core.get());
        gameData.stats.tooltips.fill(true);
    }

    // The pointer arriving at a view position, as the window reports it.
    void pointerTo(vn::Vector2<float> view) {
        core->getEventDispatcher()->mouseMoved.dispatch(view + gameData.letterbox);
    }
    // The left button pressed and released where the pointer is.
    void leftClick() {
        core->getEventDispatcher()->mouseButtonPressed.dispatch(0);
        core->getEventDispatcher()->mouseButtonReleased.dispatch(0);
    }
    // Where the block in a cell is drawn: the board view is zoomed about the screen centre.
    [[nodiscard]] vn::Vector2<float> onScreen(Cell cell) const {
        const Block* target = block(cell);
        const float z = current->output->getScale(vn::Axis::X);
        const vn::Vector2<float> centre = gameData.resolution * 0.5f;
        const vn::Vector2<float> p = target->getPosition();
        return {centre.x + (p.x - centre.x) * z, centre.y + (p.y - centre.y) * z};
    }
    // Wins the board with the pointer: onto each block of a winning line, then a click.
    void winByPointer() {
        const std::vector<GridCell> line = winningLine();
        ASSERT_FALSE(line.empty());
        for (const GridCell cell : line) {
            pointerTo(onScreen({cell.column, cell.row}));
            leftClick();
            step(0.6f);
        }
        ASSERT_TRUE(current->ended);
    }
    void waitForButtons() {
        for (int i = 0; i < 60 * 30 && !current->endScreen->menuShown; ++i) {
            step(1.0f / 60.0f);
        }
        ASSERT_TRUE(current->endScreen->menuShown);
        step(1.5f); // the rows have slid and faded in
    }
    [[nodiscard]] Button* row(const std::string& text) const {
        for (Button* button : current->endScreen->submenu->buttons) {
            if (button->getOptionText() == text) {
                return button;
            }
        }
        ADD_FAILURE() << "no row " << text;
        return nullptr;
    }
    [[nodiscard]] static vn::Vector2<float> middle(const vn::Rect<float>& r) {
        return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    }
    // Hovers a row from outside the rows and checks that it lights up and becomes the
    // page's current row, the other rows dark.
    void hover(Button* target) {
        pointerTo({gameData.resolution.x / 2.0f, 40.0f});
        Submenu* page = current->endScreen->submenu;
        for (const Button* b : page->buttons) {
            EXPECT_FALSE(b->active) << b->getOptionText() << " lit with the pointer away";
        }
        pointerTo(middle(target->hitArea));
        EXPECT_EQ(gameData.controls, Controls::Mouse);
        for (std::size_t i = 0; i < page->buttons.size(); ++i) {
            const Button* b = page->buttons[i];
            EXPECT_EQ(b->active, b == target) << b->getOptionText();
            if (b == target) {
                EXPECT_EQ(page->index, static_cast<int>(i)) << "the selection moved to it";
            }
        }
    }
};

// Levels 1 to 3 played and left with the pointer: each end screen's Continue lights up
// under it and its click opens the next level.
TEST_F(GamePointerTest, ContinueTakesThePointerOnEveryLevelsEndScreen) {
    play(1, true);
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(current->level, level);
        waitForLanding();
        step(1.0f);
        winByPointer();
        waitForButtons();
        hover(row(gameData.texts.menu.continueEntry));
        scenes::Game* solved = current;
        leftClick();
        EXPECT_FALSE(row(gameData.texts.menu.continueEntry)->properties.enabled)
            << "the choice is taken once";
        EXPECT_NE(solved->getChild("TransitionIn"), nullptr) << "on to the next level";
        if (level < 3) { // the test archive has no level 4
            step(4.0f);
            ASSERT_NE(current, solved);
        }
    }
}

// Main Menu lights up under the pointer and its click leaves for the menu; the light
// follows the pointer from row to row.
TEST_F(GamePointerTest, MainMenuTakesThePointerOnTheSolvedScreen) {
    retry(12, 1);
    winByPointer();
    waitForButtons();
    const std::string mainMenu = gameData.texts.endOfLevel.mainMenu;
    hover(row(mainMenu));
    // Back onto Continue and down again: the light follows the pointer.
    hover(row(gameData.texts.menu.continueEntry));
    hover(row(mainMenu));
    leftClick();
    EXPECT_NE(current->getChild("TransitionIn"), nullptr) << "on to the menu";
    for (const Button* b : current->endScreen->submenu->buttons) {
        EXPECT_FALSE(b->properties.enabled) << "the choice is taken once";
    }
}

TEST_F(GamePointerTest, MainMenuTakesThePointerOnTheFailedScreen) {
    const std::string mainMenu = gameData.texts.endOfLevel.mainMenu;
    gameData.stats.tooltips[2] = true; // no out-of-moves tooltip first
    retry(5, 1);
    for (int i = 0; i < 10 && !current->ended; ++i) {
        pointerTo(onScreen({0, 0})); // back and forth: never more than two charged
        leftClick();
        step(0.6f);
    }
    ASSERT_TRUE(current->ended);
    ASSERT_FALSE(current->endScreen->solved);
    waitForButtons();
    hover(row(mainMenu));
    leftClick();
    EXPECT_NE(current->getChild("TransitionIn"), nullptr) << "on to the menu";
}

// A move onto a block and a click in one frame push the block under the pointer at the
// click, in either order, and one click pushes once.
TEST_F(GamePointerTest, AClickPushesTheBlockUnderThePointerAtTheClick) {
    struct Case {
        const char* name;
        bool moveFirst;
        Cell pushed; // the block under the pointer when the click comes
    };
    const Case cases[] = {
        {"move then click", true, {2, 0}},
        {"click then move", false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retry(5, 1);
        pointerTo(onScreen({0, 0}));
        step(0.3f);
        ASSERT_EQ(current->selectedBlock, block({0, 0}));
        const int moves = current->movesLeft;
        const std::string before = modelStates();
        // The same board with the one push the click should make, by the rules.
        Attempt expected = *current->attempt;
        ASSERT_EQ(expected.push({c.pushed.x, c.pushed.y}).result, PushResult::Counted);

        // One frame: the move and the click are dispatched together.
        if (c.moveFirst) {
            pointerTo(onScreen({2, 0}));
            leftClick();
        } else {
            leftClick();
            pointerTo(onScreen({2, 0}));
        }
        step(1.0f / 60.0f);
        EXPECT_EQ(current->movesLeft, moves - 1) << "one click, one push";
        EXPECT_EQ(expected.board().states(), current->attempt->board().states())
            << "the block under the pointer at the click was pushed";
        step(0.6f);
        EXPECT_EQ(current->movesLeft, moves - 1) << "nothing pushed later";
        EXPECT_EQ(current->selectedBlock, block({2, 0})) << "the selection follows the pointer";
        EXPECT_NE(modelStates(), before);
        EXPECT_EQ(modelStates(), blockStates());
    }
}

// A move the scene lets pass (the pointer crossing the board under a tooltip) leaves the
// selection where it was; the click after the tooltip pushes the block under the pointer.
TEST_F(GamePointerTest, AClickAfterATooltipPushesTheBlockUnderThePointer) {
    gameData.stats.tooltips[1] = false;
    retry(5, 1);
    pointerTo(onScreen({0, 0}));
    step(0.3f);
    ASSERT_EQ(current->selectedBlock, block({0, 0}));
    ASSERT_TRUE(current->triggerTooltip(1));
    pointerTo(onScreen({2, 0}));
    for (int i = 0; i < 60 * 30 && current->tooltip != nullptr; ++i) {
        if (current->tooltip->shown && current->tooltip->dismissable &&
            current->tooltip->getTween(1) == nullptr) {
            leftClick(); // takes the tooltip away
        }
        step(1.0f / 60.0f);
    }
    ASSERT_EQ(current->tooltip, nullptr);
    step(1.0f);
    const int moves = current->movesLeft;
    Attempt expected = *current->attempt;
    ASSERT_EQ(expected.push({2, 0}).result, PushResult::Counted);
    leftClick();
    step(0.6f);
    EXPECT_EQ(current->movesLeft, moves - 1);
    EXPECT_EQ(expected.board().states(), current->attempt->board().states());
}

} // namespace
} // namespace gametest
