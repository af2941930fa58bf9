#pragma once

#include "engine/vn.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/tutorial/TutorialScripts.h"
#include "game/rules/Board.h"
#include "game/shell/Controls.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Button;
class GameData;
class Hint;
class Selection;
class Tooltip;

// The overlay that teaches one block kind: a small board of its own in the middle of the
// screen, tooltips that explain it, a marker on the block the player must push, and a
// skip prompt at the bottom.
//
//   overlay ── blurredBackground, dimmer        (game scene only: the level darkened)
//           └─ content ── board ── blocks, targetMarker (z 5), selection frame
//                      ├─ tooltip (z 40) and its label
//                      └─ skipButton            (0.85 of the height down)
//
// It plays the script of its kind (TutorialScripts.h) with the primitives below: a step
// either tells (a tooltip whose dismissal runs the next step) or waits (the board takes
// input and `afterPush` holds the step that follows a push on `requiredCell`). Every
// push goes to the blocks, which show it, and to `model`, the rules' board, which keeps
// the charges. The chain ends in end(), which hands the scene back: in the game scene
// the level's board falls in (TutorialHost), in the menu the tutorials list returns.
// Skip (a click on the prompt, Escape or the pad's Start) ends it at any step.
//
// A pooled node owned by its scene, with every node below it; two seconds after the end
// they are released, and the overlay stays as an empty node without listeners until the
// scene goes. Main thread.
class Tutorial : public vn::Node {
public:
    using Type = TutorialType;

    // quick: the level's intro was skipped (an earlier start). The game scene makes it
    // with its "Output" node as parent at z 2 and then follows the scene itself; the
    // menu with itself as parent at z 5.
    Tutorial(Type type, bool quick, vn::Node* parent, int z);
    ~Tutorial() override;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Tutorial); }

    void initializeEvents();
    // Builds the script's board (and the hidden blocks of its second board) and plays
    // its first step after start + the script's first-step time.
    void initializeBoard(float start);

    // The step primitives.
    // Shows text in the middle of the screen; next runs when it was dismissed and has
    // faded out (empty: the board takes input at its middle cell). The segments between
    // bars take colors in turn; with no colour they keep the label's.
    void showTooltip(std::string text, const std::string& nextText, int side, float arrowX,
                     std::function<void()> next, float delay, float callbackDelay,
                     std::vector<vn::Color> colors);
    // Fades the board in (after delay; next 1.625 s after the delay, the selection on the
    // middle cell) or out (next 0.8 s later). size: the columns and rows to lay out;
    // (-1, -1): the grid's.
    void showBlocks(bool appear, float delay, std::function<void()> next, vn::Vector2<int> size);
    // Moves the marker to cell and makes it the only cell a push may use, once the marker
    // has faded from where it was; (-1, -1): no cell at all.
    void setTarget(vn::Vector2<int> cell, bool instant);
    // The board takes input: with the mouse the block under the pointer is selected, with
    // keys and pads the block on cell. silent: a bomb selected now keeps still.
    void enableInput(vn::Vector2<int> cell, bool silent);
    // Changes the selected block (null: none); refused for a block while a tooltip shows.
    void selectBlock(Block* block, bool silent);
    // Places the blocks of the grid in a centred lattice; -1 takes the grid's size.
    void layoutBlocks(int columns, int rows);
    // Dismisses the tooltip when it may be dismissed; false otherwise.
    bool skip();
    // Finishes the overlay (once): everything fades out and the scene takes over again.
    void end();

    // The rules' board of the blocks shown: what the charges are.
    [[nodiscard]] const Board& getModel() const { return model; }
    // The name of the step that ran last ("N4", "count 2"); empty before the first.
    [[nodiscard]] std::string_view getStepName() const;

    std::function<void()> afterPush; // the step after the next accepted push; may be empty
    LevelGrid grid;                  // [column][row]; null: an empty cell
    bool interactive = false;        // the board takes selection and pushes
    bool ending = false;             // end() has run
    bool silentNext = false;         // the pointer's next selection is silent
    bool fromMenu = false;           // the scene is the menu
    int frameCountdown = 0;          // frames before "Pause" may end it after a change of scheme
    Block* selectedBlock = nullptr;
    Button* skipButton = nullptr;
    Hint* targetMarker = nullptr;
    vn::Node* board = nullptr;   // parent of the blocks; the middle of the screen
    vn::Node* content = nullptr; // parent of the board, tooltip and skip prompt
    vn::Sprite* dimmer = nullptr;
    vn::Sprite* blurredBackground = nullptr;
    Selection* selection = nullptr;
    Tooltip* tooltip = nullptr;
    vn::Vector2<int> selectedCell{0, 0};
    vn::Vector2<int> requiredCell{0, 0}; // (-1, -1): none
    GameData* gameData;
    Type type;
    // The second board's blocks, hidden, in grid order, until the boards are swapped.
    std::vector<Block*> spareBlocks;

private:
    // Runs step index of the script (nothing once the overlay is ending).
    void runStep(std::size_t index);
    void showScriptTooltip(const TutorialTooltip& line, std::function<void()> next);
    void hideTarget();
    // The blocks of a board: in the grid, or hidden in spareBlocks.
    void createBlocks(const Board& layout, bool spare);
    // The kinds' starting looks of the board in the grid: charges, turning directions.
    void prepareBoard(const Board& layout);
    void swapBoards();
    void resetCharges();
    // The push of the selected block, once the player may push it.
    void push();
    // Releases every node below the overlay, once it has faded out.
    void release();

    [[nodiscard]] Block* blockAt(vn::Vector2<int> cell) const;
    [[nodiscard]] int gridColumns() const;
    [[nodiscard]] int gridRows() const;
    [[nodiscard]] vn::Vector2<int> middleCell() const;
    [[nodiscard]] std::vector<Block*> blocks() const;

    bool onPointerMoved(vn::Vector2<float> position);
    bool onCancel();
    bool onControls(Controls controls);
    bool onPostRender();
    bool onMove(Direction direction, bool repeat);
    bool onPause();
    bool onSelect(bool pressed);
    bool onSkip();
    bool onUpdate(float delta);

    const TutorialScript& script;
    Board model;
    std::size_t stepIndex = 0;
    bool started = false; // a step has run
};
