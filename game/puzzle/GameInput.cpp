// The game scene's input: the handlers of the shell's named events and the pointer, the
// selection and how it moves over the grid, skipping, pausing and the per-frame update.
#include "engine/core/Platform.h"
#include "game/menus/Selection.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/Hint.h"
#include "game/puzzle/Pause.h"
#include "game/puzzle/end/EndScreen.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/Directions.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_projection.hpp>
#include <glm/mat4x4.hpp>

namespace scenes {

namespace {

// Seconds of play not yet counted into Stats::time; shared by every game scene.
float unsentPlayTime = 0.0f;

// The tutorial levels, by tutorial kind.
constexpr std::array<int, 6> tutorialLevels{1, 2, 11, 31, 41, 71};

// The move from a new cell back towards the old one, as a direction.
Direction directionBetween(vn::Vector2<int> from, vn::Vector2<int> to) {
    // Diagonal steps are tested first, then Left, Right and Up cover the straight steps. Any other
    // offset, including no change or a wrapped jump of several cells, falls to Down. Example: from
    // (2, 1) to (1, 1), dx = -1 gives Left.
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (dx == 1 && dy == -1) {
        return Direction::UpRight;
    }
    if (dx == -1 && dy == -1) {
        return Direction::UpLeft;
    }
    if (dx == -1 && dy == 1) {
        return Direction::DownLeft;
    }
    if (dx == 1 && dy == 1) {
        return Direction::DownRight;
    }
    if (dx == -1 && std::abs(dy) <= 1) {
        return Direction::Left;
    }
    if (dx == 1 && std::abs(dy) <= 1) {
        return Direction::Right;
    }
    if (dy == -1 && std::abs(dx) <= 1) {
        return Direction::Up;
    }
    return Direction::Down;
}

} // namespace

// Each handler is a member of this scene, attached to the core's dispatcher under the shell's
// event names.
void Game::initializeEvents() {
    vn::EventDispatcher* events = getCore()->getEventDispatcher();
    events->postRender.attach(this, &Game::onPostRender);
    events->mouseButtonPressed.attach(this, &Game::onMouseButton);
    events->mouseMoved.attach(this, &Game::onMouseMoved);
    events->get("Cancel")->attach(this, &Game::onCancel);
    events->get<Controls>("Controls")->attach(this, &Game::onControls);
    events->get<Direction, bool>("Move")->attach(this, &Game::onMove);
    events->get("Pause")->attach(this, &Game::onPause);
    events->get<bool>("Select")->attach(this, &Game::onSelect);
    events->get("Skip")->attach(this, &Game::onSkip);
    events->update.attach(this, &Game::update);
}

bool Game::onPostRender() {
    // Counts rendered frames up to 11; skip() blocks input until ten frames have passed.
    if (frameCount <= 10) {
        ++frameCount;
    }
    return true;
}

bool Game::onMouseMoved(vn::Vector2<float> position) {
    // Mouse moves go straight to the pointer update in window coordinates.
    return updatePointer(position.x, position.y);
}

bool Game::onCancel() {
    // skip() returns true when it acted or the input is blocked. Only when it returns false does
    // Cancel fall through to undo.
    if (skip()) {
        return true;
    }
    // Undo requires no pause, no end screen and no tutorial.
    if (!gameData->gameSceneFlag && !pausedCopy && endScreen == nullptr && tutorial == nullptr) {
        undo();
    }
    return true;
}

bool Game::onSkip() {
    return !skip();
}

bool Game::onPause() {
    // A pause press first tries to skip. The pause menu opens only after the intro has finished
    // and when no end screen, tutorial or tooltip is up.
    if (skip()) {
        return false;
    }
    if (endScreen != nullptr || tutorial != nullptr || tooltip != nullptr) {
        return true;
    }
    if (!pause->enabled && introFinished) {
        pause->setEnabled(true);
        closeIcons();
    }
    return true;
}

bool Game::onSelect(bool pressed) {
    // Only presses act; releases, and presses while paused, are swallowed.
    if (!pressed || gameData->gameSceneFlag) {
        return true;
    }
    if (skip()) {
        return false;
    }
    // A HUD below half opacity is still appearing, so pushes wait for it.
    if (selectedBlock == nullptr || endScreen != nullptr || tutorial != nullptr ||
        tooltip != nullptr || (hud != nullptr && hud->getOpacity() < 0.5f)) {
        return true;
    }
    if (gameData->controls == Controls::Mouse) {
        // The pointer in the zoomed board view.
        const float z = output->getScale(vn::Axis::X);
        // Reverses the board view's zoom about the screen centre. Example: on a 1920-wide screen
        // at zoom 1.125, a cursor at x 960 gives (960 + 120) / 1.125 = 960, so the centre stays
        // put, while x 0 gives about 106.7.
        const vn::Vector2<float> p =
            (gameData->cursorPosition + gameData->resolution * ((z - 1.0f) / 2.0f)) / z;
        // With the mouse, a push counts only while the pointer is over the selected block's hit
        // area.
        if (!selectedBlock->hitRect.contains(p)) {
            return true;
        }
    }
    push();
    return true;
}

// The walk below takes the row count from grid[0] for every column.
bool Game::onMove(Direction direction, bool repeat) {
    if (!boardActive || gameData->gameSceneFlag || endScreen != nullptr || tutorial != nullptr ||
        tooltip != nullptr || grid.empty() || grid[0].empty()) {
        return true;
    }
    const int columns = static_cast<int>(grid.size());
    const int rows = static_cast<int>(grid[0].size());
    const vn::Vector2<int> step = getGridStep(direction);
    if (step == vn::Vector2<int>(0, 0)) {
        return true;
    }

    // A wrapping walk comes back to the selected cell within columns x rows steps; a
    // selected cell that is a hole on a line without blocks ends there too.
    vn::Vector2<int> cell = selectedCell;
    Block* found = nullptr;
    // Example: with 5 columns, stepping right from column 4 gives 5, which wraps to (5 % 5 + 5) %
    // 5 = 0; stepping left from 0 gives -1, which becomes (-1 % 5 + 5) % 5 = 4. The loop stops at
    // the first cell that holds a block.
    for (int taken = 0; taken < columns * rows && found == nullptr; ++taken) {
        cell += step;
        const bool outside = cell.x < 0 || cell.x >= columns || cell.y < 0 || cell.y >= rows;
        // A held key (repeat) stops at the board's edge instead of wrapping.
        if (outside && repeat) {
            return true;
        }
        cell.x = (cell.x % columns + columns) % columns;
        cell.y = (cell.y % rows + rows) % rows;
        found = blockAt(cell);
    }
    if (found == nullptr || found == selectedBlock) {
        return true;
    }
    // The selection arrives from the side opposite the move.
    select(found, getOppositeDirection(direction), false);
    selectedCell = cell;
    // With the camera option, the remembered pointer and the parallax follow the new block, unless
    // the stick is tilting.
    if (gameData->config.video.camera) {
        gameData->gamePointer = found->getPosition();
        if (!stickTilt) {
            setParallaxPoint(found->getPosition(), false);
        }
    }
    return true;
}

bool Game::onControls(Controls scheme) {
    // Control changes are ignored during the level intro and while a tooltip is up.
    if (introNode != nullptr || tooltip != nullptr) {
        return true;
    }
    GameData& data = *gameData;
    const Controls old = data.controls;
    // On leaving the mouse, show the pad selection on a live board; otherwise recentre the camera.
    if (old == Controls::Mouse && scheme != Controls::Mouse && !data.gameSceneFlag &&
        endScreen == nullptr && tutorial == nullptr) {
        if (boardLanded && boardActive) {
            showSelection(scheme, false);
        } else {
            setParallaxPoint(data.resolution * 0.5f, false);
        }
    }
    if (scheme == Controls::Mouse && boardLanded) {
        if (hint != nullptr) {
            hint->dim(-1);
        }
        data.controls = Controls::Mouse;
        // updatePointer subtracts the letterbox again, so the pointer lands on cursorPosition
        // itself.
        const vn::Vector2<float> at = data.cursorPosition + data.letterbox;
        updatePointer(at.x, at.y);
    } else {
        // Any non-mouse scheme, and the mouse before the board has landed, closes the icons.
        closeIcons();
    }
    return true;
}

bool Game::onMouseButton(int button) {
    if (button != 0 || gameData->gameSceneFlag || tutorial != nullptr) {
        return true;
    }
    const vn::Vector2<float> cursor = gameData->cursorPosition;
    // A click on the hot undo icon counts only if undo succeeds.
    if (undoHot && undoRect.contains(cursor) && undo()) {
        closeIcons();
        return true;
    }
    if (pauseRect.contains(cursor) && introFinished && tooltip == nullptr) {
        pause->setEnabled(true);
        closeIcons();
    }
    return true;
}

void Game::closeIcons() {
    const float s2 = gameData->scale;
    // A pending icon delay is stopped here.
    stopTween(tags::iconsDelay);
    if (pauseIcon->getOpacity() > 0.25f) {
        pauseIcon->stopAllTweens();
        pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 0.25f, 0.375f, vn::ease::sine),
                        tags::iconFade);
    }
    undoIcon->stopAllTweens();
    // Slides the undo icon 36 × scale back to the right, reversing the leftward slide that opened
    // it, while it fades out.
    undoIcon->play(vn::tweens::Move::by(undoIcon, {36.0f * s2, 0.0f}, 0.375f, vn::ease::sine),
                   tags::iconMove);
    undoIcon->play(vn::tweens::Fade::to(undoIcon, 0.0f, 0.3f, vn::ease::sine), tags::iconFade);
    iconsOpen = pauseHot = undoHot = false;
}

bool Game::updatePointer(float x, float y) {
    GameData& data = *gameData;
    // Every call consumes quietSelect, even one that returns early for a tooltip, so a quiet
    // selection lasts for one pointer update only.
    const bool quiet = std::exchange(quietSelect, false);
    if (tooltip != nullptr) {
        return true;
    }
    // Converts from window coordinates to the letterboxed screen.
    x -= data.letterbox.x;
    y -= data.letterbox.y;
    const vn::Vector2<float> point{x, y};
    const bool mouse = data.controls == Controls::Mouse;

    if (mouse && data.config.video.camera && endScreen == nullptr && tutorial == nullptr &&
        selectionShown) {
        setParallaxPoint(point, false);
    }

    // Icon hover reacts only once the intro is done, and never while paused or in a tutorial.
    if (introFinished && !pause->enabled && !data.gameSceneFlag && tutorial == nullptr) {
        const float s2 = data.scale;
        // Undo is possible once a move has been made and the moves count is not at undoMark.
        const bool canUndo = undoAvailable && movesLeft != initialMoves && movesLeft != undoMark;
        const bool overPause = pauseRect.contains(point);
        const bool overUndo = undoRect.contains(point);
        // Hovering pause opens the pair: the undo icon starts under the pause icon, slides 36 ×
        // scale to the left, and fades to 0.5 when undo is possible, 0.25 otherwise.
        if (!iconsOpen && overPause) {
            pauseIcon->stopAllTweens();
            pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 1.0f, 0.375f, vn::ease::sine),
                            tags::iconMove);
            undoIcon->setOpacity(0.0f);
            undoIcon->setPosition(pauseIcon->getPosition());
            undoIcon->stopAllTweens();
            undoIcon->play(
                vn::tweens::Move::by(undoIcon, {-36.0f * s2, 0.0f}, 0.375f, vn::ease::sineOut),
                tags::iconMove);
            undoIcon->play(
                vn::tweens::Fade::to(undoIcon, canUndo ? 0.5f : 0.25f, 0.375f, vn::ease::sine),
                tags::iconFade);
            iconsOpen = pauseHot = true;
        } else if (iconsOpen && !overPause && !overUndo) {
            closeIcons();
        }
        // Runs only when the hover state changes: the undo icon brightens to 1 under the pointer
        // and drops back to 0.5 when the pointer leaves.
        if (canUndo && iconsOpen && undoHot != overUndo) {
            undoIcon->stopTween(tags::iconFade);
            undoIcon->play(
                vn::tweens::Fade::to(undoIcon, overUndo ? 1.0f : 0.5f, 0.375f, vn::ease::sine),
                tags::iconFade);
            undoHot = overUndo;
        }
        if (iconsOpen && pauseHot != overPause) {
            if (overPause) {
                pauseIcon->stopAllTweens();
                pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 1.0f, 0.375f, vn::ease::sine),
                                tags::iconMove);
            } else {
                pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 0.5f, 0.375f, vn::ease::sine),
                                tags::iconFade);
            }
            pauseHot = overPause;
        }
    }

    // Block hover works only on a live board with the mouse, before the end.
    if (!boardActive || data.gameSceneFlag || !mouse || ended || endScreen != nullptr) {
        return true;
    }
    // The pointer in the board's space: the board view is zoomed about the screen centre.
    const float s = output->getScale(vn::Axis::X);
    // The same zoom reversal as in onSelect, with x and y already in screen coordinates.
    const vn::Vector2<float> board{((s - 1.0f) * data.resolution.x / 2.0f + x) / s,
                                   ((s - 1.0f) * data.resolution.y / 2.0f + y) / s};
    for (std::size_t c = 0; c < grid.size(); ++c) {
        for (std::size_t r = 0; r < grid[c].size(); ++r) {
            Block* block = grid[c][r];
            if (block == nullptr) {
                continue;
            }
            if (block->hitRect.contains(board)) {
                // Hovering the block that is already selected returns at once, leaving later
                // blocks unchecked.
                if (block == selectedBlock && block->selected) {
                    return true;
                }
                select(block, Direction::None, quiet);
                selectedCell = {static_cast<int>(c), static_cast<int>(r)};
                data.gamePointer = block->getPosition();
            } else if (block->selected) {
                select(nullptr, Direction::None, quiet);
            }
        }
    }
    return true;
}

// The callers here set selectedCell after select returns, so inside it selectedCell still names
// the previous cell, which directionBetween uses.
void Game::select(Block* block, Direction direction, bool quiet) {
    const bool mouse = gameData->controls == Controls::Mouse;
    const vn::Vector2<int> newCell = cellOf(block);
    vn::Vector2<int> hintCell{-1, -1};
    // Finds the cell of the block within 1 pixel of the hint's position; otherwise hintCell stays
    // (-1, -1).
    if (hint != nullptr) {
        const vn::Vector2<float> at = hint->getPosition();
        for (const auto& column : grid) {
            for (Block* candidate : column) {
                if (candidate != nullptr &&
                    std::abs(candidate->getPosition(vn::Axis::X) - at.x) <= 1.0f &&
                    std::abs(candidate->getPosition(vn::Axis::Y) - at.y) <= 1.0f) {
                    hintCell = cellOf(candidate);
                }
            }
        }
    }
    if (direction == Direction::None) {
        // Without a given direction, the selection comes from the old cell: new (2, 1) after old
        // (1, 1) arrives from the Left.
        direction = directionBetween(newCell, selectedCell);
    }

    if (block != selectedBlock) {
        if (selectedBlock != nullptr) {
            selectedBlock->setSelected(false, true);
        }
        selectedBlock = block;
        if (block == nullptr) {
            // With the mouse, a cleared selection leaves upwards and a new one arrives downwards.
            selection->moveTo(SelectionTarget{}, mouse ? Direction::Up : direction, quiet);
        }
    }

    if (hint != nullptr) {
        // The hint corner to dim, by the new cell's offset from the hint's cell: (-1, -1) is 0,
        // (0, -1) is 1, (0, 0) is 2, (-1, 0) is 3, and anything else, or no block, is -1.
        int corner = -1;
        if (block != nullptr && hintCell.x >= 0) {
            const vn::Vector2<int> d = newCell - hintCell;
            if (d == vn::Vector2<int>(-1, -1)) {
                corner = 0;
            } else if (d == vn::Vector2<int>(0, -1)) {
                corner = 1;
            } else if (d == vn::Vector2<int>(0, 0)) {
                corner = 2;
            } else if (d == vn::Vector2<int>(-1, 0)) {
                corner = 3;
            }
        }
        hint->dim(corner);
    }

    if (block == nullptr) {
        return;
    }
    // A block not yet selected gets the selection frame moved onto it; an already selected block
    // is only marked selected again.
    if (!block->selected) {
        block->setSelected(true, quiet);
        SelectionTarget target;
        target.block = block;
        target.type = block->type;
        // Charged means a Normal block in state 1.
        target.charged = block->type == BlockType::Normal && block->state == 1;
        // outsideMarked is set when some blocks are highlighted and this block is not among them.
        target.outsideMarked =
            !highlighted.empty() &&
            std::find(highlighted.begin(), highlighted.end(), block) == highlighted.end();
        selection->moveTo(target, mouse ? Direction::Down : direction, quiet);
    } else {
        block->setSelected(true, quiet);
    }
}

// Does nothing once the attempt has ended.
void Game::showSelection(Controls scheme, bool quiet) {
    if (ended) {
        return;
    }
    selectionShown = true;
    GameData& data = *gameData;
    if (scheme == Controls::Mouse) {
        // Read and reset by the updatePointer call just below.
        quietSelect = quiet;
        const vn::Vector2<float> at = data.cursorPosition + data.letterbox;
        updatePointer(at.x, at.y);
        return;
    }
    // The pad selection returns to the selected block, or else to the remembered cell.
    Block* block = selectedBlock != nullptr ? selectedBlock : blockAt(selectedCell);
    select(block, Direction::Down, quiet);
    if (selectedBlock != nullptr) {
        selectedCell = cellOf(selectedBlock);
        data.gamePointer = selectedBlock->getPosition();
        if (!stickTilt) {
            setParallaxPoint(selectedBlock->getPosition(), false);
        }
    }
}

void Game::resetCamera(bool keep) {
    if (!keep) {
        // keep leaves the camera as it is; otherwise it recentres at once.
        setParallaxPoint(gameData->resolution * 0.5f, true);
    }
}

bool Game::skip() {
    GameData& data = *gameData;
    // Returns true to swallow the input while actionTaken is set, during the first ten frames, and
    // while the chapter ending plays.
    if (data.actionTaken || frameCount < 10 || outro != nullptr) {
        return true;
    }
    // Claimed before any branch; only the fall-through at the end releases it.
    data.actionTaken = true;

    if (introNode != nullptr && !introSkipped && introNode->getOpacity() > 0.25f &&
        tutorial == nullptr) {
        // kind equals tutorialLevels' size when the level opens no tutorial.
        const int kind =
            static_cast<int>(std::find(tutorialLevels.begin(), tutorialLevels.end(), level) -
                             tutorialLevels.begin());
        const bool pending = kind < static_cast<int>(tutorialLevels.size()) &&
                             !data.stats.tutorials[static_cast<std::size_t>(kind)];
        // With a tutorial waiting, the name fades faster: 0.2 s instead of 0.3125 s.
        const float t = pending ? 0.2f : 0.3125f;
        vn::Node* intro = introNode;
        if (vn::Node* name = intro->getChild("Name")) {
            name->stopAllTweens();
            name->play(new vn::Group(
                           false, vn::tweens::Tint::to(name, {0, 0, 0, 255}, t, vn::ease::linear),
                           vn::tweens::Fade::to(name, 0.0f, t, vn::ease::linear, 0, 0.1125f)),
                       tags::introText);
        }
        if (vn::Node* number = intro->getChild("Number")) {
            number->stopAllTweens();
            number->play(vn::tweens::Fade::to(number, 0.0f, t, vn::ease::linear), tags::intro);
        }
        intro->stopAllTweens();
        intro->play(new vn::Group(true, vn::tweens::Fade::to(intro, 0.0f, 0.5f, vn::ease::sine),
                                  vn::tweens::removeSelf(intro), 0.1125f),
                    tags::intro);
        play(new vn::Group(true,
                           vn::tweens::call(
                               [this, pending](void*) {
                                   // introFinished stays false while a tutorial is pending, which
                                   // keeps the pause menu and icons closed.
                                   introFinished = !pending;
                                   introNode = nullptr;
                                   nameLabel = nullptr;
                               },
                               this),
                           0.6125f),
             tags::pausable);
        data.audio.updateParameter(this, Parameter::LevelRevealProgress, 1.0f, 0.4f, 0.0f);
        introSkipped = true;
        // Stops the level-reveal tweens before the fall starts without its lead.
        stopTween(tags::levelReveal);
        fall(true);
        return true;
    }

    if (endScreen != nullptr && endScreenReady) {
        // When endScreen->skip() returns true, the HUD bars, the counter and two corners are
        // hidden.
        if (endScreen->skip()) {
            for (vn::Node* node :
                 {static_cast<vn::Node*>(barTrack), static_cast<vn::Node*>(barFill),
                  static_cast<vn::Node*>(barLine), static_cast<vn::Node*>(counterLabel),
                  static_cast<vn::Node*>(corners[0]), static_cast<vn::Node*>(corners[1])}) {
                if (node != nullptr) {
                    node->setVisible(false);
                }
            }
            return true;
        }
        // A press before the screen has started showing brings it in now.
        if (!endScreen->showStarted) {
            endScreen->show();
            return true;
        }
    }

    // A shown, dismissable tooltip with no tween in slot 1 is hidden. Any other tooltip still
    // swallows the input.
    if (tooltip != nullptr && tooltip->shown && tooltip->getTween(1) == nullptr &&
        tooltip->dismissable) {
        tooltip->hide();
        return true;
    }
    if (tooltip != nullptr) {
        return true;
    }
    // Nothing was done, so actionTaken is released and false tells the caller the input is free.
    data.actionTaken = false;
    return false;
}

// Sets speed 0 or 1 on the node's running pausable tweens, so they freeze and resume in place;
// tweens with other tags keep running.
void Game::setTweensRunning(vn::Node* node, bool running) {
    if (node == nullptr) {
        return;
    }
    for (vn::TweenBase* tween : getCore()->getTweener()->getTweens()) {
        if (tween->getTarget() == node && tween->getTag() == tags::pausable &&
            !tween->isStopped()) {
            tween->speed = running ? 1.0f : 0.0f;
        }
    }
}

void Game::setRunning(bool running) {
    GameData& data = *gameData;
    // gameSceneFlag is the pause flag that every handler checks.
    data.gameSceneFlag = !running;
    closeIcons();

    if (!running) {
        // Pausing drops the selection; resuming restores it from the pointer or from selectedCell.
        select(nullptr, Direction::Up, false);
    } else if (data.controls == Controls::Mouse) {
        const vn::Vector2<float> at = data.cursorPosition + data.letterbox;
        updatePointer(at.x, at.y);
    } else if (boardLanded) {
        if (Block* block = blockAt(selectedCell)) {
            select(block, Direction::Down, false);
            setParallaxPoint(block->getPosition(), false);
        }
    }

    if (hint != nullptr) {
        for (vn::Sprite* corner : hint->cornerSprites) {
            setTweensRunning(corner, running);
        }
    }
    // Children named Box at z-order -1 are frozen along with the board.
    for (vn::Node* child : getChildren()) {
        if (child->getZOrder() == -1 && child->getName() == "Box") {
            setTweensRunning(child, running);
        }
    }
    for (vn::Node* node :
         {output, static_cast<vn::Node*>(collectable), static_cast<vn::Node*>(boardPicture),
          layers[0], static_cast<vn::Node*>(pictureSprite), static_cast<vn::Node*>(barFill),
          static_cast<vn::Node*>(barLine), static_cast<vn::Node*>(barTrack), hud,
          static_cast<vn::Node*>(this), static_cast<vn::Node*>(counterLabel), lightsNode,
          static_cast<vn::Node*>(shadowSprite)}) {
        setTweensRunning(node, running);
    }
    for (const auto& column : grid) {
        for (Block* block : column) {
            if (block == nullptr) {
                continue;
            }
            setTweensRunning(block, running);
            setTweensRunning(block->icon, running);
            setTweensRunning(block->getChild("Icon"), running);
        }
    }
    for (const auto& [block, light] : lights) {
        setTweensRunning(light, running);
    }
    setOrbsRunning(running);
    setTweensRunning(corners[0], running);
    setTweensRunning(corners[1], running);
    setTweensRunning(star, running);
    if (layers[0] != nullptr) {
        setTweensRunning(layers[0]->getChild("Star"), running);
    }
    // These two render targets stop drawing while paused.
    data.renderTarget2->active = running;
    data.renderTarget1->active = running;

    // The pause backdrop gets a blurred still of the scene, except during the intro.
    if (!running && introNode == nullptr) {
        blur(pause->backdrop);
    }
}

bool Game::update(float delta) {
    GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;

    // Play time moves into stats.time one whole second at a time, at most one per frame. Deltas of
    // 0.6 and 0.6 give one second and leave 0.2 pending.
    unsentPlayTime += delta;
    if (unsentPlayTime > 1.0f) {
        ++data.stats.time;
        unsentPlayTime -= 1.0f;
    }

    if (selection != nullptr && selection->target != nullptr) {
        // While the frame has a target, it is re-parented to the scene and then to that target on
        // every frame.
        selection->frame->setTransformationalParent(this);
        selection->frame->setTransformationalParent(selection->target);
    }

    if (introNode != nullptr && nameLabel != nullptr) {
        centreLevelName();
    }

    const bool tiltAllowed = data.config.video.camera && data.rightStickActive &&
                             endScreen == nullptr && tutorial == nullptr && selectionShown;
    // The right stick tilts the camera around the selected block or the remembered pointer by up
    // to 0.3125 of the screen: full right on a 1920-wide screen is 600 pixels.
    if (tiltAllowed) {
        const vn::Vector2<float> base =
            selectedBlock != nullptr ? selectedBlock->getPosition() : data.gamePointer;
        const vn::Vector2<float> stick{std::clamp(data.rightStick.x, -1.0f, 1.0f),
                                       std::clamp(data.rightStick.y, -1.0f, 1.0f)};
        setParallaxPoint(base + stick * size * (0.5f * 0.625f), false);
        stickTilt = true;
    } else if (stickTilt) {
        if (data.controls == Controls::Mouse) {
            setParallaxPoint(data.cursorPosition, false);
        } else {
            setParallaxPoint(
                selectedBlock != nullptr ? selectedBlock->getPosition() : data.gamePointer, false);
        }
        stickTilt = false;
    }

    // pausedCopy mirrors the pause flag; nothing below runs while paused.
    pausedCopy = data.gameSceneFlag;
    if (pausedCopy) {
        return true;
    }

    updateOrbs(delta);

    // Level time counts only once the fall has started.
    if (fallStarted) {
        data.levelTime += delta;
    }

    if (selection != nullptr && selection->counter != nullptr && selection->target != nullptr) {
        // Keeps the counter at its own size: with a selection scale of 1.25 and a target scale of
        // 0.8, the product is 1 and the counter keeps scale 1. A zero product is skipped.
        const float across =
            selection->getScale(vn::Axis::X) * selection->target->getScale(vn::Axis::X);
        if (across != 0.0f) {
            selection->counter->setScale(1.0f / across);
        }
    }

    // A pause icon left bright after its fade, idle and away from the pointer, is closed again.
    if (data.controls == Controls::Mouse && !iconsOpen && !pauseHot &&
        pauseIcon->getOpacity() > 0.25f && pauseIcon->getTween(tags::iconFade) == nullptr &&
        !pauseRect.contains(data.cursorPosition)) {
        closeIcons();
    }

    heartbeatTimer -= delta;
    // The heartbeat plays with 2 or 1 moves left: every 4 s at 2 moves, every 3.75 s at 1.
    if (!ended && movesLeft >= 1 && movesLeft <= 2 && heartbeatTimer < 0.0f) {
        heartbeatTimer = 4.0f - static_cast<float>(2 - movesLeft) * 0.25f;
        data.audio.playSound(Sound::Heartbeat, std::nanf(""), std::nanf(""), 1.0f);
    }
    return true;
}

// Centres the level name on screen by offsetting the perspective projection.
void Game::centreLevelName() {
    const std::vector<vn::Vertex>& vertices = nameLabel->getVertices();
    const std::size_t n = vertices.size();
    // Fewer than six vertices means there is no full glyph to measure.
    if (n < 6) {
        return;
    }
    const vn::Vector2<float> size = gameData->resolution;
    float top = vertices[0].position.y;
    float bottom = top;
    for (const vn::Vertex& vertex : vertices) {
        top = std::min(top, vertex.position.y);
        bottom = std::max(bottom, vertex.position.y);
    }
    // The left edge of the first glyph and the right edge of the last.
    const glm::vec3 left{vertices[3].position.x, top, vertices[3].position.z};
    const glm::vec3 right{vertices[n - 3].position.x, bottom, vertices[n - 3].position.z};
    vn::Renderer* renderer = getCore()->getRenderer();
    const glm::mat4& projection = renderer->getProjection(vn::Projection::Perspective, nullptr);
    const glm::vec4 viewport{0.0f, 0.0f, size.x, size.y};
    const glm::vec3 a = glm::project(left, glm::mat4(1.0f), projection, viewport);
    const glm::vec3 b = glm::project(right, glm::mat4(1.0f), projection, viewport);
    // The midpoint of the name on screen; the y value uses the absolute values of the projected
    // points.
    const float cx = (a.x + b.x) / 2.0f;
    const float cy = (std::abs(a.y) + std::abs(b.y)) / 2.0f;
    // The offset is half the distance from the screen centre, as a fraction of the screen size: a
    // name centred at x 1000 on a 1920-wide screen gives (960 - 1000) / 2 / 1920 ≈ -0.0104.
    renderer->setProjectionOffset(
        {((size.x / 2.0f - cx) / 2.0f) / size.x, ((size.y / 2.0f - cy) / 2.0f) / size.y});
}

} // namespace scenes
