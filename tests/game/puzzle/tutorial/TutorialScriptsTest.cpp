#include "game/puzzle/tutorial/TutorialScripts.h"

#include "tests/game/puzzle/tutorial/TutorialCases.h"
#include "tests/game/rules/BoardText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using puzzletest::boardToText;
using tutorialtest::Push;
using tutorialtest::ScriptCase;

class TutorialScriptTest : public testing::TestWithParam<ScriptCase> {};

// Plays a script's data on the rules' board model as the overlay plays it: the required
// cell follows SetTarget, each AwaitPush takes the player's push there, SwapBoards and
// ResetCharges change the board. The charges after each push are facts of the model.
TEST_P(TutorialScriptTest, ItsPushesChargeTheBoardAsThePlayerIsTold) {
    const ScriptCase& expected = GetParam();
    const TutorialScript& script = tutorialScript(expected.type);
    ASSERT_EQ(script.type, expected.type);
    Board board = script.board;
    EXPECT_EQ(boardToText(board), expected.board);

    GridCell target = noCell;
    std::size_t pushes = 0;
    bool swapped = false;
    for (const TutorialStep& step : script.steps) {
        SCOPED_TRACE(std::string(step.name));
        for (const StepOperation& operation : step.operations) {
            switch (operation.action) {
            case StepAction::SetTarget:
                target = operation.cell;
                break;
            case StepAction::SwapBoards:
                board = script.secondBoard;
                swapped = true;
                EXPECT_EQ(boardToText(board), expected.secondBoard);
                break;
            case StepAction::ResetCharges:
                for (const BoardBlock* block : board.blocks()) {
                    board.at({block->column, block->row})->state = 0;
                }
                break;
            case StepAction::AwaitPush: {
                ASSERT_LT(pushes, expected.pushes.size());
                const Push& push = expected.pushes[pushes++];
                EXPECT_EQ(target, push.cell) << "push " << pushes;
                ASSERT_TRUE(board.push(target));
                EXPECT_EQ(boardToText(board), push.after) << "push " << pushes;
                break;
            }
            default:
                break;
            }
        }
    }
    EXPECT_EQ(pushes, expected.pushes.size());
    EXPECT_EQ(swapped, !expected.secondBoard.empty());
}

// Each step hands the chain on exactly once, and the chain ends in End; so no step can
// leave the player waiting for nothing or start two steps at once.
TEST_P(TutorialScriptTest, EveryStepLeadsToTheNextAndTheLastEnds) {
    const TutorialScript& script = tutorialScript(GetParam().type);
    ASSERT_FALSE(script.steps.empty());
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const TutorialStep& step = script.steps[i];
        SCOPED_TRACE(std::string(step.name));
        int continuations = 0;
        int ends = 0;
        for (const StepOperation& operation : step.operations) {
            switch (operation.action) {
            case StepAction::AwaitPush:
            case StepAction::ShowTooltip:
            case StepAction::FadeBoardOut:
            case StepAction::FadeBoardIn:
                ++continuations;
                break;
            case StepAction::End:
                ++ends;
                break;
            default:
                break;
            }
        }
        const bool last = i + 1 == script.steps.size();
        EXPECT_EQ(continuations, last ? 0 : 1);
        EXPECT_EQ(ends, last ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, TutorialScriptTest,
                         testing::ValuesIn(tutorialtest::scriptCases()),
                         [](const testing::TestParamInfo<ScriptCase>& info) {
                             return tutorialtest::kindName(info.param.type);
                         });

TEST(TutorialScriptsTest, AnUnknownKindGivesTheNormalScript) {
    EXPECT_EQ(tutorialScript(static_cast<TutorialType>(6)).type, TutorialType::Normal);
    EXPECT_EQ(tutorialScript(static_cast<TutorialType>(-1)).type, TutorialType::Normal);
}

} // namespace
