/*
 * Tests for Submenu, a page of Button rows driven by keys, pointer and activation calls. The tests
 * use the InterfaceFixture helpers (move, select, switchControls, step, pointAt, click,
 * takeSounds). The fixture builds pages whose rows record their own index in runs when selected,
 * and lit() reads back which rows are highlighted. Together the tests pin down cursor movement
 * over disabled rows, when Select and clicks run a row, highlighting on a change of control
 * scheme, activation sounds and swing tweens, and row layout and hit areas. A parametrised suite
 * repeats the layout checks at two resolutions.
 */
#include "game/menus/Submenu.h"

#include "game/menus/Button.h"
#include "tests/game/support/HostScenes.h"
#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uitest::InterfaceFixture;
using Names = std::vector<std::string>;

// Fixes the page centre at 960 and the background centre at 600, so hit areas can be checked
// against fixed numbers: the layout test expects hitArea.x 660 and width 600, which is 960 minus
// half of 600.
class SubmenuTest : public InterfaceFixture {
protected:
    SubmenuTest() {
        gameData.submenuCenter = 960.0f;
        gameData.submenuBackgroundCenter = 600.0f;
    }

    // A page of rows "Row 0", "Row 1", ... in the current scene; enabled[i] false
    // disables row i. Each row counts its runs in `runs`.
    Submenu* page(const std::vector<bool>& enabled) {
        auto* made = scene->create<Submenu>(static_cast<vn::Node*>(scene), 0, nullptr, -1);
        for (std::size_t i = 0; i < enabled.size(); ++i) {
            // Each row gets two option strings, so a Left or Right step has a second option to
            // move to and back from; the third row is the same.
            Button::Properties properties({"Row " + std::to_string(i), "Other"}, nullptr, made);
            properties.enabled = enabled[i];
            // i is captured by value, so every row pushes its own index; runs belongs to the
            // fixture, which lives as long as the scene's rows.
            properties.onSelect = [this, i] { runs.push_back(static_cast<int>(i)); };
            // The order of push_back is the row index that index, lit() and the case tables refer
            // to.
            made->buttons.push_back(
                scene->create<Button>(static_cast<vn::Node*>(made), 0, properties));
        }
        return made;
    }
    // Shown at once, with the first enabled row (or row index) current.
    Submenu* shownPage(const std::vector<bool>& enabled, int index = -1) {
        Submenu* made = page(enabled);
        // A false third argument shows the page without the swing, so the cursor and highlight are
        // set as soon as this returns; index -1 leaves the choice of row to the page.
        made->setActive(true, 0, false, index, 0.0f, 1.0f, 1.0f);
        return made;
    }
    // Lists the rows whose active flag is set, in ascending order; the tests expect either one
    // entry or none.
    static std::vector<int> lit(const Submenu* submenu) {
        std::vector<int> rows;
        for (std::size_t i = 0; i < submenu->buttons.size(); ++i) {
            if (submenu->buttons[i]->active) {
                rows.push_back(static_cast<int>(i));
            }
        }
        return rows;
    }

    // Row indices in the order their onSelect ran; each TEST_F gets a fresh fixture, so it starts
    // empty.
    std::vector<int> runs;
};

// Presses wrap and skip disabled rows, while held repeats stop at the last or first enabled row
// instead of wrapping. Diagonals count as their vertical part. For example, {on, on, off} from row
// 1 going Down skips disabled row 2 and wraps to row 0 on a press, but stays on row 1 when held. A
// lone enabled row stays current both ways.
TEST_F(SubmenuTest, CursorSkipsDisabledRowsWrapsOnPressesAndStopsOnRepeats) {
    const bool on = true;
    const bool off = false;
    const struct {
        std::vector<bool> enabled;
        int from;
        Direction direction;
        bool repeat;
        int to;
    } cases[] = {
        {{on, on, on}, 0, Direction::Down, false, 1},
        {{on, off, on}, 0, Direction::Down, false, 2},
        {{on, off, on}, 0, Direction::DownLeft, false, 2},
        {{on, on, off}, 1, Direction::Down, false, 0}, // wraps past the disabled last row
        {{on, on, off}, 1, Direction::Down, true, 1},  // a held key stays on the last enabled
        {{off, on, on}, 2, Direction::Down, true, 2},
        {{off, on, on}, 2, Direction::Down, false, 1},
        {{on, on, on}, 0, Direction::Up, false, 2},     // wraps to the last row
        {{on, on, on}, 0, Direction::UpRight, true, 0}, // a held key stays on the first
        {{off, on, on}, 2, Direction::Up, true, 1},
        {{on, off, on}, 2, Direction::UpLeft, false, 0},
        {{off, on, off}, 1, Direction::Down, false, 1}, // the only enabled row
        {{off, on, off}, 1, Direction::Up, false, 1},
    };
    for (const auto& c : cases) {
        // Each case builds a new page and leaves the earlier ones deactivated in the scene; an
        // inactive page ignores moves, as MovesWaitForAnActiveInteractivePageAndAnUntakenInput
        // shows.
        Submenu* submenu = shownPage(c.enabled, c.from);
        ASSERT_EQ(submenu->index, c.from);
        move(c.direction, c.repeat);
        EXPECT_EQ(submenu->index, c.to)
            << "from " << c.from << " direction " << static_cast<int>(c.direction)
            << (c.repeat ? " held" : "");
        // Besides moving index, the move must move the highlight, leaving exactly the new row lit.
        EXPECT_EQ(lit(submenu), std::vector<int>{c.to});
        // Deactivated with the swing, so this page stops reacting before the next case's page is
        // shown.
        submenu->setActive(false, 0, true, -1, 0.0f, 1.0f, 1.0f);
    }
}

// A shown page with no enabled row starts with index -1. Forcing index to 1 then checks that
// pressed and held moves in both directions end and leave the cursor where it was.
TEST_F(SubmenuTest, PageOfDisabledRowsKeepsItsCursor) {
    // The game never builds one: the cursor must not search for ever.
    Submenu* submenu = shownPage({false, false, false});
    EXPECT_EQ(submenu->index, -1) << "no enabled row to start on";
    submenu->index = 1;
    for (bool repeat : {false, true}) {
        move(Direction::Down, repeat);
        move(Direction::Up, repeat);
        EXPECT_EQ(submenu->index, 1);
    }
}

TEST_F(SubmenuTest, PageWithoutEnabledRowsRunsNothingFromTheKeys) {
    Submenu* submenu = shownPage({false, false, false});
    switchControls(Controls::Mouse);
    switchControls(Controls::Keyboard);
    // With no step, the Select below would be blocked by the switch rather than by the disabled
    // rows, and the test would prove nothing.
    step(0.1f); // past the frame that blocks Select after the switch
    // The switch lit row 0 and made it current, as on any page; no row is enabled to move to.
    const int current = submenu->index;
    for (Direction direction : {Direction::Down, Direction::Up}) {
        for (bool repeat : {false, true}) {
            move(direction, repeat);
            EXPECT_EQ(submenu->index, current);
        }
    }
    select();
    // runs would hold 0 had the lit but disabled row 0 run.
    EXPECT_TRUE(runs.empty()) << "a disabled row never runs";
}

// Setting gameData.controls directly skips the highlight that switchControls would add. The Up
// move alone must then light row 0, even though the cursor cannot go anywhere else.
TEST_F(SubmenuTest, SingleRowIsLitByAnyVerticalMove) {
    Submenu* submenu = shownPage({true});
    switchControls(Controls::Mouse);
    EXPECT_TRUE(lit(submenu).empty());
    gameData.controls = Controls::Keyboard; // without the switch's own highlight
    move(Direction::Up);
    EXPECT_EQ(lit(submenu), std::vector<int>{0});
}

// Right and Left step the option index of the current row only: row 1 goes from 0 to 1 with the
// "Button/Update" sound and back again, while row 0 stays at 0.
TEST_F(SubmenuTest, LeftAndRightStepTheCurrentRow) {
    Submenu* submenu = shownPage({true, true}, 1);
    move(Direction::Right);
    EXPECT_EQ(submenu->buttons[1]->properties.index, 1);
    EXPECT_EQ(takeSounds(), Names{"Button/Update"});
    move(Direction::Left);
    EXPECT_EQ(submenu->buttons[1]->properties.index, 0);
    EXPECT_EQ(submenu->buttons[0]->properties.index, 0);
}

TEST_F(SubmenuTest, MovesWaitForAnActiveInteractivePageAndAnUntakenInput) {
    Submenu* submenu = shownPage({true, true});
    // A frame whose input was already taken moves nothing; the assert after the next move covers
    // both blocked moves at once.
    gameData.actionTaken = true;
    move(Direction::Down);
    gameData.actionTaken = false;
    submenu->interactive = false;
    move(Direction::Down);
    EXPECT_EQ(submenu->index, 0);
    submenu->interactive = true;
    move(Direction::Down);
    EXPECT_EQ(submenu->index, 1);
    // Deactivating leaves index at -1 here, and a later move must not bring the cursor back.
    submenu->setActive(false, 0, true, -1, 0.0f, 1.0f, 1.0f);
    move(Direction::Down);
    EXPECT_EQ(submenu->index, -1);
}

// Runs the lit row once, then checks four presses that must be refused: the page is still nearly
// transparent, the input is already taken, the press follows a release, and the current row is
// unlit.
TEST_F(SubmenuTest, SelectRunsTheLitRowOnlyWhenThePageCanTakeIt) {
    Submenu* submenu = shownPage({true, true});
    bool passedOn = false;
    // The listener records whether a press got past the submenu to other "Select" listeners.
    core.getEventDispatcher()->get<bool>("Select")->attach(this, [&passedOn](bool) {
        passedOn = true;
        return true;
    });
    // passedOn is reset on each press, so the final check reflects only the last press: a refused
    // press is passed on.
    const auto press = [&] {
        passedOn = false;
        select(false);
    };

    press();
    EXPECT_EQ(runs, std::vector<int>{0});
    EXPECT_FALSE(passedOn) << "a press that runs a row is consumed";

    submenu->setOpacity(0.1f); // still swinging in
    press();
    submenu->setOpacity(1.0f);
    gameData.actionTaken = true; // a tooltip took this frame's input
    press();
    gameData.actionTaken = false;
    core.getEventDispatcher()->get<bool>("Select")->dispatch(false); // a release
    submenu->buttons[0]->setActive(false);
    press(); // the current row is not lit
    EXPECT_EQ(runs, std::vector<int>{0});
    EXPECT_TRUE(passedOn);
    // The listener captures the local passedOn by reference, so it has to be detached before the
    // test returns.
    core.getEventDispatcher()->detachAll(this);
}

TEST_F(SubmenuTest, KeyThatSwitchesFromThePointerOnlyLightsTheRow) {
    Submenu* submenu = shownPage({true, true});
    switchControls(Controls::Mouse);
    EXPECT_TRUE(lit(submenu).empty());
    // Under the pointer, rows take clicks, so runs stays empty.
    select(); // pointer scheme: rows take clicks, not "Select"
    EXPECT_TRUE(runs.empty());

    // The Enter key that switches to the keyboard lights the current row, no more.
    switchControls(Controls::Keyboard);
    EXPECT_EQ(lit(submenu), std::vector<int>{0});
    // The press that switched the scheme is still in the same frame, so it only lights the row.
    select();
    EXPECT_TRUE(runs.empty());
    step(1.0f / 60.0f); // a frame is drawn
    select();
    EXPECT_EQ(runs, std::vector<int>{0});

    // From the pointer with no current row, row 0 lights.
    switchControls(Controls::Mouse);
    // With no current row, switching to the gamepad falls back to lighting row 0.
    submenu->index = -1;
    switchControls(Controls::Gamepad);
    EXPECT_EQ(lit(submenu), std::vector<int>{0});
}

TEST_F(SubmenuTest, SwitchToThePointerLightsTheRowUnderIt) {
    Submenu* submenu = shownPage({true, true, true});
    // Lets a frame pass before hitArea is read.
    step(0.1f);
    const vn::Rect<float> area = submenu->buttons[2]->hitArea;
    // The cursor sits 10 px inside the left edge of row 2's hit area, at its vertical middle.
    // Switching to the mouse then lights that row and makes it the current one.
    gameData.cursorPosition = {area.x + 10.0f, area.y + area.height * 0.5f};
    switchControls(Controls::Mouse);
    EXPECT_EQ(lit(submenu), std::vector<int>{2});
    EXPECT_EQ(submenu->index, 2);
}

// Sound 0 is silent, 1 plays "Submenu/In" and 2 plays "Submenu/Out". A delay of 0.4 still plays at
// once, while 0.5 plays only after the step. Activating a page that is already active plays
// nothing.
TEST_F(SubmenuTest, ActivationPlaysItsSoundNowOrAfterALongDelay) {
    const struct {
        int sound;
        float delay;
        Names atOnce;
        Names later;
    } cases[] = {
        {0, 0.0f, {}, {}},
        {1, 0.4f, {"Submenu/In"}, {}},
        {2, 0.0f, {"Submenu/Out"}, {}},
        {1, 0.5f, {}, {"Submenu/In"}},
    };
    for (const auto& c : cases) {
        Submenu* submenu = page({true});
        submenu->setActive(true, c.sound, true, -1, c.delay, 1.0f, 1.0f);
        EXPECT_EQ(takeSounds(), c.atOnce);
        step(0.6f);
        EXPECT_EQ(takeSounds(), c.later);
        submenu->setActive(true, c.sound, true, -1, c.delay, 1.0f, 1.0f);
        step(0.6f);
        EXPECT_TRUE(takeSounds().empty()) << "already active: nothing at all";
    }
}

TEST_F(SubmenuTest, PagesSwingInAndOut) {
    Submenu* submenu = page({true, true});
    std::vector<bool> states;
    submenu->setOnActive([&states](bool active) { states.push_back(active); });
    // Starts from opacity 0, a -25 degree turn about Y and 0.875 X scale, and must be visible at
    // once so the tween can be seen. After 0.2 s nothing has moved because of the 0.25 s delay; by
    // 1.3 s it is upright, full size and opaque, with row 0 lit.
    submenu->setActive(true, 0, true, -1, 0.25f, 2.0f, 0.5f);
    EXPECT_TRUE(submenu->isVisible());
    EXPECT_EQ(submenu->getOpacity(), 0.0f);
    EXPECT_EQ(submenu->getRotation3D(), vn::Vector3<float>(0.0f, -25.0f, 0.0f));
    EXPECT_FLOAT_EQ(submenu->getScale(vn::Axis::X), 0.875f);
    step(0.2f);
    EXPECT_EQ(submenu->getOpacity(), 0.0f) << "the swing waits for its delay";
    step(0.25f + 0.85f);
    EXPECT_FLOAT_EQ(submenu->getOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(submenu->getScale(vn::Axis::X), 1.0f);
    EXPECT_FLOAT_EQ(submenu->getRotation3D().y, 0.0f);
    EXPECT_EQ(lit(submenu), std::vector<int>{0});

    // With a 0.4 s delay the page is still visible at 0.3 s. By 0.5 s it has swung to +50 degrees,
    // faded out and been hidden, and setOnActive has reported true then false.
    submenu->setActive(false, 0, true, -1, 0.4f, 1.0f, 1.0f);
    step(0.3f);
    EXPECT_TRUE(submenu->isVisible());
    step(0.2f);
    EXPECT_FLOAT_EQ(submenu->getRotation3D().y, 50.0f);
    EXPECT_FLOAT_EQ(submenu->getOpacity(), 0.0f);
    EXPECT_FALSE(submenu->isVisible());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(SubmenuTest, ReturningLightsTheRowThePlayerCameFrom) {
    Submenu* submenu = page({true, true, true, true});
    // The index argument lights row 3 at once, even though the swing waits 0.4 s.
    submenu->setActive(true, 2, true, 3, 0.4f, 1.0f, 1.0f);
    EXPECT_EQ(lit(submenu), std::vector<int>{3});
    submenu->setActive(false, 0, false, -1, 0.0f, 1.0f, 1.0f);
    EXPECT_FALSE(submenu->isVisible());
    // With the pointer in use nothing lights until the pointer says where it is.
    switchControls(Controls::Mouse);
    // Under the pointer, index is set to 2 but nothing lights until the pointer reports where it
    // is.
    submenu->setActive(true, 0, false, 2, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(submenu->index, 2);
    EXPECT_TRUE(lit(submenu).empty());
}

TEST_F(SubmenuTest, RowsAreLaidOutInAColumnWithHitAreasAcrossThePanel) {
    auto* caption = scene->create<vn::Label>(std::string("Music"), gameData.fontName, 24u,
                                             static_cast<vn::Node*>(scene), 0);
    Submenu* submenu = page({true, true});
    // The spacing on row 0 adds 80 to the gap below it, and a header is set on row 1. Row 0's
    // centre sits at half its label height, and row 1's at 58 + firstY + 80.
    submenu->buttons[0]->properties.spacing = 80.0f;
    submenu->buttons[1]->properties.header = caption;
    submenu->arrange(false);
    const Button* first = submenu->buttons[0];
    const Button* second = submenu->buttons[1];
    const float firstY = 0.5f * first->label->getSize().y;
    EXPECT_FLOAT_EQ(first->getPosition().y, firstY);
    EXPECT_FLOAT_EQ(second->getPosition().y, 58.0f + firstY + 80.0f);
    EXPECT_EQ(first->getPosition().x, 0.0f);
    EXPECT_EQ(submenu->getAnchor(), vn::Vector2<float>(0.5f, 0.5f));
    // The page height runs to the bottom of the last label, including its baseline adjustment.
    const float bottom = second->getPosition().y + 0.5f * (second->label->getSize().y +
                                                           second->label->getBaselineAdjustment());
    EXPECT_FLOAT_EQ(submenu->getSize().y, bottom);

    // Hit areas: the panel's width about the centre line, one line of text high.
    for (const Button* row : submenu->buttons) {
        // 660 is 960 minus 300, so each hit area spans the 600-wide panel about the centre line,
        // whatever the text width. Its top is the row position plus 540, less half the page
        // height, less 22 (30 - 8). Its height is the label height plus 16.
        EXPECT_FLOAT_EQ(row->hitArea.x, 660.0f);
        EXPECT_FLOAT_EQ(row->hitArea.width, 600.0f);
        EXPECT_FLOAT_EQ(row->hitArea.height, row->label->getSize().y + 16.0f);
        EXPECT_FLOAT_EQ(row->hitArea.y,
                        row->getPosition().y + 540.0f - submenu->getSize().y * 0.5f - 30.0f + 8.0f);
    }
    EXPECT_NE(submenu->getSize().y, 0.0f);
    // Neighbouring hit areas may not overlap by more than a pixel, so a click never reaches two
    // rows.
    EXPECT_LT(first->hitArea.y + first->hitArea.height, second->hitArea.y + 1.0f);
}

TEST_F(SubmenuTest, MenuPagesSwingInPerspective) {
    // In a menu host scene the page marks itself inMenuScene, and its labels are drawn with the
    // perspective-offset projection.
    useScene<uitest::MenuHostScene>();
    Submenu* menuPage = page({true});
    EXPECT_TRUE(menuPage->inMenuScene);
    menuPage->setActive(true, 0, false, -1, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(menuPage->buttons[0]->label->getRequest().state.projection,
              vn::Projection::PerspectiveOffset);
}

TEST_F(SubmenuTest, OverlayPageShownUnderARestingPointerWaitsForThePointerToMove) {
    // Row 1's hit area is read on a first showing. The page is then hidden and shown again with
    // the cursor already over that row.
    useScene<uitest::GameHostScene>();
    switchControls(Controls::Mouse);
    Submenu* first = page({true, true});
    first->setActive(true, 0, false, -1, 0.0f, 1.0f, 1.0f);
    const vn::Rect<float> area = first->buttons[1]->hitArea;
    const vn::Vector2<float> over{area.x + 5.0f, area.y + area.height * 0.5f};
    first->setActive(false, 0, false, -1, 0.0f, 1.0f, 1.0f);
    gameData.cursorPosition = over;

    first->setActive(true, 0, false, -1, 0.0f, 1.0f, 1.0f);
    // A pointer that was already resting on the row is ignored until it moves: pointing at the
    // same spot lights nothing, while leaving by 200 px and coming back lights row 1.
    EXPECT_TRUE(first->buttons[1]->hoverSuppressed);
    pointAt(over);
    EXPECT_TRUE(lit(first).empty());
    pointAt({over.x, over.y + 200.0f});
    pointAt(over);
    EXPECT_EQ(lit(first), std::vector<int>{1});
}

TEST_F(SubmenuTest, PointerClickOnARowsHitAreaRunsIt) {
    // Built inline with one option per row, unlike page().
    auto* submenu = scene->create<Submenu>(static_cast<vn::Node*>(scene), 0, nullptr, -1);
    for (int i = 0; i < 3; ++i) {
        Button::Properties properties({"Row " + std::to_string(i)}, nullptr, submenu);
        properties.onSelect = [this, i] { runs.push_back(i); };
        submenu->buttons.push_back(
            scene->create<Button>(static_cast<vn::Node*>(submenu), 0, properties));
    }
    switchControls(Controls::Mouse);
    submenu->setActive(true, 0, false, -1, 0.0f, 1.0f, 1.0f);
    const vn::Rect<float> area = submenu->buttons[1]->hitArea;
    // Pointing at the centre of row 1's hit area both lights the row and makes it current; a click
    // then runs only that row.
    const vn::Vector2<float> inside{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    pointAt(inside);
    EXPECT_EQ(lit(submenu), std::vector<int>{1});
    EXPECT_EQ(submenu->index, 1);
    click();
    EXPECT_EQ(runs, std::vector<int>{1});

    // Beside the panel nothing is lit or run.
    pointAt({area.x - 5.0f, inside.y});
    EXPECT_TRUE(lit(submenu).empty());
    click();
    EXPECT_EQ(runs, std::vector<int>{1});

    // A page still swinging in takes no click.
    submenu->setOpacity(0.1f);
    pointAt(inside);
    click();
    EXPECT_EQ(runs, std::vector<int>{1});
}

// Pages are laid out in multiples of the layout scale, so they look the same at every
// resolution (text sizes are whole pixels, so text heights follow within a pixel).
class SubmenuScaleTest : public InterfaceFixture,
                         public testing::WithParamInterface<vn::Vector2<int>> {
protected:
    // The fixture is built at the parameter's resolution, so gameData.scale and interfaceScale
    // follow the view.
    SubmenuScaleTest() : InterfaceFixture(GetParam()) {}
};

// Distances are divided by s and compared with their values at scale 1. Row distance is 58 + 80,
// and the hit area height is the label height plus 16. The side sprites end 18 past half the label
// width. The character size is 28 × s rounded to the nearest whole number by the + 0.5 and the
// truncation; for example, at s = 1.5 it is 42.
TEST_P(SubmenuScaleTest, RowsAndHitAreasScaleWithTheView) {
    const float s = gameData.scale;
    // The page is centred on the view, so nothing depends on the 1920-wide values the other tests
    // use.
    gameData.submenuCenter = gameData.resolution.x * 0.5f;
    gameData.submenuBackgroundCenter = gameData.resolution.x * 0.5f;
    auto* submenu = scene->create<Submenu>(static_cast<vn::Node*>(scene), 0, nullptr, -1);
    for (int i = 0; i < 2; ++i) {
        Button::Properties properties({"Row", "Other"}, nullptr, submenu);
        properties.spacing = 80.0f * s;
        submenu->buttons.push_back(
            scene->create<Button>(static_cast<vn::Node*>(submenu), 0, properties));
    }
    submenu->setActive(true, 0, false, -1, 0.0f, 1.0f, 1.0f);
    const Button* first = submenu->buttons[0];
    const Button* second = submenu->buttons[1];
    EXPECT_FLOAT_EQ((second->getPosition().y - first->getPosition().y) / s, 58.0f + 80.0f);
    EXPECT_EQ(first->label->getCharacterSize(), static_cast<unsigned>(28.0f * s + 0.5f));
    EXPECT_NEAR(first->hitArea.height / s, 16.0f + first->label->getSize().y / s, 0.01f);
    EXPECT_FLOAT_EQ(first->sideSprites[0]->getScale(vn::Axis::X), gameData.interfaceScale);
    step(1.0f); // the lit row's side sprites slide in to 18 x scale beside its text
    EXPECT_NEAR(first->sideSprites[1]->getPosition().x / s,
                first->label->getSize().x * 0.5f / s + 18.0f, 0.01f);
}

// The two views are two thirds and four thirds of 1920 × 1080 in each direction.
INSTANTIATE_TEST_SUITE_P(Resolutions, SubmenuScaleTest,
                         testing::Values(vn::Vector2<int>(1280, 720),
                                         vn::Vector2<int>(2560, 1440)));

} // namespace
