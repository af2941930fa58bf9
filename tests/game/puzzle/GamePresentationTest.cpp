// What the game scene shows on top of play, through the scene itself on a headless core:
// the tooltip chains, the collectable's pulse, the power orbs of a push, the star and a
// retry, the grading and the tilt, the solved board's outro and the end-of-level screen
// with its buttons.
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/Hint.h"
#include "game/puzzle/effects/ProgressGrading.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/shell/orbs/Particle.h"
#include "tests/game/puzzle/GameFixture.h"

#include <algorithm>
#include <cmath>

namespace gametest {
namespace {

using Cell = vn::Vector2<int>;

class GamePresentationTest : public GameFixture {
protected:
    [[nodiscard]] std::string tooltipText() const {
        if (current->tooltip == nullptr || current->tooltip->label == nullptr) {
            return "(none)";
        }
        return current->tooltip->label->getString();
    }
    // The text of tooltip line as shown: the highlight bars gone.
    [[nodiscard]] std::string line(std::size_t index, std::size_t number) const {
        std::string text = gameData.texts.tooltipTexts.at(index).at(number);
        std::erase(text, '|');
        if (const auto at = text.find("#Undo"); at != std::string::npos) {
            const auto scheme = static_cast<std::size_t>(gameData.controls);
            text.replace(at, 5, gameData.texts.controlNames[Texts::UndoControl][scheme]);
        }
        return text;
    }
    // Waits until the open tooltip may be closed, closes it and waits for what comes next.
    void dismiss(float after) {
        step(2.75f);
        ASSERT_NE(current->tooltip, nullptr);
        ASSERT_TRUE(current->tooltip->dismissable);
        skip();
        step(after);
    }
    // Plays the winning line of the current board.
    void win() {
        const std::vector<GridCell> cells = winningLine();
        ASSERT_FALSE(cells.empty());
        for (const GridCell cell : cells) {
            pushCell({cell.column, cell.row});
        }
        ASSERT_TRUE(current->ended);
    }
    // Pushes (0, 0) of the small board until the moves run out: never more than two charged.
    void lose() {
        for (int i = 0; i < 10 && !current->ended && current->tooltip == nullptr; ++i) {
            pushCell({0, 0});
        }
    }
    // Steps until the end screen's buttons are in.
    void waitForButtons() {
        for (int i = 0; i < 60 * 30 && !current->endScreen->menuShown; ++i) {
            step(1.0f / 60.0f);
        }
        ASSERT_TRUE(current->endScreen->menuShown);
    }
    Button* row(const std::string& text) const {
        for (Button* button : current->endScreen->submenu->buttons) {
            if (button->getOptionText() == text) {
                return button;
            }
        }
        ADD_FAILURE() << "no row " << text;
        return nullptr;
    }
};

TEST_F(GamePresentationTest, LevelOnesTooltipsLeadToTheRequiredBlockAndHandPlayBack) {
    play(1, true);
    waitForLanding();
    step(0.1f);
    ASSERT_NE(current->tooltip, nullptr) << "the star tooltip opens as the board lands";
    EXPECT_TRUE(gameData.stats.tooltips[0]);
    EXPECT_EQ(tooltipText(), line(0, 0));
    EXPECT_EQ(current->selectedBlock, nullptr);

    dismiss(2.0f); // the HUD comes in, then the progress tooltip
    EXPECT_EQ(tooltipText(), line(0, 1));
    EXPECT_FLOAT_EQ(current->hud->getOpacity(), 1.0f);

    dismiss(1.25f);
    EXPECT_EQ(tooltipText(), line(0, 2));
    EXPECT_EQ(current->requiredCell, Cell(3, 2)) << "only the block under the tooltip pushes";
    EXPECT_EQ(current->selectedBlock, block({3, 2}));

    dismiss(1.25f);
    EXPECT_EQ(tooltipText(), line(0, 3));
    ASSERT_NE(current->hint, nullptr);
    EXPECT_EQ(current->hint->getPosition(), block({3, 2})->getPosition());
    EXPECT_NE(current->highlightQuad, nullptr) << "the star and the cross around it lifted";

    dismiss(1.25f);
    EXPECT_EQ(current->tooltip, nullptr) << "the chain is over";
    EXPECT_NE(current->selectedBlock, nullptr) << "the selection is back";
    EXPECT_GT(current->pauseIcon->getOpacity(), 0.1f);
    pushCell({3, 2});
    EXPECT_EQ(current->movesLeft, current->initialMoves - 1);

    // Shown once per progress record.
    retry(1, 1);
    EXPECT_FALSE(current->triggerTooltip(0));
    EXPECT_EQ(current->tooltip, nullptr);
}

TEST_F(GamePresentationTest, TheHelpTooltipsExplainTheExtraMoveAndPlaceTheHint) {
    gameData.config.difficulty = 1;
    retry(12, 5); // help arrives: an extra move, no star, a hint
    ASSERT_NE(current->hintBlock, nullptr);
    step(0.5f);
    ASSERT_NE(current->tooltip, nullptr);
    EXPECT_TRUE(gameData.stats.tooltips[1]);
    EXPECT_EQ(tooltipText(), line(1, 0));
    for (std::size_t next = 1; next < 4; ++next) {
        dismiss(1.25f);
        EXPECT_EQ(tooltipText(), line(1, next));
    }
    ASSERT_NE(current->hint, nullptr) << "the last tooltip points at the hint";
    EXPECT_EQ(current->hint->getPosition(), current->hintBlock->getPosition());
    dismiss(1.25f);
    EXPECT_EQ(current->tooltip, nullptr);
    EXPECT_NE(current->selectedBlock, nullptr);
}

TEST_F(GamePresentationTest, TheOutOfMovesTooltipShowsOnceFromLevelThreeAndEndsTheAttempt) {
    retry(1, 1);
    EXPECT_FALSE(current->triggerTooltip(2)) << "never on levels 1 and 2";
    EXPECT_FALSE(gameData.stats.tooltips[2]);

    retry(5, 1);
    lose();
    ASSERT_NE(current->tooltip, nullptr);
    EXPECT_FALSE(current->ended) << "the attempt ends when the tooltip closes";
    EXPECT_EQ(current->endScreen, nullptr);
    step(1.5f);
    EXPECT_EQ(tooltipText(), line(2, 0));
    dismiss(1.0f);
    EXPECT_TRUE(current->ended);
    ASSERT_NE(current->endScreen, nullptr);
    EXPECT_FALSE(current->endScreen->solved);

    waitForButtons();
    step(0.5f);
    select(); // Restart
    step(3.0f);
    EXPECT_EQ(gameData.failures, 2);
    lose();
    EXPECT_EQ(current->movesLeft, 0);
    EXPECT_TRUE(current->ended) << "seen once: the next loss ends at once";
    EXPECT_EQ(current->tooltip, nullptr);
}

TEST_F(GamePresentationTest, ATooltipNamesTheUndoControlAndClearsTheSelection) {
    struct Case {
        Controls scheme;
        std::size_t column;
    };
    for (const Case c : {Case{Controls::Keyboard, 1}, Case{Controls::Gamepad, 2}}) {
        retry(5, 1);
        switchControls(c.scheme);
        ASSERT_NE(current->selectedBlock, nullptr);
        current->tooltip = current->create<Tooltip>(true, static_cast<vn::Node*>(current), 40);
        current->showTooltip("Press #Undo to take a |move| back", "", 0, 0.0f, {}, {}, 0.0f, 0.0f);
        const std::string name = gameData.texts.controlNames[Texts::UndoControl][c.column];
        std::string expected = "Press " + name + " to take a move back";
        std::erase(expected, '|');
        std::string shown = tooltipText();
        std::erase(shown, '|');
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(current->selectedBlock, nullptr) << "another text clears the selection";

        // The selection's own tooltip keeps it.
        selectCell({1, 1});
        current->showTooltip(gameData.texts.tooltipTexts[0][2], "", 0, 0.0f, {}, {}, 0.0f, 0.0f);
        EXPECT_EQ(current->selectedBlock, block({1, 1}));
    }
}

TEST_F(GamePresentationTest, TheCollectablePulsesEveryTenSeconds) {
    retry(90, 1);
    ASSERT_NE(current->collectable, nullptr);
    vn::Node* parent = current->collectable->getParent();
    const std::size_t children = parent->getChildren().size();
    step(5.1f);
    EXPECT_NEAR(current->collectable->getScale(vn::Axis::X), 1.2f, 0.01f);
    EXPECT_EQ(parent->getChildren().size(), children + 1) << "a ghost grows out of it";
    step(3.2f);
    EXPECT_EQ(parent->getChildren().size(), children) << "the ghost is gone";
    step(1.8f);
    EXPECT_NEAR(current->collectable->getScale(vn::Axis::X), 1.0f, 0.01f);
    step(5.1f);
    EXPECT_EQ(parent->getChildren().size(), children + 1) << "the next pulse";

    retry(5, 1);
    EXPECT_EQ(current->collectable, nullptr);
    current->playCollectableTransition(); // nothing to pulse
}

TEST_F(GamePresentationTest, AChargeBurstsFifteenOrbsPerBlockThatDriftOrAreAbsorbed) {
    retry(5, 1);
    ASSERT_TRUE(current->swarm.orbs.empty());
    pushCell({0, 0});
    const std::size_t burst = current->swarm.orbs.size();
    EXPECT_GT(burst, 0u);
    EXPECT_EQ(burst % 15, 0u);
    for (const Particle* orb : current->swarm.orbs) {
        EXPECT_TRUE(orb->burst);
        EXPECT_NE(orb->maskLight, nullptr) << "charge orbs carry lights until a board dissolves";
    }
    step(5.0f); // every burst has ended
    std::size_t drifting = 0;
    for (const Particle* orb : current->swarm.orbs) {
        drifting += orb->burst ? 0 : 1;
    }
    EXPECT_EQ(drifting, current->swarm.orbs.size());
    EXPECT_LE(current->swarm.orbs.size() + current->swarm.fadingOrbs.size(), burst);
    EXPECT_TRUE(gameData.savedParticles.empty()) << "charge orbs are not kept";
}

TEST_F(GamePresentationTest, TheStarsOrbsAreKeptAndComeBackAtARetry) {
    gameData.config.difficulty = 1;
    const std::uint64_t before = orbs::nextSequence;
    play(5, true);
    ASSERT_NE(current->star, nullptr);
    waitForLanding();
    step(1.5f);
    EXPECT_EQ(orbs::nextSequence - before, 90u) << "five bursts of 8 and a ring of 50";
    step(6.0f);
    const std::size_t kept = gameData.savedParticles.size();
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, 90u);

    retry(5, 1);
    EXPECT_EQ(current->swarm.orbs.size(), kept) << "each kept orb comes back";
    for (const Particle* orb : current->swarm.orbs) {
        EXPECT_FALSE(orb->burst);
    }
    EXPECT_EQ(gameData.savedParticles.size(), kept) << "and stays recorded";
}

TEST_F(GamePresentationTest, GradingFollowsProgressAndTheBoardLeansTowardsThePointer) {
    gameData.config.video.camera = true;
    retry(5, 1);
    EXPECT_FLOAT_EQ(current->colorProgress, 0.0f);
    pushCell({0, 1});
    ASSERT_GT(current->charged, 0);
    step(1.25f);
    EXPECT_NEAR(current->colorProgress,
                static_cast<float>(current->charged) / static_cast<float>(current->goal), 1e-4f)
        << "a counted turn grades by the charged share of the goal";
    // A new move of the grading starts from where the last one got to.
    current->updateColorShader(1.0f, false);
    step(0.25f);
    const float reached = current->colorProgress;
    EXPECT_LT(reached, 1.0f);
    current->updateColorShader(0.0f, false);
    step(1.0f / 60.0f);
    EXPECT_NEAR(current->colorProgress, reached, 0.02f);
    step(1.0f);
    EXPECT_FLOAT_EQ(current->colorProgress, 0.0f);
    current->updateColorShader(0.5f, true);
    EXPECT_FLOAT_EQ(current->colorProgress, 0.5f);

    switchControls(Controls::Mouse);
    pointAt({1920.0f, 540.0f});
    step(1.0f);
    const float expected = 0.4225f * current->zoom * 1.5f;
    EXPECT_NEAR(current->layers[0]->getRotation3D().y, expected, 1e-3f);
    EXPECT_NEAR(current->layers[0]->getRotation3D().x, 0.0f, 1e-3f);
    EXPECT_NEAR(current->layers[5]->getPosition().x, 960.0f * 0.072f, 0.01f);
}

TEST_F(GamePresentationTest, ASolvedBoardBecomesThreeThousandOrbsThatGatherIntoThePicture) {
    retry(12, 1);
    win();
    step(1.5f); // the board has dissolved
    EXPECT_EQ(current->swarm.screenOrbs.size(), 3000u);
    EXPECT_EQ(current->countScreenOrbs(), 3000);
    ASSERT_FALSE(current->outlinePoints.empty());
    step(1.25f); // the gathering has begun
    EXPECT_FLOAT_EQ(current->swarm.orbSpeed, 0.0f);
    EXPECT_TRUE(current->lightComposite->isVisible());
    EXPECT_FALSE(current->endScreenReady);
    // The area in which the drifting orbs tremble opens to 0.7125 W and closes.
    float widest = 0.0f;
    for (int i = 0; i < 60 * 3; ++i) {
        step(1.0f / 60.0f);
        widest = std::max(widest, current->swarm.shakeArea.x);
    }
    EXPECT_NEAR(widest, 0.7125f * 1920.0f, 1.0f);
    EXPECT_FLOAT_EQ(current->swarm.shakeArea.x, 0.0f);
    step(0.5f);
    EXPECT_TRUE(current->endScreenReady) << "6 s after the solve";
}

TEST_F(GamePresentationTest, TheFailedScreensSkipSpendsATokenOnTheLockedLevel) {
    gameData.stats.tooltips[2] = true;
    gameData.stats.skips = 1;
    retry(12, 1);
    lose();
    ASSERT_TRUE(current->ended);
    waitForButtons();
    scenes::Game* lost = current;
    // The still behind the screen is the blurred scene.
    EXPECT_EQ(lost->endScreen->backdrop->getTexture(0), &gameData.blurTargets[0]->getTexture());
    row("Skip")->select();
    step(4.0f);
    ASSERT_NE(current, lost);
    EXPECT_EQ(current->level, 13);
    EXPECT_EQ(gameData.stats.skips, 0) << "the locked level took a token";
}

TEST_F(GamePresentationTest, ContinueAtAChaptersEndLeavesTheLevels) {
    retry(20, 1);
    win();
    step(7.0f);
    skip(); // brings the screen in
    waitForButtons();
    scenes::Game* won = current;
    EXPECT_EQ(won->endScreen->submenu->buttons.size(), 1u) << "no Main Menu before the ending";
    step(0.5f); // the first row is highlighted
    select();
    step(0.1f);
    EXPECT_NE(won->outro, nullptr) << "on to the chapter's ending, over this scene";
    EXPECT_EQ(won->getChild("TransitionIn"), nullptr);
    step(3.0f); // the ending's black cover has let the end screen go
    EXPECT_EQ(won->endScreen, nullptr);
}

} // namespace
} // namespace gametest
