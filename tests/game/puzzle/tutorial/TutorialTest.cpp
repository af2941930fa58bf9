#include "game/puzzle/tutorial/Tutorial.h"

#include "game/menus/Button.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/Hint.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"
#include "tests/game/puzzle/tutorial/TutorialCases.h"
#include "tests/game/puzzle/tutorial/TutorialFixture.h"
#include "tests/game/rules/BoardText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using puzzletest::boardToText;
using tutorialtest::ScriptCase;
using tutorialtest::TutorialFixture;

constexpr float frame = 1.0f / 60.0f;

vn::Vector2<int> toVector(GridCell cell) {
    return {cell.column, cell.row};
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class TutorialFlowTest : public TutorialFixture, public testing::WithParamInterface<ScriptCase> {};

// Each script as the player meets it: the tooltips in order, a push on any cell but the
// marked one refused, the marked one accepted, and after each push the blocks showing the
// charges the rules' model holds (through the board swap and the Extra reset too). At the
// end the game scene gets its background back, its board falls and it runs again.
TEST_P(TutorialFlowTest, TheScriptLeadsThePlayerPushByPush) {
    const ScriptCase& expected = GetParam();
    openInGame(expected.type);
    EXPECT_EQ(shownBoard(), expected.board);

    std::vector<std::string> met;
    std::size_t pushes = 0;
    for (int actions = 0; actions < 40; ++actions) {
        const Wait now = advance();
        ASSERT_NE(now, Wait::Nothing) << "nothing happens after " << met.size() << " steps";
        if (now == Wait::End) {
            break;
        }
        if (now == Wait::Tooltip) {
            met.push_back(shownTip());
            select();
            EXPECT_FALSE(tutorial->tooltip->shown);
            continue;
        }
        met.emplace_back("push");
        ASSERT_LT(pushes, expected.pushes.size());
        const tutorialtest::Push& push = expected.pushes[pushes++];
        SCOPED_TRACE("push " + std::to_string(pushes));
        ASSERT_EQ(tutorial->requiredCell, toVector(push.cell));
        const std::string before = shownBoard();
        const std::string_view waitingStep = tutorial->getStepName();

        if (const auto other = neighbourOf(toVector(push.cell))) {
            selectWithKeys(*other);
            clearAudio();
            select();
            EXPECT_EQ(shownBoard(), before) << "a push beside the marked block is refused";
            EXPECT_EQ(tutorial->getStepName(), waitingStep);
            EXPECT_TRUE(takeSounds().empty());
        }
        selectWithKeys(toVector(push.cell));
        select();
        EXPECT_EQ(shownBoard(), push.after);
        EXPECT_EQ(boardToText(tutorial->getModel()), push.after);
        EXPECT_TRUE(contains(takeSounds(), "Block/Color"));
    }
    EXPECT_EQ(met, expected.flow);
    EXPECT_EQ(pushes, expected.pushes.size());

    step(0.25f);
    EXPECT_EQ(game->calls,
              (std::vector<std::string>{"showTutorialBackground", "fall quick", "run"}));
    EXPECT_FALSE(gameData.tutorialActive);
}

INSTANTIATE_TEST_SUITE_P(Scripts, TutorialFlowTest, testing::ValuesIn(tutorialtest::scriptCases()),
                         [](const testing::TestParamInfo<ScriptCase>& info) {
                             return tutorialtest::kindName(info.param.type);
                         });

struct SkipCase {
    const char* name;
    TutorialType type;
    const char* step; // the step during which the player skips
    bool inMenu;
    Controls controls; // Escape, a click on the prompt, the pad's Start
};

class TutorialSkipTest : public TutorialFixture, public testing::WithParamInterface<SkipCase> {};

// Skipping at any step ends the overlay at once and leaves nothing behind: no listener,
// no running tween and, once everything has faded, no node but the overlay itself; the
// step that was due never runs; the scene takes over as at a normal end.
TEST_P(TutorialSkipTest, SkippingEndsCleanly) {
    const SkipCase& skip = GetParam();
    vn::Scene* host = skip.inMenu ? static_cast<vn::Scene*>(useMenu()) : useGame();
    vn::EventDispatcher* events = core.getEventDispatcher();
    const auto listeners = [&] {
        return std::vector<std::size_t>{
            events->mouseMoved.getListenerCount(),
            events->mouseButtonPressed.getListenerCount(),
            events->postRender.getListenerCount(),
            events->update.getListenerCount(),
            gameEvents::cancel(&core)->getListenerCount(),
            gameEvents::controls(&core)->getListenerCount(),
            gameEvents::move(&core)->getListenerCount(),
            gameEvents::pause(&core)->getListenerCount(),
            gameEvents::select(&core)->getListenerCount(),
            gameEvents::skip(&core)->getListenerCount(),
        };
    };
    const std::vector<std::size_t> listenersBefore = listeners();
    const std::size_t objectsBefore = host->getObjects().size();

    open(skip.type);
    ASSERT_TRUE(playUntil(skip.step));
    const std::string stepSkipped(tutorial->getStepName());
    // The prompt takes a skip once it has faded in (a script may get here sooner).
    for (int frames = 0; frames < 180 && tutorial->skipButton->getOpacity() < 0.6f; ++frames) {
        step(frame);
    }
    ASSERT_EQ(tutorial->getStepName(), stepSkipped);

    switchControls(skip.controls);
    step(3 * frame); // a Pause right after the change of scheme is not taken
    if (skip.controls == Controls::Mouse) {
        const vn::Rect<float>& area = tutorial->skipButton->hitArea;
        pointAt({area.x + area.width * 0.5f, area.y + area.height * 0.5f});
        click();
    } else {
        pausePressed();
    }
    ASSERT_TRUE(tutorial->ending);

    step(2.5f);
    EXPECT_EQ(tutorial->getStepName(), stepSkipped) << "no step runs after the end";
    EXPECT_EQ(listeners(), listenersBefore);
    EXPECT_EQ(host->getObjects().size(), objectsBefore + 1) << "only the empty overlay stays";
    EXPECT_TRUE(tutorial->getChildren().empty());
    EXPECT_TRUE(core.getTweener()->getTweens().empty());
    EXPECT_FALSE(gameData.tutorialActive);
    if (skip.inMenu) {
        EXPECT_EQ(menu->calls, std::vector<std::string>{"endTutorial"});
    } else {
        EXPECT_EQ(game->calls,
                  (std::vector<std::string>{"showTutorialBackground", "fall quick", "run"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialSkipTest,
    testing::Values(
        SkipCase{"NormalFirstTooltip", TutorialType::Normal, "N1", false, Controls::Keyboard},
        SkipCase{"NormalWaitingWithTheMouse", TutorialType::Normal, "N5", false, Controls::Mouse},
        SkipCase{"ExtraAfterTheReset", TutorialType::Extra, "E5", false, Controls::Gamepad},
        SkipCase{"SquareLastTooltip", TutorialType::Square, "Q2", false, Controls::Keyboard},
        SkipCase{"DirectionalCounting", TutorialType::Directional, "count 2", false,
                 Controls::Keyboard},
        SkipCase{"ExplosiveBoardFadingOut", TutorialType::Explosive, "X4", false,
                 Controls::Keyboard},
        SkipCase{"ExplosiveJustSwapped", TutorialType::Explosive, "X5", false, Controls::Mouse},
        SkipCase{"SpecialSecondBoard", TutorialType::Special, "SP5", false, Controls::Keyboard},
        SkipCase{"MenuFirstTooltip", TutorialType::Normal, "N1", true, Controls::Keyboard},
        SkipCase{"MenuSecondBoard", TutorialType::Explosive, "X7", true, Controls::Mouse},
        SkipCase{"MenuCounting", TutorialType::Special, "count 2'", true, Controls::Gamepad}),
    [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

class TutorialTest : public TutorialFixture {};

// The prompt takes Escape only once it has faded in, and not within two frames of a change
// of control scheme (the key that changed the scheme must not also skip).
TEST_F(TutorialTest, EscapeSkipsOnlyOnceThePromptShows) {
    openInGame(TutorialType::Normal);
    step(0.5f);
    pausePressed();
    EXPECT_FALSE(tutorial->ending) << "the prompt is still transparent";

    step(2.0f);
    switchControls(Controls::Gamepad);
    pausePressed();
    EXPECT_FALSE(tutorial->ending) << "the press that changed the scheme";
    step(2 * frame);
    pausePressed();
    EXPECT_TRUE(tutorial->ending);
    EXPECT_EQ(tutorial->skipButton->getOptionText(), gameData.texts.skipPrompts[2]);
}

// A tooltip can be dismissed only once its "next" tab is out, 2.5 s after it appeared; an
// earlier press dismisses nothing and gives the frame's input back.
TEST_F(TutorialTest, ATooltipWaitsForItsTabBeforeItCanBeDismissed) {
    openInGame(TutorialType::Normal);
    ASSERT_TRUE(playUntil("N1"));
    step(2.0f);
    gameData.actionTaken = true;
    select();
    EXPECT_TRUE(tutorial->tooltip->shown);
    EXPECT_FALSE(gameData.actionTaken);

    step(0.6f);
    select();
    EXPECT_FALSE(tutorial->tooltip->shown);
    step(1.0f);
    EXPECT_EQ(tutorial->getStepName(), "N2");
}

// The marker moves to the next cell only once it has faded where it was; until then the
// next cell takes no push.
TEST_F(TutorialTest, ThePushWaitsForTheMarkerToMove) {
    openInGame(TutorialType::Extra);
    ASSERT_TRUE(playUntil("E2"));
    EXPECT_EQ(tutorial->requiredCell, (vn::Vector2<int>{-1, -1}));
    selectWithKeys({1, 1});
    select();
    EXPECT_EQ(shownBoard(), "xo.|gxo|x..") << "refused while the marker fades";

    step(0.55f);
    EXPECT_EQ(tutorial->requiredCell, (vn::Vector2<int>{1, 1}));
    EXPECT_EQ(tutorial->targetMarker->getPosition(), tutorial->grid[1][1]->getPosition());
    select();
    EXPECT_EQ(shownBoard(), "xx.|gox|x..");
    EXPECT_EQ(tutorial->getStepName(), "E3");
}

// With the mouse the block under the pointer is selected; leaving it deselects it, and a
// press beside the selected block does nothing.
TEST_F(TutorialTest, ThePointerSelectsTheBlockUnderIt) {
    openInGame(TutorialType::Normal);
    ASSERT_TRUE(playUntil("N5"));
    ASSERT_EQ(advance(), Wait::Push);
    switchControls(Controls::Mouse);

    pointAt(centreOf({1, 1}));
    EXPECT_EQ(tutorial->selectedBlock, tutorial->grid[1][1]);
    EXPECT_TRUE(tutorial->grid[1][1]->selected);

    pointAt(centreOf({1, 1}) + vn::Vector2<float>{-97.0f, -97.0f}); // the empty corner
    EXPECT_EQ(tutorial->selectedBlock, nullptr);
    EXPECT_FALSE(tutorial->grid[1][1]->selected);
    select();
    EXPECT_EQ(shownBoard(), ".o.|ogo|.o.");

    pointAt(centreOf({1, 0}));
    select();
    EXPECT_EQ(shownBoard(), ".o.|ogo|.o.") << "not the marked block";
    EXPECT_EQ(tutorial->getStepName(), "N5");

    pointAt(centreOf({1, 1}));
    select();
    EXPECT_EQ(shownBoard(), ".x.|xgx|.x.");
    EXPECT_EQ(tutorial->getStepName(), "N6");
}

// The selected block counts the time since it was selected; selecting another starts
// that one's count from zero and leaves the first at zero.
TEST_F(TutorialTest, TheSelectedBlockCountsTheTimeSinceItsSelection) {
    openInGame(TutorialType::Normal);
    ASSERT_TRUE(playUntil("N5"));
    ASSERT_EQ(advance(), Wait::Push);
    Block* middle = tutorial->grid[1][1];
    Block* top = tutorial->grid[1][0];
    ASSERT_EQ(tutorial->selectedBlock, middle);

    move(Direction::Up);
    ASSERT_EQ(tutorial->selectedBlock, top);
    step(0.5f);
    EXPECT_NEAR(top->selectionTime, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(middle->selectionTime, 0.0f);

    move(Direction::Down);
    EXPECT_FLOAT_EQ(top->selectionTime, 0.0f);
    step(0.25f);
    EXPECT_NEAR(middle->selectionTime, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(top->selectionTime, 0.0f);
}

struct MoveCase {
    Direction direction;
    vn::Vector2<int> cell; // the selection afterwards
};

// The keys move the selection only onto cells that hold a block.
TEST_F(TutorialTest, MovesStayOnTheBlocks) {
    openInGame(TutorialType::Normal);
    ASSERT_TRUE(playUntil("N5"));
    ASSERT_EQ(advance(), Wait::Push);
    ASSERT_EQ(tutorial->selectedCell, (vn::Vector2<int>{1, 1}));
    const std::vector<MoveCase> moves = {
        {Direction::Up, {1, 0}},       {Direction::Up, {1, 0}},         // off the board
        {Direction::Left, {1, 0}},                                      // an empty corner
        {Direction::DownLeft, {0, 1}}, {Direction::Left, {0, 1}},       //
        {Direction::Right, {1, 1}},    {Direction::DownRight, {1, 1}}}; // an empty corner
    for (std::size_t i = 0; i < moves.size(); ++i) {
        move(moves[i].direction);
        const vn::Vector2<int> expected = moves[i].cell;
        EXPECT_EQ(tutorial->selectedCell, expected) << "move " << i;
        EXPECT_EQ(tutorial->selectedBlock, tutorial->grid[static_cast<std::size_t>(expected.x)]
                                                         [static_cast<std::size_t>(expected.y)]);
    }
}

// The control line names the pad's controls with the gamepad: the stick in the label's
// colour, the button glyph alone in the glyph green. With the mouse it tells the keys.
TEST_F(TutorialTest, TheControlLineFollowsTheScheme) {
    struct Case {
        Controls controls;
        std::string text;
        std::size_t segments;
    };
    const std::vector<Case> cases = {
        {Controls::Mouse,
         "Use your mouse, or select a block using the arrow keys and press the space key to push "
         "it.",
         0},
        {Controls::Gamepad, "Use the left stick to select a block and press \u2DE0 to push it.", 1},
    };
    for (const Case& c : cases) {
        openInGame(TutorialType::Normal);
        switchControls(c.controls);
        ASSERT_TRUE(playUntil("N4"));
        const vn::Label* label = tutorial->tooltip->label;
        EXPECT_EQ(label->getString(), c.text);
        ASSERT_EQ(label->getSegments().size(), c.segments);
        if (c.segments == 1) {
            const vn::Color green{60, 235, 80, 255};
            const vn::Color color = label->getSegments()[0].color;
            EXPECT_EQ((std::array<int, 3>{color.r, color.g, color.b}),
                      (std::array<int, 3>{green.r, green.g, green.b}));
        }
    }
}

// Marked segments take the colours in turn; with one colour every segment takes it, and
// with none they keep the label's colour (there is no colour to take turns with).
TEST_F(TutorialTest, MarkedSegmentsTakeTheColoursInTurn) {
    openInGame(TutorialType::Normal);
    const vn::Color red{255, 0, 0, 255};
    tutorial->showTooltip("|one| and |two|", "Next", 0, 0.0f, {}, 0.0f, 0.0f, {red});
    const vn::Label* label = tutorial->tooltip->label;
    EXPECT_EQ(label->getString(), "one and two");
    ASSERT_EQ(label->getSegments().size(), 2u);
    for (const vn::Label::Segment& segment : label->getSegments()) {
        EXPECT_EQ(segment.color.r, 255);
        EXPECT_EQ(segment.color.g, 0);
    }

    tutorial->showTooltip("|one| and |two|", "Next", 0, 0.0f, {}, 0.0f, 0.0f, {});
    EXPECT_EQ(label->getString(), "one and two");
    EXPECT_TRUE(label->getSegments().empty());
}

// A waiting step that replaces the after-push step runs to its end on a copy: the step
// that was stored is freed by the replacement while it still runs.
TEST_F(TutorialTest, AStepMayReplaceItselfWhileItRuns) {
    openInGame(TutorialType::Normal);
    ASSERT_TRUE(playUntil("N5"));
    ASSERT_EQ(advance(), Wait::Push);
    std::string seen;
    // Large enough that the function keeps it on the heap.
    const std::string words(200, 'w');
    tutorial->afterPush = [this, words, &seen] {
        tutorial->afterPush = [] {};
        seen = words;
    };
    select();
    EXPECT_EQ(seen, words);
}

// A directional block whose arrow still turns refuses the push, and the refused push does
// not count towards the four.
TEST_F(TutorialTest, ATurningArrowRefusesAndDoesNotCount) {
    openInGame(TutorialType::Directional);
    ASSERT_EQ(advance(), Wait::Push);
    select();
    EXPECT_EQ(tutorial->getStepName(), "count 1");
    EXPECT_EQ(shownBoard(), ".x.|o>o|.o.");
    select();
    EXPECT_EQ(tutorial->getStepName(), "count 1") << "the arrow still turns";
    EXPECT_EQ(shownBoard(), ".x.|o>o|.o.");
    step(0.3f);
    select();
    EXPECT_EQ(tutorial->getStepName(), "count 2");
    EXPECT_EQ(shownBoard(), ".x.|ovx|.o.");
}

// The second board comes up with the selection on its middle cell, fades in over 1.375 s
// after 0.375 s, and the next step follows when it is in.
TEST_F(TutorialTest, TheSecondBoardComesUpInTheMiddle) {
    for (const TutorialType type : {TutorialType::Explosive, TutorialType::Special}) {
        openInGame(type);
        ASSERT_TRUE(playUntil(type == TutorialType::Explosive ? "X5" : "SP4"));
        const vn::Vector2<int> middle{static_cast<int>(tutorial->grid.size()) / 2,
                                      static_cast<int>(tutorial->grid[0].size()) / 2};
        EXPECT_EQ(tutorial->selectedCell, middle);
        EXPECT_EQ(
            tutorial->selectedBlock,
            tutorial->grid[static_cast<std::size_t>(middle.x)][static_cast<std::size_t>(middle.y)]);
        EXPECT_TRUE(tutorial->spareBlocks.empty());
        step(0.35f);
        EXPECT_LT(tutorial->board->getOpacity(), 0.01f);
        step(1.0f);
        EXPECT_EQ(tutorial->getStepName(), type == TutorialType::Explosive ? "X5" : "SP4");
        step(0.1f);
        EXPECT_EQ(tutorial->getStepName(), type == TutorialType::Explosive ? "X6" : "SP5");
        step(0.4f);
        EXPECT_GT(tutorial->board->getOpacity(), 0.99f);
    }
}

// Dismissing the last tooltip ends the overlay at once; a second end (the prompt as well)
// changes nothing.
TEST_F(TutorialTest, TheLastTooltipEndsAtOnceAndEndActsOnce) {
    openInGame(TutorialType::Square);
    ASSERT_TRUE(playUntil("Q2"));
    ASSERT_EQ(advance(), Wait::Tooltip);
    select();
    step(2 * frame);
    EXPECT_TRUE(tutorial->ending);
    tutorial->end();
    step(0.5f);
    EXPECT_EQ(game->calls,
              (std::vector<std::string>{"showTutorialBackground", "fall quick", "run"}));
}

// In the menu there is no darkened level behind the board, and the end goes to the menu.
TEST_F(TutorialTest, TheMenuShowsItOverItself) {
    openInMenu(TutorialType::Square);
    EXPECT_TRUE(tutorial->fromMenu);
    EXPECT_EQ(tutorial->blurredBackground, nullptr);
    EXPECT_EQ(tutorial->dimmer, nullptr);

    openInGame(TutorialType::Square);
    EXPECT_FALSE(tutorial->fromMenu);
    ASSERT_NE(tutorial->blurredBackground, nullptr);
    EXPECT_EQ(tutorial->blurredBackground->getTransformationalParent(), game->output);
}

} // namespace
