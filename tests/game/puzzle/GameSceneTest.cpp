// Levels played through the game scene on a headless core: the board's fall, selecting
// and pushing with keys and pointer, the move counter, undo, free pushes, the star and
// the collectable, winning and losing, restart and the next level.
#include "game/menus/Selection.h"
#include "game/puzzle/Hint.h"
#include "game/puzzle/Pause.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/rules/Collectables.h"
#include "game/shell/orbs/Particle.h"
#include "tests/game/puzzle/GameFixture.h"
#include "tests/support/KilledChild.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace gametest {
namespace {

using Cell = vn::Vector2<int>;

class GameSceneTest : public GameFixture {};

TEST_F(GameSceneTest, TheBoardFallsInAndThenTakesInput) {
    scenes::Game* game = play(5);
    ASSERT_FALSE(game->boardActive);
    ASSERT_NE(game->introNode, nullptr) << "a first attempt opens with the intro";
    const float landedY =
        1080.0f / 2.0f + (3.0f * 205.0f + gameData.levelOffset.y - 540.0f) * 0.925f;
    EXPECT_LT(block({1, 1})->getPosition(vn::Axis::Y), 0.0f) << "a screen above its place";

    select(); // too early: nothing is pushed
    EXPECT_EQ(game->movesLeft, game->initialMoves);

    waitForLanding();
    game = current;
    EXPECT_TRUE(game->boardActive);
    EXPECT_TRUE(game->introFinished);
    EXPECT_EQ(game->introNode, nullptr);
    EXPECT_NEAR(block({1, 1})->getPosition(vn::Axis::Y), landedY, 0.01f);
    EXPECT_GT(block({1, 1})->hitRect.width, 0.0f);
    EXPECT_EQ(game->selectedBlock, block({1, 1})) << "the level's start cell";
    EXPECT_TRUE(block({1, 1})->selected);
    EXPECT_GT(game->boardBounds.width, 0.0f);

    step(2.0f); // the HUD has come in
    select();
    EXPECT_EQ(game->movesLeft, game->initialMoves - 1);
}

TEST_F(GameSceneTest, SkippingTheIntroDropsTheLeadIn) {
    play(5);
    skip();
    EXPECT_TRUE(current->introSkipped);
    // Lead-in and the intro's 5.375 s are gone: the board lands within 6 s.
    step(6.0f);
    EXPECT_TRUE(current->boardLanded);
}

// The background hangs from the board view, whose zoom at the start of the fall carries
// the picture with the blocks.
TEST_F(GameSceneTest, TheBackgroundHangsFromTheBoardView) {
    play(5);
    vn::Node* output = current->output;
    ASSERT_NE(output, nullptr);
    vn::Node* back = output->getChild("Background");
    ASSERT_NE(back, nullptr) << "the background sprite is under the board view";
    EXPECT_EQ(current->getChild("Background"), nullptr);
    ASSERT_NE(current->pictureSprite, nullptr);
    EXPECT_EQ(current->pictureSprite->getParent(), output);
    EXPECT_EQ(current->pictureSprite->getRenderTarget(), gameData.renderTarget3.get());

    // The shade of the fall, a later child of the scene, darkens the picture from above.
    step(6.0f);
    ASSERT_NE(current->fallShade, nullptr);
    EXPECT_EQ(current->fallShade->getParent(), current);
    EXPECT_LE(output->getZOrder(), current->fallShade->getZOrder());
}

TEST_F(GameSceneTest, NothingIsSkippedInTheFirstTenFrames) {
    current = new scenes::Game(false, 5, core.get());
    core->setScene(current);
    step(5.0f / 60.0f);
    skip();
    EXPECT_FALSE(current->introSkipped);
    step(6.0f / 60.0f);
    skip();
    EXPECT_TRUE(current->introSkipped);
}

TEST_F(GameSceneTest, TheIconsOpenUnderThePointerAndTheUndoIconUndoes) {
    retry(5, 1);
    switchControls(Controls::Mouse);
    const vn::Rect<float> pauseIcon = current->pauseIcon->getBoundingBox(true);
    const vn::Rect<float> undoIcon = current->undoIcon->getBoundingBox(true);
    EXPECT_FLOAT_EQ(current->pauseRect.x + current->pauseRect.width,
                    pauseIcon.x + pauseIcon.width * 2.75f);
    EXPECT_GE(current->pauseRect.x, undoIcon.x + undoIcon.width)
        << "the pause area leaves the undo icon alone";
    EXPECT_FLOAT_EQ(current->undoRect.x + current->undoRect.width, current->pauseRect.x)
        << "the undo area ends where the pause area starts";
    const auto middle = [](const vn::Rect<float>& r) {
        return vn::Vector2<float>{r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    };

    pointAt(middle(current->pauseRect));
    step(0.5f);
    EXPECT_TRUE(current->iconsOpen);
    EXPECT_NEAR(current->undoIcon->getOpacity(), 0.25f, 1e-3f) << "nothing to undo yet";
    pointAt(middle(current->undoRect));
    step(0.5f);
    EXPECT_NEAR(current->undoIcon->getOpacity(), 0.25f, 1e-3f) << "no undo, no glow";
    pointAt({5.0f, 5.0f});
    step(0.5f);
    EXPECT_FALSE(current->iconsOpen);

    pointAtCell({0, 0});
    click();
    step(0.6f);
    pointAt(middle(current->pauseRect));
    step(0.5f);
    EXPECT_NEAR(current->undoIcon->getOpacity(), 0.5f, 1e-3f);
    pointAt(middle(current->undoRect));
    step(0.5f);
    EXPECT_NEAR(current->undoIcon->getOpacity(), 1.0f, 1e-3f);
    click();
    EXPECT_EQ(current->undoCount, 1);
    EXPECT_EQ(current->movesLeft, current->initialMoves);
    EXPECT_FALSE(current->iconsOpen);
}

TEST_F(GameSceneTest, MoveWalksTheGridWrappingAndJumpingOverHoles) {
    struct Case {
        Cell from;
        Direction direction;
        bool repeat;
        Cell to;
    };
    // The board:  N N N .
    //             N N N .
    //             . . . G
    const Case cases[] = {
        {{1, 1}, Direction::Right, false, {2, 1}},
        {{2, 1}, Direction::Right, false, {0, 1}},     // over the hole, round the edge
        {{2, 1}, Direction::Right, true, {2, 1}},      // a held key stops at the edge
        {{2, 1}, Direction::Down, false, {2, 0}},      // past the hole and round
        {{0, 0}, Direction::Up, false, {0, 1}},        // (0, 2) is a hole
        {{2, 1}, Direction::DownRight, false, {3, 2}}, // to the ghost
        {{3, 2}, Direction::Left, false, {3, 2}},      // its row holds nothing else
        {{0, 0}, Direction::Left, true, {0, 0}},
    };
    retry(5, 1);
    for (const Case& c : cases) {
        selectCell(c.from);
        move(c.direction, c.repeat);
        EXPECT_EQ(current->selectedCell, c.to)
            << "from " << c.from.x << "," << c.from.y << " direction "
            << static_cast<int>(c.direction) << (c.repeat ? " held" : "");
        EXPECT_EQ(current->selectedBlock, block(c.to));
        EXPECT_TRUE(block(c.to)->selected);
    }
}

TEST_F(GameSceneTest, ThePointerSelectsAndAClickPushes) {
    retry(5, 1);
    switchControls(Controls::Mouse);
    pointAtCell({2, 0});
    EXPECT_EQ(current->selectedBlock, block({2, 0}));
    EXPECT_EQ(current->selectedCell, Cell(2, 0));

    pointAt({5.0f, 5.0f}); // over no block
    EXPECT_EQ(current->selectedBlock, nullptr);
    EXPECT_FALSE(block({2, 0})->selected);

    pointAtCell({0, 0});
    click();
    EXPECT_EQ(current->movesLeft, current->initialMoves - 1);
    EXPECT_EQ(modelStates(), blockStates());

    // Select with the pointer beside the selected block does nothing.
    step(0.6f);
    const vn::Rect<float> box = block({0, 0})->hitRect;
    gameData.cursorPosition = {box.x - 60.0f, box.y - 60.0f};
    select();
    EXPECT_EQ(current->movesLeft, current->initialMoves - 1);
}

TEST_F(GameSceneTest, CountedPushesSpendMovesAndShowTheCharges) {
    retry(5, 1);
    const std::uint32_t turns = gameData.stats.turns;
    pushCell({0, 0}); // charges (1, 0) and (0, 1)
    EXPECT_EQ(current->movesLeft, current->initialMoves - 1);
    EXPECT_EQ(current->charged, 2);
    EXPECT_EQ(current->counterLabel->getString(), "2 / 5");
    EXPECT_EQ(current->selection->counter->getString(), std::to_string(current->movesLeft));
    EXPECT_EQ(gameData.stats.turns, turns + 1);
    EXPECT_EQ(gameData.stats.blocksColored, 4u) << "a counted gain counts twice";
    EXPECT_EQ(modelStates(), blockStates());
}

TEST_F(GameSceneTest, UndoTakesBackOnlyTheLastCountedPush) {
    retry(5, 1);
    cancel();
    EXPECT_EQ(current->undoCount, 0) << "nothing to take back before the first move";

    pushCell({0, 0});
    const std::string before = "0 0 0 0 0 0 0";
    cancel();
    EXPECT_EQ(current->undoCount, 1);
    EXPECT_EQ(current->movesLeft, current->initialMoves);
    EXPECT_EQ(current->charged, 0);
    EXPECT_EQ(modelStates(), before);
    EXPECT_EQ(blockStates(), before);
    EXPECT_EQ(gameData.stats.turnsUndone, 1u);

    cancel();
    EXPECT_EQ(current->undoCount, 1) << "twice in a row";

    pushCell({0, 0});
    cancel();
    EXPECT_EQ(current->undoCount, 1) << "the push at the moves left of the last undo";
    pushCell({2, 1});
    cancel();
    EXPECT_EQ(current->undoCount, 2);
    EXPECT_EQ(modelStates(), blockStates());
}

TEST_F(GameSceneTest, APushThatChangesNothingIsFree) {
    retry(5, 1);
    const std::uint32_t turns = gameData.stats.turns;
    pushCell({3, 2}); // the ghost has nothing to act on
    EXPECT_EQ(current->movesLeft, current->initialMoves);
    EXPECT_EQ(gameData.stats.turns, turns);
    EXPECT_EQ(current->counterLabel->getString(), "0 / 5");
    cancel();
    EXPECT_EQ(current->undoCount, 0) << "a free push is nothing to undo";
}

TEST_F(GameSceneTest, OnLevelOneOnlyTheRequiredCellPushes) {
    retry(1, 1);
    EXPECT_EQ(current->initialMoves, 15) << "level 1 offers 15 moves until it is solved";
    current->requiredCell = {3, 2}; // as level 1's tooltips set it
    pushCell({2, 2});
    EXPECT_EQ(current->movesLeft, 15);
    pushCell({3, 2});
    EXPECT_EQ(current->movesLeft, 14);
    EXPECT_EQ(current->requiredCell, Cell(-1, -1)) << "one push frees the board";
    pushCell({2, 2});
    EXPECT_EQ(current->movesLeft, 13);
}

TEST_F(GameSceneTest, TheFirstCountedMoveCollectsTheStarAndUndoReturnsIt) {
    struct Case {
        Cell first;
        bool collected;
    };
    // The star lies on (0, 0): pushing (0, 1) charges it, pushing (1, 1) does not.
    for (const Case c : {Case{{0, 1}, true}, Case{{1, 1}, false}}) {
        gameData.starPosition = {250.0f, 170.0f}; // as the first attempt picked it
        retry(5, 1);
        ASSERT_NE(current->star, nullptr);
        ASSERT_EQ(current->starBlock, block({0, 0}));
        pushCell({3, 2}); // a free push is no first move
        EXPECT_NE(current->star, nullptr);

        pushCell(c.first);
        EXPECT_EQ(current->starCollected, c.collected);
        EXPECT_EQ(current->star, nullptr) << "the star leaves either way";

        cancel();
        EXPECT_FALSE(current->starCollected);
        ASSERT_NE(current->star, nullptr) << "back on the board";
        EXPECT_EQ(current->star->getPosition(), block({0, 0})->getPosition());
        step(0.5f);
        EXPECT_FLOAT_EQ(current->star->getOpacity(), 1.0f);
    }
}

// The star on the top block of the last column: that block is still falling when the
// star's bursts begin, yet every burst leaves from where the block comes to rest.
TEST_F(GameSceneTest, TheStarsBurstsLeaveFromItsLandingPoint) {
    play(3); // a first attempt: the intro, then the fall
    ASSERT_NE(current->star, nullptr);
    ASSERT_EQ(current->starBlock, block({4, 0}));
    const std::vector<Particle*>& orbs = current->swarm.orbs;
    std::vector<std::pair<int, vn::Vector2<float>>> emitted; // burst, orb position
    std::vector<float> blockAt;                              // block's y at each burst
    // Through the intro, the fall and the star's drop.
    for (int frame = 0; frame < 60 * 16; ++frame) {
        const std::size_t before = orbs.size();
        const float y = current->starBlock->getPosition().y;
        step(1.0f / 60.0f);
        if (orbs.size() <= before) {
            continue;
        }
        blockAt.push_back(y);
        for (std::size_t i = before; i < orbs.size(); ++i) {
            emitted.emplace_back(static_cast<int>(blockAt.size()),
                                 orbs[i]->getPosition() + orbs[i]->getParent()->getPosition());
        }
    }
    const vn::Vector2<float> landing = current->starBlock->getPosition();
    EXPECT_EQ(blockAt.size(), 6u) << "five bursts and the ring";
    ASSERT_FALSE(blockAt.empty());
    EXPECT_GT(std::abs(blockAt.front() - landing.y), 50.0f)
        << "the block was still falling at the first burst";
    for (const auto& [burst, at] : emitted) {
        EXPECT_NEAR(at.x, landing.x, 12.0f) << "burst " << burst;
        EXPECT_NEAR(at.y, landing.y, 12.0f) << "burst " << burst;
    }
}

TEST_F(GameSceneTest, AnyAcceptedPushOfTheCollectablesBlockTakesIt) {
    retry(90, 1);
    const auto bit = static_cast<std::uint32_t>(findCollectable(90) - collectables.data());
    ASSERT_NE(current->collectableCell, nullptr);
    ASSERT_NE(current->collectable, nullptr);
    pushCell({0, 1}); // an isolated ghost: a free push
    EXPECT_EQ(current->movesLeft, current->initialMoves);
    EXPECT_NE(gameData.stats.collectables & (1u << bit), 0u);
    EXPECT_EQ(current->collectableCell, nullptr);

    // Found once, it is gone from the level.
    retry(90, 2);
    EXPECT_EQ(current->collectableCell, nullptr);
    EXPECT_EQ(current->collectable, nullptr);
}

TEST_F(GameSceneTest, MovesStarAndHintFollowDifficultyAndFailures) {
    struct Case {
        int level;
        int difficulty;
        int failures;
        bool solved;
        int moves;
        bool star;
        bool hint;
    };
    // The file offers 6 moves; the thresholds are 4 (Casual) and 5 (Normal).
    const Case cases[] = {
        {7, 1, 0, false, 5, true, false},  {7, 1, 4, false, 5, true, false},
        {7, 1, 5, false, 6, false, true},  {12, 0, 3, false, 6, true, false},
        {12, 0, 4, false, 7, false, true}, {12, 0, 8, false, 8, false, true},
        {7, 2, 9, false, 5, true, false},  {12, 2, 9, false, 6, true, false},
        {12, 1, 6, true, 6, true, false},
    };
    for (const Case& c : cases) {
        gameData.config.difficulty = c.difficulty;
        gameData.stats.levels[static_cast<std::size_t>(c.level - 1)] =
            c.solved ? Stats::levelSolved : Stats::levelStarted;
        if (c.failures > 0) {
            retry(c.level, c.failures);
        } else {
            play(c.level, true);
        }
        const std::string name = "level " + std::to_string(c.level) + " difficulty " +
                                 std::to_string(c.difficulty) + " failures " +
                                 std::to_string(c.failures);
        EXPECT_EQ(current->initialMoves, c.moves) << name;
        EXPECT_EQ(current->star != nullptr, c.star) << name;
        EXPECT_EQ(current->hintBlock != nullptr, c.hint) << name;
    }
}

TEST_F(GameSceneTest, TheHintMarkerShowsOnCasualOnceItsTooltipWasSeen) {
    gameData.config.difficulty = 0;
    gameData.stats.tooltips[1] = true;
    retry(12, 4);
    ASSERT_NE(current->hint, nullptr);
    EXPECT_EQ(current->hint->getPosition(), block({1, 0})->getPosition());
    EXPECT_EQ(current->selectedBlock, block({1, 0})) << "Casual starts on the hint";
    step(0.5f);
    // The selection sits on the hint cell: the corner under the move counter dims.
    EXPECT_NEAR(current->hint->cornerSprites[2]->getOpacity(), 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(current->hint->cornerSprites[0]->getOpacity(), 1.0f);

    Hint* marker = current->hint;
    pushCell({1, 0});
    EXPECT_EQ(current->hint, nullptr) << "the first move takes the hint away";
    EXPECT_FLOAT_EQ(marker->getOpacity(), 0.0f);

    // On Normal the hint tooltip shows the marker; without it there is none.
    gameData.config.difficulty = 1;
    gameData.stats.tooltips[1] = false;
    retry(12, 5);
    EXPECT_NE(current->hintBlock, nullptr);
    EXPECT_EQ(current->hint, nullptr);
}

TEST_F(GameSceneTest, HintCornersDimAndComeBack) {
    retry(5, 1);
    current->showHint(block({1, 0}), true);
    Hint* hint = current->hint;
    struct Case {
        int corner;
        std::array<float, 4> opacities;
    };
    const Case cases[] = {
        {2, {1.0f, 1.0f, 0.1f, 1.0f}},  {0, {0.2f, 1.0f, 1.0f, 1.0f}},
        {-1, {1.0f, 1.0f, 1.0f, 1.0f}}, {3, {1.0f, 1.0f, 1.0f, 0.2f}},
        {7, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        hint->dim(c.corner);
        step(0.3f);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(hint->cornerSprites[i]->getOpacity(), c.opacities[i], 1e-4f)
                << "dim " << c.corner << " corner " << i;
        }
    }
    hint->dim(-1);
    EXPECT_EQ(hint->cornerSprites[0]->getTween(2), nullptr) << "nothing to fade";
}

TEST_F(GameSceneTest, BlocksOfEveryKindShowWhatTheRulesDid) {
    retry(13, 1);
    const Cell cells[] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}, {0, 3}, {1, 1}, {2, 3}};
    for (const Cell cell : cells) {
        pushCell(cell);
        EXPECT_EQ(blockStates(), modelStates()) << "after " << cell.x << "," << cell.y;
        if (current->ended) {
            break;
        }
    }
}

TEST_F(GameSceneTest, AnArrowStillTurningRefusesAPush) {
    retry(13, 1);
    selectCell({1, 0});
    select();
    select(); // 0.225 s have not passed
    EXPECT_EQ(current->movesLeft, current->initialMoves - 1);
    step(0.3f);
    select();
    EXPECT_EQ(current->movesLeft, current->initialMoves - 2);
    EXPECT_EQ(blockStates(), modelStates());
}

TEST_F(GameSceneTest, ReachingTheGoalWinsWithMovesLeft) {
    retry(12, 1);
    const std::vector<GridCell> line = winningLine();
    ASSERT_FALSE(line.empty());
    for (const GridCell cell : line) {
        pushCell({cell.column, cell.row});
    }
    scenes::Game* won = current;
    EXPECT_TRUE(won->ended);
    EXPECT_GT(won->movesLeft, 0);
    ASSERT_NE(won->endScreen, nullptr);
    EXPECT_TRUE(won->endScreen->solved);
    EXPECT_EQ(gameData.stats.levels[11], Stats::levelSolved);
    EXPECT_EQ(gameData.stats.levels[12], Stats::levelUnlocked);
    EXPECT_EQ(gameData.stats.last, 13);
    EXPECT_EQ(gameData.failures, 0);
    EXPECT_TRUE(dataFolder.read("Stats").empty()) << "the end screen saves, not the solve";
    EXPECT_EQ(won->selectedBlock, nullptr);

    // Input is over; the end screen waits for its Continue, which leads to the next level.
    const int left = won->movesLeft;
    selectCell({0, 0});
    select();
    EXPECT_EQ(won->movesLeft, left);
    step(20.0f);
    ASSERT_EQ(current, won) << "the end screen waits for a choice";
    ASSERT_TRUE(won->endScreen->menuShown);
    EXPECT_FALSE(dataFolder.read("Stats").empty()) << "the end screen saved the solve";
    select();
    step(4.0f);
    ASSERT_NE(current, won);
    EXPECT_EQ(current->level, 13);
}

TEST_F(GameSceneTest, RunningOutOfMovesLosesAndTheLevelStartsAgain) {
    gameData.stats.tooltips[2] = true; // the out-of-moves tooltip was seen before
    retry(5, 1);
    const std::string picture = "@Backgrounds/5.ktx";
    vn::Texture* texture = core->getAssetManager()->get<vn::Texture>(picture);
    for (int i = 0; i < 6; ++i) {
        pushCell({0, 0}); // back and forth: never more than 2 charged
    }
    scenes::Game* lost = current;
    EXPECT_TRUE(lost->ended);
    EXPECT_EQ(lost->movesLeft, 0);
    ASSERT_NE(lost->endScreen, nullptr);
    EXPECT_FALSE(lost->endScreen->solved);
    EXPECT_EQ(gameData.stats.levels[4], Stats::levelStarted);
    cancel();
    EXPECT_EQ(lost->undoCount, 0) << "no undo once the level is lost";

    step(4.0f);
    ASSERT_EQ(current, lost) << "the end screen waits for a choice";
    ASSERT_TRUE(lost->endScreen->menuShown);
    select(); // Restart
    step(2.0f);
    ASSERT_NE(current, lost);
    EXPECT_EQ(current->level, 5);
    EXPECT_EQ(gameData.failures, 2);
    EXPECT_TRUE(current->boardActive) << "a retry is playable at once";
    EXPECT_EQ(core->getAssetManager()->get<vn::Texture>(picture), texture)
        << "the background stays loaded";
}

TEST_F(GameSceneTest, RestartNeedsAMoveAndNextLevelATokenOnlyIntoALockedLevel) {
    retry(20, 1);
    current->restart();
    EXPECT_EQ(current->getChild("TransitionIn"), nullptr) << "nothing was played";

    gameData.stats.skips = 1;
    scenes::Game* from = current;
    from->nextLevel();
    EXPECT_EQ(gameData.stats.skips, 0);
    EXPECT_EQ(gameData.stats.levels[20], Stats::levelStarted) << "unlocked, and now played";
    EXPECT_FALSE(dataFolder.read("Stats").empty()) << "a spent token is saved";
    from->nextLevel();
    EXPECT_EQ(gameData.stats.skips, 0) << "once per transition";
    step(3.0f);
    ASSERT_NE(current, from);
    EXPECT_EQ(current->level, 21);
    EXPECT_EQ(gameData.failures, 0);
}

TEST_F(GameSceneTest, RestartCountsOneFailurePerTransitionAndTheLastLevelHasNoNext) {
    retry(5, 1);
    pushCell({0, 0});
    current->restart();
    current->restart(); // a second press while the first one's transition runs
    EXPECT_EQ(gameData.failures, 2);
    EXPECT_EQ(gameData.stats.repetitions, 1u);
    step(3.0f); // the new attempt takes over

    retry(100, 1);
    const std::int32_t skips = gameData.stats.skips;
    current->nextLevel();
    EXPECT_EQ(current->getChild("TransitionIn"), nullptr);
    EXPECT_EQ(gameData.stats.skips, skips);
}

TEST_F(GameSceneTest, PausingStopsPlayAndTheClock) {
    retry(5, 1);
    pushCell({0, 0});
    pausePressed();
    step(0.1f);
    ASSERT_TRUE(current->pause->enabled);
    EXPECT_TRUE(gameData.gameSceneFlag);
    const float time = gameData.levelTime;
    select();
    step(1.0f);
    EXPECT_EQ(current->movesLeft, current->initialMoves - 1) << "no push while paused";
    EXPECT_FLOAT_EQ(gameData.levelTime, time);
    // Behind the open overlay the scene is hidden and its targets are off.
    EXPECT_FALSE(current->output->isVisible());
    EXPECT_FALSE(gameData.renderTarget3->active);
    EXPECT_TRUE(current->pause->isVisible());
    EXPECT_TRUE(current->cursor->isVisible());

    current->pause->setEnabled(false);
    EXPECT_FALSE(gameData.gameSceneFlag);
    EXPECT_TRUE(current->output->isVisible());
    EXPECT_TRUE(gameData.renderTarget3->active);
    cancel(); // in the same step as the close: still taken for the pause
    EXPECT_EQ(current->undoCount, 0);
    step(1.0f / 60.0f);
    cancel();
    EXPECT_EQ(current->undoCount, 1);
}

TEST_F(GameSceneTest, WithLongFramesTheStillBehindThePauseIsStillTakenWhole) {
    // Frames of a quarter of a second: the overlay's fade (0.75 s) hides the scene before
    // the still's four passes are drawn. Every pass must still be drawn, or the overlay
    // shows what the blur targets held before (the previous level's picture).
    retry(5, 1);
    ASSERT_TRUE(gameData.blurTargets[0] && gameData.blurTargets[1]);
    const auto drawsTheStill = [this](const vn::Sprite* sprite) {
        const vn::RenderTexture* target = sprite->getRenderTarget();
        return target != nullptr &&
               (target == gameData.blurTargets[0].get() || target == gameData.blurTargets[1].get());
    };
    // Looks at the passes as each frame has been drawn, before the still moves on.
    int passesDrawn = 0;
    int passesHidden = 0;
    core->getEventDispatcher()->postRender.attach(current, [&] {
        for (vn::Node* child : current->getChildren()) {
            const auto* sprite = dynamic_cast<const vn::Sprite*>(child);
            if (sprite != nullptr && drawsTheStill(sprite)) {
                ++passesDrawn;
                passesHidden += sprite->isVisible() ? 0 : 1;
            }
        }
        return true;
    });
    pausePressed();
    step(2.0f, 0.25f);
    ASSERT_TRUE(current->pause->enabled);
    EXPECT_FALSE(current->output->isVisible()) << "the fade is over: the scene is hidden";
    EXPECT_EQ(passesDrawn, 3);
    EXPECT_EQ(passesHidden, 0);
    EXPECT_EQ(current->getChild("SnapshotBlur"), nullptr) << "the still is done";
    EXPECT_EQ(current->pause->backdrop->getTexture(0), &gameData.blurTargets[0]->getTexture());
}

TEST_F(GameSceneTest, SkipPassesOnWhenThereIsNothingToSkip) {
    retry(5, 1);
    int later = 0;
    core->getEventDispatcher()->get("Skip")->attach(this, [&later] {
        ++later;
        return true;
    });
    skip();
    EXPECT_EQ(later, 1);
    core->getEventDispatcher()->detachAll(this);
}

// A crash or a kill while a solve is being saved loses at most that save: a child
// process records solves of the level over and over and is killed at a random moment;
// the progress the next start reads is one of the saves.
TEST_F(GameSceneTest, AKillWhileASolveIsSavedLosesAtMostThatSave) {
    retry(5, 1);
    gameData.stats.save(false);
    std::mt19937 random(5150);
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t child = vn::test::repeatInChild([this](long k) {
            current->starCollected = k % 2 == 0;
            current->updateProgress();
            gameData.stats.save(true);
        });
        ASSERT_GT(child, 0);
        vn::test::killChildAfter(
            child, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));

        Stats loaded;
        loaded.load();
        const int state = loaded.levels[4];
        EXPECT_TRUE(state == Stats::levelSolved || state == Stats::levelSolvedWithStar)
            << "kill " << kill << ": " << state;
        EXPECT_EQ(loaded.levels[5], Stats::levelUnlocked) << "kill " << kill;
    }
}

} // namespace
} // namespace gametest
