// The overlay's input: the pointer, the shell's named events and the push itself.
#include "game/menus/Button.h"
#include "game/menus/Selection.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/puzzle/tutorial/TutorialTags.h"
#include "game/shell/BlockSounds.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/shared/Directions.h"

#include <limits>

namespace {

// Both are quiet NaNs, which compare unequal to everything. push hands them to Audio::playSound as
// its position and pitch arguments.
constexpr float noPosition = std::numeric_limits<float>::quiet_NaN();
constexpr float unchangedPitch = std::numeric_limits<float>::quiet_NaN();

// Strictly inside: a point on the edge of two blocks belongs to neither.
bool inside(const vn::Rect<float>& rect, vn::Vector2<float> point) {
    return point.x > rect.x && point.x < rect.x + rect.width && point.y > rect.y &&
           point.y < rect.y + rect.height;
}

} // namespace

// The handlers here return true where the tutorial leaves an event alone, as onPointerMoved does
// while a tooltip is visible, and false where it acts on the event.
void Tutorial::initializeEvents() {
    vn::Core* core = getCore();
    vn::EventDispatcher* events = core->getEventDispatcher();
    // In this order: a listener that uses an event keeps it from the later ones.
    events->mouseMoved.attach(this, &Tutorial::onPointerMoved);
    gameEvents::cancel(core)->attach(this, &Tutorial::onCancel);
    gameEvents::controls(core)->attach(this, &Tutorial::onControls);
    events->postRender.attach(this, &Tutorial::onPostRender);
    gameEvents::move(core)->attach(this, &Tutorial::onMove);
    gameEvents::pause(core)->attach(this, &Tutorial::onPause);
    gameEvents::select(core)->attach(this, &Tutorial::onSelect);
    gameEvents::skip(core)->attach(this, &Tutorial::onSkip);
    events->update.attach(this, &Tutorial::onUpdate);
}

// Returns true only after dismissing the tooltip, which must be shown, dismissable and free of a
// running tween tagged marker. Otherwise it clears gameData->actionTaken and returns false.
// onCancel, onSkip and onSelect all call it first.
bool Tutorial::skip() {
    if (tooltip->shown && tooltip->getTween(tutorialtags::marker) == nullptr &&
        tooltip->dismissable) {
        tooltip->hide();
        // Re-enables the skip button one frame later, under the fade tag. ending is checked when
        // the call runs, so an end begun in the meantime keeps the button disabled.
        play(vn::tweens::call(
                 [this](void*) {
                     if (!ending) {
                         skipButton->setEnabled(true);
                     }
                 },
                 nullptr, vn::SkipFrames(1)),
             tutorialtags::fade);
        return true;
    }
    gameData->actionTaken = false;
    return false;
}

bool Tutorial::onPointerMoved(vn::Vector2<float> position) {
    // Cleared before the early return, so a silent request from enableInput covers only the next
    // pointer move, even one that is ignored.
    const bool silent = silentNext;
    silentNext = false;
    if (tooltip->isVisible() || gameData->controls != Controls::Mouse || !interactive) {
        return true;
    }
    // The dispatchers add letterbox to cursorPosition, so this brings the point back into the view
    // coordinates that hitRect uses.
    const vn::Vector2<float> point = position - gameData->letterbox;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            Block* block = grid[i][j];
            if (block == nullptr) {
                continue;
            }
            if (inside(block->hitRect, point)) {
                if (block == selectedBlock && block->selected) {
                    return false;
                }
                selectBlock(block, silent);
                // i is the column and j the row, the same order in which layoutBlocks writes
                // block->column and block->row.
                selectedCell = {static_cast<int>(i), static_cast<int>(j)};
            } else if (block->selected) {
                // The pointer left the selected block.
                block->setOpacity(1.0f);
                block->setSelected(false, silent);
                selection->moveTo(SelectionTarget{}, Direction::Up, false);
                selectedBlock = nullptr;
            }
        }
    }
    return false;
}

bool Tutorial::onCancel() {
    return !skip();
}

bool Tutorial::onSkip() {
    return !skip();
}

// With the mouse, a synthetic move selects the block under the cursor. With other schemes,
// enableInput reselects at selectedCell and also sets interactive.
bool Tutorial::onControls(Controls controls) {
    gameData->controls = controls;
    if (controls == Controls::Mouse) {
        getCore()->getEventDispatcher()->mouseMoved.dispatch(gameData->cursorPosition +
                                                             gameData->letterbox);
    } else {
        enableInput(selectedCell, false);
    }
    // The key press that changed the scheme must not also skip the tutorial.
    frameCountdown = 2;
    if (controls != Controls::Mouse) {
        skipButton->setActive(false);
    }
    // A relative step: the scheme's enum value minus the current index, which lands on the option
    // with that index. Index 1 and value 0 give -1.
    skipButton->changeOption(static_cast<int>(controls) - skipButton->properties.index, true,
                             false);
    return true;
}

bool Tutorial::onUpdate(float delta) {
    for (const auto& column : grid) {
        for (Block* block : column) {
            if (block != nullptr && block->selected) {
                block->selectionTime += delta;
            }
        }
    }
    return true;
}

bool Tutorial::onPostRender() {
    if (frameCountdown > 0) {
        --frameCountdown;
    }
    return true;
}

// The cell changes only onto a cell that holds a block. Reselecting afterwards also restores a
// selection that a tooltip cleared, even when the move was blocked.
bool Tutorial::onMove(Direction direction, bool /*repeat*/) {
    if (!interactive || tooltip->isVisible()) {
        return true;
    }
    const vn::Vector2<int> next = selectedCell + getGridStep(direction);
    if (blockAt(next) != nullptr) {
        selectedCell = next;
    }
    Block* block = blockAt(selectedCell);
    if (block != selectedBlock) {
        selectBlock(block, false);
    }
    return false;
}

// Ends only for non-mouse schemes, only while the skip button is above 0.5 opacity, and only once
// the countdown set by onControls has run out.
bool Tutorial::onPause() {
    if (gameData->controls != Controls::Mouse && skipButton->getOpacity() > 0.5f &&
        frameCountdown == 0) {
        selectBlock(nullptr, false);
        end();
    }
    return true;
}

bool Tutorial::onSelect(bool pressed) {
    if (skip()) {
        return false;
    }
    // While the board is below 0.75 opacity, as during the fades in showBlocks, presses do
    // nothing.
    if (!interactive || board->getOpacity() < 0.75f) {
        return false;
    }
    if (!pressed) {
        return true;
    }
    if (tooltip->isVisible() || selectedBlock == nullptr) {
        return false;
    }
    if (gameData->controls == Controls::Mouse &&
        !inside(selectedBlock->hitRect, gameData->cursorPosition)) {
        return false;
    }
    // A press on any other cell only vibrates. So does any press while requiredCell is (-1, -1).
    if (selectedCell != requiredCell) {
        vibrate(getCore(), &pushWithoutChangeVibration, 0.0f);
        return false;
    }
    push();
    return false;
}

// Needs a non-null selectedBlock, which onSelect checks. Every state is saved to previousState,
// and explosives are reset to 0 before the push. Only an accepted push is recorded in the model,
// animated and followed by afterPush; queued sounds play either way.
void Tutorial::push() {
    queuedBlockSounds().clear();
    for (Block* block : blocks()) {
        block->previousState = block->state;
        if (block->type == BlockType::Explosive) {
            block->setState(0, true, false, true); // each bomb goes off once per push
        }
    }
    Block* pushed = selectedBlock;
    const bool accepted = pushed->push(true, true);
    if (accepted) {
        model.push({pushed->column, pushed->row});
        for (Block* block : blocks()) {
            block->playTransition(false);
        }
        if (afterPush) {
            // Through a copy: the step may replace or clear afterPush, which would free the
            // very function running.
            const std::function<void()> step = afterPush;
            step();
        }
    }
    // Read before the queue is played. A queued explosion lowers the colour sound from 0.5 to
    // 0.125.
    const bool exploded = hasQueuedExplosion();
    Audio& audio = gameData->audio;
    playQueuedSounds(getCore(), &audio, true);
    if (accepted) {
        audio.setParameter(Parameter::Blocks, 1.0f);
        audio.playSound(Sound::BlockColor, noPosition, unchangedPitch, exploded ? 0.125f : 0.5f);
    }
}
