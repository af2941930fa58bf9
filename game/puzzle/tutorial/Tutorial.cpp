// The overlay's life: construction, the script's steps and boards, the end; and the
// primitives the steps are made of: tooltips, the board's entrance and exit, the target
// marker, input and selection, the layout.
#include "game/puzzle/tutorial/Tutorial.h"

#include "game/menus/Button.h"
#include "game/menus/PageHost.h"
#include "game/menus/Selection.h"
#include "game/menus/Tooltip.h"
#include "game/puzzle/Hint.h"
#include "game/menus/TutorialHost.h"
#include "game/puzzle/tutorial/TutorialTags.h"
#include "game/puzzle/tutorial/TutorialText.h"
#include "game/shell/BlockSounds.h"
#include "game/shell/GameData.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// The scripts seed the engine's generator so that their random choices (the rumble's
// jitter, the orbs) repeat; the end seeds it from the clock again.
constexpr unsigned firstSeed = 1;
// Seconds after the end when everything below the overlay has faded out: the level's
// darkened background is the last (0.2 s, then 1.5 s).
constexpr float releaseDelay = 2.0f;
// The blurred backgrounds are a quarter of the picture's width (and a little less).
constexpr float blurredScale = 2.5255618f;

// Wraps a plain function in a call tween with no target; skip passes through, so end() can hold
// the resumption of the scene's running back by one frame with SkipFrames(1).
vn::TweenBase* callback(std::function<void()> function, vn::SkipFrames skip = vn::SkipFrames()) {
    return vn::tweens::call([function = std::move(function)](void*) { function(); }, nullptr, skip);
}

// Columns map to x and rows to y, matching the grid's [column][row] order, so script cells can go
// straight to blockAt and setTarget.
vn::Vector2<int> toVector(GridCell cell) {
    return {cell.column, cell.row};
}

// Releases every node below node, deepest first.
void releaseBelow(vn::Node* node) {
    // The deepest nodes go first: each child's own subtree is released before the child detaches.
    // The loop ends only because each detachSelf takes the child out of node's list.
    while (!node->getChildren().empty()) {
        vn::Node* child = node->getChildren().back();
        releaseBelow(child);
        child->detachSelf(true);
    }
}

// A call that skips an empty function.
vn::TweenBase* callbackIfAny(std::function<void()> function) {
    // The emptiness check runs when the tween fires, so callers may pass an empty function
    // (showBlocks gets {} from the constructor) and nothing runs.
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
    // A null block yields a default target, which selectBlock uses to send the frame away. Only a
    // Normal block in state 1 counts as charged, the same state that prepareBoard sets for charged
    // pieces.
    SelectionTarget target;
    if (block != nullptr) {
        target.block = block;
        target.type = block->type;
        target.charged = block->type == BlockType::Normal && block->state == 1;
    }
    return target;
}

} // namespace

// The order matters: the backdrops, content, board, marker and tooltip must exist before
// initializeBoard and showBlocks place blocks under board. Events are set up only after every node
// exists.
Tutorial::Tutorial(Type type, bool quick, vn::Node* parent, int z)
    : vn::Node(parent, z), gameData(static_cast<GameData*>(getCore()->getUserData())), type(type),
      script(tutorialScript(type)) {
    GameData& data = *gameData;
    vn::Scene* scene = getScene();
    const auto* pageHost = dynamic_cast<PageHost*>(scene);
    // Only a PageHost scene that is not over play counts as the menu; any other scene, the game
    // scene included, gets the backdrops and the falling-board ending.
    fromMenu = pageHost != nullptr && !pageHost->isOverPlay();
    queuedBlockSounds().clear();
    // Each kind gets its own repeatable sequence; a script whose type converts to 0 seeds 1, one
    // that converts to 1 seeds 2.
    vn::seed(firstSeed + static_cast<unsigned>(script.type));

    // Everything of the opening is timed from here: the board fades in from start + 1,
    // the skip prompt from start + 2.
    const float start = fromMenu ? -1.125f : quick ? -1.4f : -1.25f;
    const vn::Vector2<float> size = data.resolution;
    const float u = data.interfaceScale;

    if (!fromMenu) {
        // The level's own picture, blurred and darkened, breathing slowly behind the board.
        blurredBackground = scene->create<vn::Sprite>(
            "@Backgrounds.Blurred/" + std::to_string(data.currentLevel) + ".ktx",
            static_cast<vn::Node*>(this), 0);
        blurredBackground->setColor({0, 0, 0, 255});
        blurredBackground->setOpacity(0.375f);
        blurredBackground->setPosition(size * 0.5f);
        blurredBackground->setRenderTarget(data.renderTarget3.get());
        // It breathes between the full scale and 97.5 % of it, 4.5 s each way.
        const float scale = u * blurredScale;
        blurredBackground->setScale(scale);
        // With the scene's Output node as transformational parent, the backdrop follows that
        // node's transform; without it, it stays in place.
        if (vn::Node* output = scene->getChild("Output")) {
            blurredBackground->setTransformationalParent(output);
        }
        blurredBackground->play(
            new vn::Group(
                true,
                vn::tweens::Scale::to(blurredBackground, {scale * 0.975f, scale * 0.975f}, 4.5f,
                                      vn::ease::sine),
                vn::tweens::Scale::to(blurredBackground, {scale, scale}, 4.5f, vn::ease::sine), -1),
            tutorialtags::fade);

        // A single point sprite stretched over the whole resolution, 3 pixels past each edge
        // (position −3, size + 6), so no edge of the screen is left uncovered.
        dimmer =
            scene->create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 0);
        dimmer->setAnchor({0.0f, 0.0f});
        dimmer->setColor({0, 0, 0, 255});
        dimmer->setOpacity(0.375f);
        dimmer->setPosition({-3.0f, -3.0f});
        dimmer->setRenderTarget(data.renderTarget3.get());
        dimmer->setScale({size.x + 6.0f, size.y + 6.0f});
    }

    content = scene->create<vn::Node>(static_cast<vn::Node*>(this), 0);
    board = scene->create<vn::Node>(content, 0);
    // The board's origin is the middle of the screen; layoutBlocks centres the blocks around it
    // and adds this position back for the hit rectangles.
    board->setPosition(size * 0.5f);

    // At z 5 the marker draws over the blocks and the selection frame (z 1), which share the board
    // as parent.
    targetMarker = scene->create<Hint>(board, 5);
    targetMarker->setProjection(vn::Projection::Orthographic);

    tooltip = scene->create<Tooltip>(true, content, 40);
    tooltip->setName("Tooltip");
    tooltip->setPosition(size * 0.5f);

    // initializeBoard must run first: showBlocks lays out and fades the blocks of the grid it
    // builds. (−1, −1) takes the grid's own size.
    initializeBoard(start);
    showBlocks(true, start + 1.0f, {}, {-1, -1});

    // The skip prompt: its text names what skips with the scheme in use (a click on it,
    // Escape, the pad's Start).
    const Texts& texts = data.texts;
    Button::Properties properties(
        {texts.skipPrompts[0], texts.skipPrompts[1], texts.skipPrompts[2]}, nullptr, nullptr);
    properties.disabledColor = {255, 255, 255, 255};
    properties.arrows = false;
    properties.soundPosition = 0.0f;
    // The three prompts are in the order of the Controls values, so the index picks the text for
    // the scheme in use.
    properties.index = static_cast<int>(data.controls);
    // end() ignores repeated calls, so a skip after the script's own End does nothing.
    properties.onSelect = [this] { end(); };
    skipButton = scene->create<Button>(content, 0, std::move(properties));
    skipButton->setOpacity(0.0f);
    const vn::Vector2<float> skipPosition{size.x * 0.5f, size.y * 0.85f};
    skipButton->setPosition(skipPosition);
    skipButton->refresh(true, false);
    // The whole middle half of the row takes a click.
    const float s = data.scale;
    vn::Label* label = skipButton->label;
    // The hit area spans x from 0.25 W to 0.75 W; its height is the label's plus 16 s, derived
    // from the label's baseline and size.
    skipButton->hitArea = {
        size.x * 0.25f,
        skipPosition.y + (label->getBaselineAdjustment() * 0.5f - label->getSize().y) + 8.0f * s,
        size.x * 0.5f, label->getSize().y + 16.0f * s};
    // Pushed 200 s down, then moved back to skipPosition while it fades in, so the prompt slides
    // up into place.
    skipButton->move(vn::Axis::Y, 200.0f * s);
    skipButton->play(
        new vn::Group(
            false, vn::tweens::Fade::to(skipButton, 1.0f, 1.0f, vn::ease::sine, 0, 0.3125f),
            vn::tweens::Move::to(skipButton, skipPosition, 1.0f, vn::ease::exponentialOut),
            start + 2.0f),
        tutorialtags::fade);

    selection = scene->create<Selection>(-1, board, 1);

    initializeEvents();
    // Cleared again in end().
    data.tutorialActive = true;
    set3D(false);
}

Tutorial::~Tutorial() = default;

std::string_view Tutorial::getStepName() const {
    // stepIndex keeps the last step run, so the name stays until the next step; it is empty before
    // the first.
    return started ? script.steps[stepIndex].name : std::string_view();
}

// Both grid dimensions come from the first board; a second board is only built when it has
// columns. model starts as a copy of the first board. prepareBoard comes last because it looks
// blocks up in the grid.
void Tutorial::initializeBoard(float start) {
    const Board& layout = script.board;
    grid.assign(static_cast<std::size_t>(layout.columns()),
                std::vector<Block*>(static_cast<std::size_t>(layout.rows()), nullptr));
    createBlocks(layout, false);
    if (script.secondBoard.columns() > 0) {
        createBlocks(script.secondBoard, true);
    }
    model = layout;
    play(new vn::Group(false, callback([this] { runStep(0); }), start + script.firstStep),
         tutorialtags::fade);
    prepareBoard(layout);
}

// Spare blocks stay out of the grid, which is sized for the first board, but keep their column and
// row for swapBoards to place them.
void Tutorial::createBlocks(const Board& layout, bool spare) {
    vn::Scene* scene = getScene();
    for (const BoardBlock* piece : layout.blocks()) {
        auto* block = scene->create<Block>(piece->type, &grid, board);
        block->column = piece->column;
        block->row = piece->row;
        if (spare) {
            block->setVisible(false);
            if (block->icon != nullptr) {
                block->icon->setVisible(false);
            }
            spareBlocks.push_back(block);
        } else {
            grid[static_cast<std::size_t>(piece->column)][static_cast<std::size_t>(piece->row)] =
                block;
        }
    }
}

// A block whose cell has no piece in layout keeps its look.
void Tutorial::prepareBoard(const Board& layout) {
    for (Block* block : blocks()) {
        const BoardBlock* piece = layout.at({block->column, block->row});
        if (piece == nullptr) {
            continue;
        }
        if (block->type == BlockType::Special) {
            block->setRotationDirection(piece->rotationDirection);
        } else if (block->type == BlockType::Normal && piece->state == 1) {
            block->setState(1, true, false, false); // charged, tinting in
        }
    }
}

void Tutorial::swapBoards() {
    // The selection is cleared silently first, so selectedBlock never points at a block detached
    // below.
    selectBlock(nullptr, true);
    // The first board goes, icons and all (they have faded out with it).
    for (Block* block : blocks()) {
        if (block->icon != nullptr) {
            block->icon->detachSelf(true);
        }
        block->detachSelf(true);
    }
    const Board& layout = script.secondBoard;
    grid.assign(static_cast<std::size_t>(layout.columns()),
                std::vector<Block*>(static_cast<std::size_t>(layout.rows()), nullptr));
    for (Block* block : spareBlocks) {
        // Each spare block goes back to the cell it was created for; the grid now has the second
        // board's size, so those cells lie within it.
        grid[static_cast<std::size_t>(block->column)][static_cast<std::size_t>(block->row)] = block;
    }
    // Only after placement, since prepareBoard walks the grid's blocks. The blocks become visible
    // only once their starting looks are set.
    prepareBoard(layout);
    for (Block* block : spareBlocks) {
        block->setVisible(true);
        if (block->icon != nullptr) {
            block->icon->setVisible(true);
        }
    }
    spareBlocks.clear();
    model = layout;
}

// Blocks and model are reset together so that the shown charges and the rules' board agree;
// non-Normal kinds only get their field cleared, with no visual change.
void Tutorial::resetCharges() {
    for (Block* block : blocks()) {
        if (block->type == BlockType::Normal) {
            block->setState(0, true, true, true); // white again, not counted as discharged
        } else {
            block->state = 0;
        }
    }
    // model.blocks() yields const pieces, so each one is changed through model.at at its own cell.
    for (const BoardBlock* piece : model.blocks()) {
        model.at({piece->column, piece->row})->state = 0;
    }
}

// All operations of a step run in order within this call. The chain moves on only through next,
// which the tooltip's dismissal, a board fade's callback or afterPush runs later. A step with none
// of these stops the chain unless it ends the overlay.
void Tutorial::runStep(std::size_t index) {
    if (ending || index >= script.steps.size()) {
        return;
    }
    stepIndex = index;
    started = true;
    const auto next = [this, index] { runStep(index + 1); };
    for (const StepOperation& operation : script.steps[index].operations) {
        switch (operation.action) {
        case StepAction::StopInput:
            interactive = false;
            break;
        case StepAction::HideTarget:
            hideTarget();
            break;
        case StepAction::ClearAfterPush:
            afterPush = nullptr;
            break;
        case StepAction::ResetCharges:
            resetCharges();
            break;
        case StepAction::SwapBoards:
            swapBoards();
            break;
        case StepAction::EnableInput:
            enableInput(toVector(operation.cell), operation.silent);
            break;
        case StepAction::SetTarget:
            setTarget(toVector(operation.cell), false);
            break;
        case StepAction::AwaitPush:
            afterPush = next;
            break;
        case StepAction::ShowTooltip:
            showScriptTooltip(operation.tooltip, next);
            break;
        case StepAction::FadeBoardOut:
            showBlocks(false, 0.0f, next, {-1, -1});
            break;
        case StepAction::FadeBoardIn:
            showBlocks(true, -0.25f, next, {-1, -1});
            break;
        case StepAction::End:
            end();
            break;
        }
    }
}

// The text depends on the kind, the line and the control scheme; a finishing line gets the finish
// prompt instead of continue.
void Tutorial::showScriptTooltip(const TutorialTooltip& line, std::function<void()> next) {
    const Texts& texts = gameData->texts;
    showTooltip(tutorialLine(texts, type, line.line, gameData->controls),
                line.finish ? texts.finishPrompt : texts.continuePrompt, 0, 0.0f, std::move(next),
                line.delay, line.callbackDelay,
                highlightColors(line.colors, gameData->color, gameData->controls));
}

// Skip and the script's End both lead here; ending makes every later call, and every later
// runStep, do nothing.
void Tutorial::end() {
    if (ending) {
        return;
    }
    ending = true;
    skipButton->setEnabled(false);
    vn::Scene* scene = getScene();
    auto* host = dynamic_cast<TutorialHost*>(scene);

    if (!fromMenu) {
        if (host != nullptr) {
            // In the game scene the level's background and board come back after 0.2 s, and the
            // scene runs again one frame after the fall has begun. From the menu, the host takes
            // over at once.
            play(new vn::Group(true, callback([host] {
                                   host->showTutorialBackground();
                                   host->fall(true);
                               }),
                               callback([host] { host->setRunning(true); }, vn::SkipFrames(1)),
                               0.2f),
                 tutorialtags::fade);
        }
    } else if (host != nullptr) {
        host->endTutorial();
    }

    for (Block* block : blocks()) {
        if (block->icon != nullptr) {
            block->icon->play(vn::tweens::Fade::to(block->icon, 0.0f, 0.875f, vn::ease::sine),
                              tutorialtags::fade);
        }
    }
    // The backdrops fade for 1.5 s after 0.2 s, ending at 1.7 s, before release at 2 s.
    for (vn::Sprite* backdrop : {dimmer, blurredBackground}) {
        if (backdrop != nullptr) {
            backdrop->play(vn::tweens::Fade::to(backdrop, 0.0f, 1.5f, vn::ease::sine, 0, 0.2f),
                           tutorialtags::fade);
        }
    }
    content->play(vn::tweens::Fade::to(content, 0.0f, 0.625f, vn::ease::sine), tutorialtags::fade);

    // A pending push continuation is dropped, and the listeners are detached, so no late input can
    // advance the script.
    afterPush = nullptr;
    getCore()->getEventDispatcher()->detachAll(this);
    gameData->tutorialActive = false;
    // The audio fade changes only in the game scene, and only for kinds from Square on in the
    // enum's order.
    if (!fromMenu && static_cast<int>(type) >= static_cast<int>(TutorialType::Square)) {
        gameData->audio.updateParameter(scene, Parameter::Fade, 1.0f, 1.25f, 0.0f);
    }
    // Seeded again from the clock, as the opening comment describes, so the game's randomness no
    // longer repeats the script's.
    vn::seed();
    play(new vn::Group(false, callback([this] { release(); }), releaseDelay), tutorialtags::fade);
}

void Tutorial::release() {
    // Stops a pending setTarget callback, which would otherwise reach the marker after it is
    // released.
    stopTween(tutorialtags::target);
    releaseBelow(this);
    grid.clear();
    spareBlocks.clear();
    selectedBlock = nullptr;
    skipButton = nullptr;
    targetMarker = nullptr;
    board = nullptr;
    content = nullptr;
    dimmer = nullptr;
    blurredBackground = nullptr;
    selection = nullptr;
    tooltip = nullptr;
}

// Out-of-range cells, (−1, −1) included, give null; each row is checked against that column's own
// length.
Block* Tutorial::blockAt(vn::Vector2<int> cell) const {
    if (cell.x < 0 || cell.x >= gridColumns() || cell.y < 0 ||
        cell.y >= static_cast<int>(grid[static_cast<std::size_t>(cell.x)].size())) {
        return nullptr;
    }
    return grid[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)];
}

int Tutorial::gridColumns() const {
    return static_cast<int>(grid.size());
}

int Tutorial::gridRows() const {
    return grid.empty() ? 0 : static_cast<int>(grid.front().size());
}

// Integer halves: a 3 × 3 grid gives (1, 1), a 4 × 4 grid gives (2, 2).
vn::Vector2<int> Tutorial::middleCell() const {
    return {gridColumns() / 2, gridRows() / 2};
}

// Column by column, top to bottom within each column, with empty cells skipped; it returns a copy.
std::vector<Block*> Tutorial::blocks() const {
    std::vector<Block*> list;
    for (const std::vector<Block*>& column : grid) {
        for (Block* block : column) {
            if (block != nullptr) {
                list.push_back(block);
            }
        }
    }
    return list;
}

// The primitives.

void Tutorial::showTooltip(std::string text, const std::string& nextText, int side, float arrowX,
                           std::function<void()> next, float delay, float callbackDelay,
                           std::vector<vn::Color> colors) {
    if (!next) {
        // Without a next step, dismissing the tooltip hands the board over, with the selection on
        // the middle cell.
        next = [this] { enableInput(middleCell(), false); };
    }
    tooltip->setCallbacks(std::move(next), nullptr);
    tooltip->setPosition(gameData->resolution * 0.5f);

    // extractSegments takes the markers out of the text and reports the marked spans as start and
    // end indices in the cleaned text.
    const MarkedText marked = extractSegments(std::move(text));
    tooltip->show(marked.text, nextText, side, arrowX, delay, callbackDelay);
    vn::Label* label = tooltip->label;
    if (marked.segments.empty() || colors.empty()) {
        // Every glyph in the label's colour; without colours the marked segments too
        // (there is nothing to take turns with).
        label->setColor(label->getColor());
    } else {
        // The colours are used in turn: three segments with two colours get colours 0, 1 and 0.
        for (std::size_t i = 0; i < marked.segments.size(); ++i) {
            const auto [first, end] = marked.segments[i];
            label->setSegmentColor(colors[i % colors.size()], static_cast<unsigned>(first),
                                   static_cast<unsigned>(end));
        }
    }
    // Clearing the selection now matches selectBlock, which refuses any block while the tooltip is
    // visible.
    selectBlock(nullptr, false);
}

void Tutorial::showBlocks(bool appear, float delay, std::function<void()> next,
                          vn::Vector2<int> size) {
    constexpr int tag = tutorialtags::fade;
    // On the way out, next fires at 0.8 s, before the board's own 1 s fade has finished.
    if (!appear) {
        board->play(vn::tweens::Fade::to(board, 0.0f, 1.0f, vn::ease::sine), tag);
        for (Block* block : blocks()) {
            block->play(vn::tweens::Fade::to(block, 0.0f, 0.875f, vn::ease::sine), tag);
            if (block->icon != nullptr) {
                block->icon->play(vn::tweens::Fade::to(block->icon, 0.0f, 0.875f, vn::ease::sine),
                                  tag);
            }
        }
        play(new vn::Group(false, callbackIfAny(std::move(next)), 0.8f), tag);
        return;
    }

    board->setOpacity(0.0f);
    board->setScale(0.85f);
    board->play(
        new vn::Group(false, vn::tweens::Fade::to(board, 1.0f, 1.375f, vn::ease::sine),
                      vn::tweens::Scale::to(board, {1.0f, 1.0f}, 5.5f, vn::ease::exponentialOut),
                      delay + 0.625f),
        tag);
    // With FadeBoardIn's −0.25, the board starts at 0.375 s and next runs at 1.375 s.
    play(new vn::Group(false, callbackIfAny(std::move(next)), delay + 1.625f), tag);

    selectedCell = middleCell();
    if (gameData->controls != Controls::Mouse) {
        // With keys or pads the block is stored but not marked; enableInput later passes it to
        // selectBlock, which marks it because its selected flag is still false.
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

// Only columns and rows centre the lattice; the loop still places every block in the grid. The
// pitch is 97.125 s; with 3 columns cx equals one pitch, so the columns sit at −pitch, 0 and
// +pitch.
void Tutorial::layoutBlocks(int columns, int rows) {
    if (columns == -1 || rows == -1) {
        columns = gridColumns();
        rows = gridRows();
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
            // Column and row are rewritten from the grid position, so they stay true after
            // swapBoards.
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

void Tutorial::setTarget(vn::Vector2<int> cell, bool instant) {
    hideTarget();
    // The required cell is cleared at once, so no push counts while the marker moves. The earlier
    // pending target is stopped so it cannot overwrite this one.
    requiredCell = {-1, -1};
    stopTween(tutorialtags::target);
    if (cell.x == -1 && cell.y == -1) {
        return;
    }
    // Once the marker has faded from where it was: until then no push is accepted.
    const float delay = targetMarker->getOpacity() * 0.5f;
    play(new vn::Group(false, callbackIfAny([this, cell, instant] {
                           requiredCell = cell;
                           // On an empty cell the marker stays where it was, but the cell is still
                           // required.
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

void Tutorial::hideTarget() {
    targetMarker->stopTween(tutorialtags::marker);
    targetMarker->play(vn::tweens::Fade::to(targetMarker, 0.0f, 0.375f, vn::ease::sine),
                       tutorialtags::marker);
}

void Tutorial::enableInput(vn::Vector2<int> cell, bool silent) {
    interactive = true;
    // With the mouse, the last pointer position is sent again, so the pointer handler picks the
    // block under it without waiting for the pointer to move; silentNext carries the silent flag
    // to that handler.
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
    } else if (cell.y < gridRows()) {
        selectBlock(blockAt(cell), silent);
    }
}

void Tutorial::selectBlock(Block* block, bool silent) {
    // Clearing is always allowed; only a block is refused while the tooltip shows.
    if (block != nullptr && tooltip->isVisible()) {
        return;
    }
    if (block != selectedBlock) {
        if (selectedBlock != nullptr) {
            // The block that loses the selection gets its full opacity back.
            selectedBlock->setOpacity(1.0f);
            selectedBlock->setSelected(false, silent);
        }
        selectedBlock = block;
        if (block == nullptr) {
            selection->moveTo(selectionTarget(nullptr), Direction::Up, false);
        }
    }
    // This runs even when the block is unchanged, so a block that has lost its selected flag is
    // marked again and the frame moves back onto it.
    if (selectedBlock != nullptr && !selectedBlock->selected) {
        selectedBlock->setSelected(true, silent);
        selection->moveTo(selectionTarget(selectedBlock), Direction::Down, false);
    }
}
