// The primitives the scripts' steps are made of: tooltips, the board's entrance and exit,
// the target marker, input and selection, the layout.
#include "game/menus/Selection.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/Hint.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/puzzle/tutorial/TutorialTags.h"
#include "game/puzzle/tutorial/TutorialText.h"
#include "game/shell/GameData.h"

#include <cmath>
#include <utility>

namespace {

// An empty function is skipped when the tween fires, so callers such as showBlocks can pass an
// empty next.
vn::TweenBase* callback(std::function<void()> function) {
    return vn::tweens::call(
        [function = std::move(function)](void*) {
            if (function) {
                function();
            }
        },
        nullptr);
}

// What the selection frame needs of a block.
SelectionTarget selectionTarget(Block* block) {
    // A null block gives the default, empty target. charged holds only for a Normal block in state
    // 1, the state the scripts call charged.
    SelectionTarget target;
    if (block != nullptr) {
        target.block = block;
        target.type = block->type;
        target.charged = block->type == BlockType::Normal && block->state == 1;
    }
    return target;
}

} // namespace

// Unless next is given, dismissing the bubble re-enables input on the middle cell. The marked
// segments take their colours from colors in turn: three segments with two colours get colours 0,
// 1, 0. The selection is dropped last, because null passes selectBlock's tooltip check, which
// refuses only real blocks.
void Tutorial::showTooltip(std::string text, const std::string& nextText, int side, float arrowX,
                           std::function<void()> next, float delay, float callbackDelay,
                           std::vector<vn::Color> colors) {
    if (!next) {
        next = [this] { enableInput(middleCell(), false); };
    }
    tooltip->setCallbacks(std::move(next), nullptr);
    tooltip->setPosition(gameData->resolution * 0.5f);

    const MarkedText marked = extractSegments(std::move(text));
    tooltip->show(marked.text, nextText, side, arrowX, delay, callbackDelay);
    vn::Label* label = tooltip->label;
    if (marked.segments.empty() || colors.empty()) {
        // Every glyph in the label's colour; without colours the marked segments too
        // (there is nothing to take turns with).
        label->setColor(label->getColor());
    } else {
        for (std::size_t i = 0; i < marked.segments.size(); ++i) {
            const auto [first, end] = marked.segments[i];
            label->setSegmentColor(colors[i % colors.size()], static_cast<unsigned>(first),
                                   static_cast<unsigned>(end));
        }
    }
    selectBlock(nullptr, false);
}

void Tutorial::showBlocks(bool appear, float delay, std::function<void()> next,
                          vn::Vector2<int> size) {
    constexpr int tag = tutorialtags::fade;
    if (!appear) {
        board->play(vn::tweens::Fade::to(board, 0.0f, 1.0f, vn::ease::sine), tag);
        for (Block* block : blocks()) {
            block->play(vn::tweens::Fade::to(block, 0.0f, 0.875f, vn::ease::sine), tag);
            if (block->icon != nullptr) {
                block->icon->play(vn::tweens::Fade::to(block->icon, 0.0f, 0.875f, vn::ease::sine),
                                  tag);
            }
        }
        play(new vn::Group(false, callback(std::move(next)), 0.8f), tag);
        return;
    }

    board->setOpacity(0.0f);
    board->setScale(0.85f);
    board->play(
        new vn::Group(false, vn::tweens::Fade::to(board, 1.0f, 1.375f, vn::ease::sine),
                      vn::tweens::Scale::to(board, {1.0f, 1.0f}, 5.5f, vn::ease::exponentialOut),
                      delay + 0.625f),
        tag);
    play(new vn::Group(false, callback(std::move(next)), delay + 1.625f), tag);

    // Outside mouse control, the middle block becomes selectedBlock without being marked. The next
    // enableInput then marks it, because enableInput prefers selectedBlock over its cell.
    selectedCell = middleCell();
    if (gameData->controls != Controls::Mouse) {
        selectedBlock = blockAt(selectedCell); // chosen, not yet marked
    }
    layoutBlocks(size.x, size.y);
    for (Block* block : blocks()) {
        block->setOpacity(0.0f);
        block->play(vn::tweens::Fade::to(block, 1.0f, 0.875f, vn::ease::sine, 0, delay + 0.625f),
                    tag);
        if (block->icon != nullptr) {
            block->icon->setOpacity(0.0f);
            block->icon->play(
                vn::tweens::Fade::to(block->icon, 1.0f, 0.875f, vn::ease::sine, 0, delay + 0.75f),
                tag);
        }
    }
}

// If either argument is -1, both become the grid's counts. Cell (i, j) sits at i·pitch − cx,
// j·pitch − cy from the board, which centres the grid on it. At scale 1 the pitch is 97.125, so
// three columns sit at −97.125, 0 and 97.125. The 92-wide hit squares leave a gap of a few units
// between neighbours. Every non-null cell is laid out, whatever the counts.
void Tutorial::layoutBlocks(int columns, int rows) {
    if (columns == -1 || rows == -1) {
        columns = columnCount();
        rows = rowCount();
    }
    const float s = gameData->scale;
    const float pitch = 105.0f * s * 0.925f;
    const float cx = static_cast<float>(columns - 1) * pitch * 0.5f;
    const float cy = static_cast<float>(rows - 1) * pitch * 0.5f;
    const vn::Vector2<float> origin = board->getPosition();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            Block* block = grid[i][j];
            if (block == nullptr) {
                continue;
            }
            block->column = static_cast<int>(i);
            block->row = static_cast<int>(j);
            const vn::Vector2<float> position{static_cast<float>(i) * pitch - cx,
                                              static_cast<float>(j) * pitch - cy};
            block->setPosition(position);
            block->setScale(gameData->interfaceScale * 0.925f);
            // In view coordinates, where the pointer is.
            block->hitRect = {std::floor(position.x - 46.0f * s) + origin.x,
                              std::floor(position.y - 46.0f * s) + origin.y, 92.0f * s, 92.0f * s};
        }
    }
}

// The marker starts fading, requiredCell is cleared at once, and a pending target is cancelled.
// The new target waits half the marker's current opacity in seconds: 0.5 s from full opacity, 0 s
// when hidden. When it fires, requiredCell is set even if the cell holds no block, and the marker
// then stays where it was.
void Tutorial::setTarget(vn::Vector2<int> cell, bool instant) {
    hideTarget();
    requiredCell = {-1, -1};
    stopTween(tutorialtags::target);
    if (cell.x == -1 && cell.y == -1) {
        return;
    }
    // Once the marker has faded from where it was: until then no push is accepted.
    const float delay = targetMarker->getOpacity() * 0.5f;
    play(new vn::Group(false, callback([this, cell, instant] {
                           requiredCell = cell;
                           if (Block* block = blockAt(cell)) {
                               targetMarker->setPosition(block->getPosition());
                           }
                           targetMarker->stopTween(tutorialtags::marker);
                           if (instant) {
                               targetMarker->setOpacity(1.0f);
                               return;
                           }
                           targetMarker->setOpacity(0.0f);
                           targetMarker->play(
                               vn::tweens::Fade::to(targetMarker, 1.0f, 0.75f, vn::ease::sine),
                               tutorialtags::marker);
                       }),
                       delay),
         tutorialtags::target);
}

// The running marker tween is stopped first, so an earlier fade-in cannot outlast this fade-out.
void Tutorial::hideTarget() {
    targetMarker->stopTween(tutorialtags::marker);
    targetMarker->play(vn::tweens::Fade::to(targetMarker, 0.0f, 0.375f, vn::ease::sine),
                       tutorialtags::marker);
}

// Under the mouse the cell is ignored: a synthetic move lets onPointerMoved, which needs the
// interactive flag set above, select the block under the cursor. Otherwise an already chosen
// selectedBlock wins over the block at cell, and a cell whose row is at or past rowCount selects
// nothing.
void Tutorial::enableInput(vn::Vector2<int> cell, bool silent) {
    interactive = true;
    if (gameData->controls == Controls::Mouse) {
        // The block under the pointer, at once.
        silentNext = silent;
        getCore()->getEventDispatcher()->mouseMoved.dispatch(gameData->cursorPosition +
                                                             gameData->letterbox);
        return;
    }
    selectedCell = cell;
    if (selectedBlock != nullptr) {
        selectBlock(selectedBlock, silent);
    } else if (cell.y < rowCount()) {
        selectBlock(blockAt(cell), silent);
    }
}

// Refuses any block while the tooltip is visible, but always accepts null. A new choice unmarks
// the old block and restores its opacity, and null also sends the frame to the empty target.
// Marking happens whenever the current block is not yet selected, which also covers the block that
// showBlocks chose without marking.
void Tutorial::selectBlock(Block* block, bool silent) {
    if (block != nullptr && tooltip->isVisible()) {
        return;
    }
    if (block != selectedBlock) {
        if (selectedBlock != nullptr) {
            selectedBlock->setOpacity(1.0f);
            selectedBlock->setSelected(false, silent);
        }
        selectedBlock = block;
        if (block == nullptr) {
            selection->moveTo(selectionTarget(nullptr), Direction::Up, false);
        }
    }
    if (selectedBlock != nullptr && !selectedBlock->selected) {
        selectedBlock->setSelected(true, silent);
        selection->moveTo(selectionTarget(selectedBlock), Direction::Down, false);
    }
}
