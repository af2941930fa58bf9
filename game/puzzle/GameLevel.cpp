// The scene's half of loading a level: the blocks, their lights, the star and the
// selection frame on screen, the HUD's place, and what a retried attempt keeps. The
// level loader has read the file and worked out the attempt (moves, goal, star, hint,
// start); the attempt's model starts from the same board.
#include "game/menus/Selection.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/LevelLoader.h"
#include "game/shell/GameData.h"

#include <fmt/format.h>

#include <cmath>

namespace scenes {

// Builds the scene side of the attempt from the prepared setup. When data.failures is above zero
// (a retry), the star, the lights and the blocks start visible and in place, and each block gets
// its hit area. On a first attempt the blocks wait one screen height off their spot and the star
// and lights are transparent. The star is created before the block loop because the loop sets
// starBlock only when star exists.
void Game::loadLevel(int levelNumber) {
    GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;
    const float s = data.scale;
    const float s1 = data.interfaceScale;
    const int failures = data.failures;
    const auto difficulty = static_cast<Difficulty>(data.config.difficulty);
    // levelNumber is 1-based, so level 1 reads entry 0 of stats.levels.
    const int state = data.stats.levels[static_cast<std::size_t>(levelNumber - 1)];
    const bool solved = state == Stats::levelSolved || state == Stats::levelSolvedWithStar;

    LevelSetup setup;
    try {
        // A LevelFileError is passed to showLevelError, and the steps below then read whatever
        // setup holds.
        setup = prepareLevel(data, levelNumber);
    } catch (const LevelFileError& error) {
        showLevelError(error);
    }

    // The remaining moves, the starting count and the undo mark all begin at the same allowance.
    // Extra moves are kept apart from them.
    movesLeft = initialMoves = undoMark = setup.allowance.moves;
    extraMoves = setup.allowance.extraMoves;
    goal = setup.goal;
    normalCount = setup.normalCount;
    zoom = setup.zoom;
    // The attempt's model gets the same board, move count and goal that the scene is built from,
    // so the two agree on the starting state.
    attempt.emplace(setup.board, setup.allowance.moves, setup.goal);

    if (setup.starShown) {
        star = create<vn::Sprite>(std::string("#Star.png"), layers[0], 3);
        star->setOpacity(failures > 0 ? 1.0f : 0.0f);
        star->setRenderTarget(data.renderTarget3.get());
        star->setScale(s1 * 0.925f);
        star->setVisible(true);
        if (setup.starCell) {
            // The star cell is passed to the model only when the setup names one, even if the
            // sprite is shown.
            attempt->setStar(*setup.starCell);
        }
    }

    // Level units to the screen: 3 x scale pixels each about the level offset, the board
    // drawn at 0.925; on a first attempt one screen height above, for the fall.
    const auto place = [&](LevelPoint at) {
        // With width 1920, s = 1 and levelOffset.x = 660, level x = 200 gives 600 + 660 - 960 =
        // 300. Scaled by 0.925 that is 277.5, so the screen x is 1237.5. Level x = 100 maps to the
        // centre, 960.
        return vn::Vector2<float>{
            size.x / 2.0f + (3.0f * s * at.x + data.levelOffset.x - size.x / 2.0f) * 0.925f,
            size.y / 2.0f + (3.0f * s * at.y + data.levelOffset.y - size.y / 2.0f) * 0.925f};
    };
    const Board& board = setup.board;
    // The grid is indexed [column][row]. Every cell without a block stays nullptr, and the later
    // loops skip those cells.
    grid.assign(static_cast<std::size_t>(board.columns()),
                std::vector<Block*>(static_cast<std::size_t>(board.rows()), nullptr));
    for (const BoardBlock* model : board.blocks()) {
        const GridCell cell{model->column, model->row};
        auto* block = create<Block>(model->type, &grid, layers[0]);
        grid[static_cast<std::size_t>(cell.column)][static_cast<std::size_t>(cell.row)] = block;
        block->column = cell.column;
        block->row = cell.row;

        const vn::Vector2<float> landed = place(setup.layout.positionOf(cell));
        block->setPosition(failures == 0 ? landed - vn::Vector2<float>(0.0f, size.y) : landed);
        block->setScale(s1 * 0.925f);

        if (model->type == BlockType::Directional) {
            block->rotationDirection = model->rotationDirection;
            // state is used directly as the icon's rotation. previousState is set equal to state
            // so the block starts with no pending change.
            block->icon->setRotation(static_cast<float>(model->state));
            block->state = block->previousState = model->state;
        } else if (model->type == BlockType::Special) {
            block->setRotationDirection(model->rotationDirection);
        }
        if (setup.hintCell && *setup.hintCell == cell) {
            hintBlock = block;
        }
        if (setup.startCell && *setup.startCell == cell) {
            selectedBlock = block;
            selectedCell = {cell.column, cell.row};
        }
        if (star != nullptr && setup.starCell && *setup.starCell == cell) {
            starBlock = block;
        }

        auto* light =
            create<vn::Sprite>(std::string("#BlockLight.png"), static_cast<vn::Node*>(this), 0);
        light->setOpacity(failures > 0 ? 1.0f : 0.0f);
        light->setPosition({(landed.x - size.x / 2.0f) / 2.0f, (landed.y - size.y / 2.0f) / 2.0f});
        light->setPremultiplyAdditive(true);
        light->setScale(s1 * 0.925f);
        light->setRenderTarget(data.renderTarget2.get());
        // Without lightsNode, the light keeps only the scene's transform.
        if (lightsNode != nullptr) {
            light->setTransformationalParent(lightsNode);
        }
        lights.emplace_back(block, light);

        if (failures > 0) {
            // The hit area is a 92*s square around the landed spot with its corner floored. With s
            // = 1 and landed (1237.5, 540), it spans x 1191 and y 494, 92 by 92.
            const float a = 92.0f * s;
            block->hitRect = {std::floor(landed.x - 46.0f * s), std::floor(landed.y - 46.0f * s), a,
                              a};
        }
    }

    selection = create<Selection>(movesLeft, layers[0], 1);
    counterLabel->setString(fmt::format("0 / {}", goal), false);

    if (failures > 0 && star != nullptr && starBlock != nullptr) {
        // On a retry there is no fall, so the star starts on its block at once.
        star->setPosition(starBlock->getPosition());
    }

    // The HUD moves up when a block would lie under it.
    float barY = 0.9275f * size.y;
    for (const std::vector<Block*>& column : grid) {
        for (Block* block : column) {
            if (block == nullptr) {
                continue;
            }
            const vn::Vector2<float> landed =
                place(setup.layout.positionOf({block->column, block->row}));
            // With height 1080 and s = 1, the band is x within 200 of the centre and y between
            // 871.7 and 1001.7. A block at y 950 gives barY = 36 + (1080 - (1080 - 950 - 35) *
            // 0.5) = 1068.5.
            if (landed.x > size.x / 2.0f - 200.0f * s && landed.x < size.x / 2.0f + 200.0f * s &&
                landed.y > 0.9275f * size.y - 130.0f * s && landed.y < 0.9275f * size.y) {
                barY = 36.0f * s + (size.y - (size.y - landed.y - 35.0f * s) * 0.5f);
                // break leaves only the inner loop, so a matching block in a later column
                // overrides an earlier one.
                break;
            }
        }
    }
    const vn::Vector2<float> bar{size.x / 2.0f, barY};
    barTrack->setPosition({bar.x, std::round(bar.y)});
    barFill->setPosition({bar.x - 174.0f * s, std::round(bar.y - 3.0f * s)});
    barLine->setPosition({bar.x + 2.0f * s, std::round(bar.y + s)});
    counterLabel->setPosition({bar.x, bar.y - 32.0f * s});

    // The hint glow needs all of these: an unsolved level, tooltip 1 already seen, and Casual
    // difficulty.
    if (hintBlock != nullptr && !solved && data.stats.tooltips[1] &&
        difficulty == Difficulty::Casual) {
        highlightHint(hintBlock, true);
    }

    if (failures >= 1) {
        showSelection(data.controls, true);
        // The camera follows the selected block only for non-mouse controls, and only when no end
        // screen or tutorial is open.
        if (data.controls != Controls::Mouse && data.config.video.camera && endScreen == nullptr &&
            tutorial == nullptr && selectionShown && selectedBlock != nullptr) {
            setParallaxPoint(selectedBlock->getPosition(), false);
        }
    }

    boardBounds = {0.0f, 0.0f, size.x, size.y};
    // A retry brings back the saved orbs and recomputes the board bounds. A first attempt discards
    // the orbs left from earlier.
    if (failures > 0) {
        restoreOrbs();
        updateBoardBounds();
    } else {
        data.savedParticles.clear();
    }

    // This must come after the grid is filled, because the collectable is attached to a block
    // found in it.
    initializeCollectable();
    if (failures >= 1) {
        playCollectableTransition();
    }

    // These are the same conditions initializeHud uses for hintMode, except tooltip 1 is not
    // checked here.
    if (difficulty != Difficulty::Expert && failures >= helpThreshold(difficulty) && !solved) {
        triggerTooltip(1);
    }
    data.audio.updateParameter(this, Parameter::Turns, 4.0f, 1.25f, 0.0f);
}

} // namespace scenes
