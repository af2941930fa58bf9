/*
 * Holds the six tutorials as constant data. Each script function lays out its boards from Piece
 * lists through makeBoard, and lists named steps whose operations come from the small factories
 * here. tutorialScript builds all six once, on its first call, into a static array ordered by
 * TutorialType, and returns references into it. Nothing here runs a step; the overlay plays each
 * step's operations in order.
 */
#include "game/puzzle/tutorial/TutorialScripts.h"

#include <array>
#include <initializer_list>

namespace {

// One block of a board as the scripts lay it out.
struct Piece {
    // Only the cell is required: {{0, 1}} is a Normal block in state 0, with rotation direction 0,
    // at column 0, row 1.
    GridCell cell;
    BlockType type = BlockType::Normal;
    int state = 0;
    float rotationDirection = 0.0f;
};

// Pieces are placed in list order onto a board of the given size.
Board makeBoard(int columns, int rows, std::initializer_list<Piece> pieces) {
    Board board(columns, rows);
    for (const Piece& piece : pieces) {
        board.place(piece.cell, piece.type, piece.state, piece.rotationDirection);
    }
    return board;
}

// The state that selectionTarget in the overlay treats as charged for a Normal block.
constexpr int charged = 1;

// The operations the steps are made of.
StepOperation operation(StepAction action) {
    // For actions that take no argument: the cell, the silent flag and the tooltip keep their
    // defaults.
    return {action, {}, false, {}};
}

const StepOperation stopInput = operation(StepAction::StopInput);
const StepOperation hideTarget = operation(StepAction::HideTarget);
const StepOperation clearAfterPush = operation(StepAction::ClearAfterPush);
const StepOperation resetCharges = operation(StepAction::ResetCharges);
const StepOperation swapBoards = operation(StepAction::SwapBoards);
const StepOperation awaitPush = operation(StepAction::AwaitPush);
const StepOperation fadeBoardOut = operation(StepAction::FadeBoardOut);
const StepOperation fadeBoardIn = operation(StepAction::FadeBoardIn);
const StepOperation end = operation(StepAction::End);

StepOperation enableInput(GridCell cell, bool silent) {
    return {StepAction::EnableInput, cell, silent, {}};
}

StepOperation setTarget(GridCell cell) {
    return {StepAction::SetTarget, cell, false, {}};
}

StepOperation tooltip(int line, float delay = 0.0f, float callbackDelay = 0.0f,
                      TutorialHighlight colors = TutorialHighlight::None) {
    return {StepAction::ShowTooltip, {}, false, {line, delay, callbackDelay, colors, false}};
}

// A script's last tooltip: the finish prompt, and the end follows the dismissal at once.
StepOperation lastTooltip(int line, float delay) {
    // A callbackDelay of -0.9 runs the following step as soon as the bubble is dismissed, and
    // finish picks the finish prompt.
    return {
        StepAction::ShowTooltip, {}, false, {line, delay, -0.9f, TutorialHighlight::None, true}};
}

constexpr auto level = TutorialHighlight::Level;
// The wait before a bubble shown after a push, so the push's effect is seen first.
constexpr float tellAfterPush = 1.125f; // a tooltip after a push waits for its effect

// Normal: a ghost block in the middle of four Normal blocks; two pushes on it charge them
// and take the charges away again.
TutorialScript normalScript() {
    return {
        TutorialType::Normal,
        3.0f,
        makeBoard(3, 3, {{{0, 1}}, {{1, 0}}, {{1, 2}}, {{2, 1}}, {{1, 1}, BlockType::Ghost}}),
        Board(),
        {
            {"N1", {tooltip(0)}},
            {"N2", {tooltip(1)}},
            {"N3", {tooltip(2)}},
            {"N4", {tooltip(TutorialTooltip::controlLine, 0.0f, 0.0f, TutorialHighlight::Control)}},
            {"N5", {setTarget({1, 1}), enableInput({1, 1}, false), awaitPush}},
            {"N6", {stopInput, hideTarget, tooltip(5, tellAfterPush, 0.0f, level), clearAfterPush}},
            {"N7", {tooltip(6, 0.0f, 0.0f, level)}},
            {"N8", {enableInput({1, 1}, false), setTarget({1, 1}), awaitPush}},
            {"N9", {stopInput, hideTarget, tooltip(7, tellAfterPush, 0.0f, level), clearAfterPush}},
            {"N10", {lastTooltip(8, 0.0f)}},
            {"end", {end}},
        },
    };
}

// Extra: the ghost first, then the charged block, discharges it again; the other order
// charges all five.
TutorialScript extraScript() {
    // The first round pushes the ghost at (0, 1) and then the Normal block at (1, 1). After
    // resetCharges, E6 and E7 push them in the reverse order. E3 and E8 leave input on.
    return {
        TutorialType::Extra,
        1.875f,
        makeBoard(3, 3,
                  {{{0, 0}}, {{0, 2}}, {{1, 0}}, {{1, 1}}, {{2, 1}}, {{0, 1}, BlockType::Ghost}}),
        Board(),
        {
            {"E1", {enableInput({1, 1}, true), setTarget({0, 1}), awaitPush}},
            {"E2", {setTarget({1, 1}), awaitPush}},
            {"E3", {hideTarget, tooltip(0, tellAfterPush), clearAfterPush}},
            {"E4", {tooltip(1, 0.0f, 0.0f, level)}},
            {"E5", {resetCharges, tooltip(2, tellAfterPush)}},
            {"E6", {enableInput({1, 1}, false), setTarget({1, 1}), awaitPush}},
            {"E7", {setTarget({0, 1}), awaitPush}},
            {"E8", {hideTarget, tooltip(3, tellAfterPush, 0.0f, level), clearAfterPush}},
            {"E9", {lastTooltip(4, 0.0f)}},
            {"end", {end}},
        },
    };
}

// Square: one push charges all eight blocks around it.
TutorialScript squareScript() {
    // A single push on the Square block at (1, 1), whose tooltip ends the script.
    return {
        TutorialType::Square,
        1.875f,
        makeBoard(3, 3,
                  {{{0, 0}},
                   {{0, 1}},
                   {{0, 2}},
                   {{1, 0}},
                   {{1, 1}, BlockType::Square},
                   {{1, 2}},
                   {{2, 0}},
                   {{2, 1}},
                   {{2, 2}}}),
        Board(),
        {
            {"Q1", {enableInput({1, 1}, true), setTarget({1, 1}), awaitPush}},
            {"Q2", {stopInput, hideTarget, lastTooltip(0, tellAfterPush), clearAfterPush}},
            {"end", {end}},
        },
    };
}

// Directional: four pushes charge the four neighbours in turn as the arrow goes round.
TutorialScript directionalScript() {
    // D1 and the three count steps each await one push on (1, 1), four in all. The target never
    // moves, so every round reuses the same requiredCell.
    return {
        TutorialType::Directional,
        1.875f,
        makeBoard(3, 3, {{{0, 1}}, {{1, 0}}, {{1, 1}, BlockType::Directional}, {{1, 2}}, {{2, 1}}}),
        Board(),
        {
            {"D1", {enableInput({1, 1}, true), setTarget({1, 1}), awaitPush}},
            {"count 1", {awaitPush}},
            {"count 2", {awaitPush}},
            {"count 3", {awaitPush}},
            {"D2", {hideTarget, tooltip(0, tellAfterPush), clearAfterPush}},
            {"D3", {lastTooltip(1, 0.0f)}},
            {"end", {end}},
        },
    };
}

// Explosive: a push next to a bomb sets it off; on the second board one bomb sets off
// the other.
TutorialScript explosiveScript() {
    // The bomb at (2, 2) is the starting selection, and (1, 2), a charged neighbour, is the
    // target. X3's -0.9 starts the fade-out at dismissal, and X5 swaps the boards before fading
    // back in. On the second board the target (1, 2) is itself a bomb. X8's noCell makes later
    // presses only vibrate while afterPush is still set; X9 clears it along with the end.
    return {
        TutorialType::Explosive,
        1.875f,
        makeBoard(5, 5,
                  {{{0, 2}, BlockType::Normal, charged},
                   {{1, 2}, BlockType::Normal, charged},
                   {{2, 0}, BlockType::Normal, charged},
                   {{2, 1}, BlockType::Normal, charged},
                   {{2, 2}, BlockType::Explosive},
                   {{2, 3}, BlockType::Normal, charged},
                   {{2, 4}, BlockType::Normal, charged},
                   {{3, 2}, BlockType::Normal, charged},
                   {{4, 2}, BlockType::Normal, charged}}),
        makeBoard(5, 5,
                  {{{0, 2}, BlockType::Normal, charged},
                   {{1, 1}, BlockType::Normal, charged},
                   {{1, 2}, BlockType::Explosive},
                   {{1, 3}, BlockType::Normal, charged},
                   {{2, 2}, BlockType::Normal, charged},
                   {{3, 1}, BlockType::Normal, charged},
                   {{3, 2}, BlockType::Explosive},
                   {{3, 3}, BlockType::Normal, charged},
                   {{4, 2}, BlockType::Normal, charged}}),
        {
            {"X1", {enableInput({2, 2}, true), setTarget({1, 2}), awaitPush}},
            {"X2", {stopInput, hideTarget, tooltip(0, tellAfterPush), clearAfterPush}},
            {"X3", {tooltip(1, 0.0f, -0.9f)}},
            {"X4", {fadeBoardOut}},
            {"X5", {swapBoards, fadeBoardIn}},
            {"X6", {tooltip(2, tellAfterPush)}},
            {"X7", {enableInput({2, 2}, false), setTarget({1, 2}), awaitPush}},
            {"X8", {setTarget(noCell), lastTooltip(3, 1.25f)}},
            {"X9", {clearAfterPush, end}},
        },
    };
}

// Special: the one charge goes round the special block; on the second board, without a
// block below it, the charges turn the other way and are lost one by one.
TutorialScript specialScript() {
    // Both boards await four pushes on the special block at (1, 1). Its rotation direction is 1.0
    // on the 3 × 3 board and -1.0 on the 3 × 2 board, where row 1 is the last and nothing sits
    // below it. SP2's -0.9 fades the board out at dismissal.
    return {
        TutorialType::Special,
        1.875f,
        makeBoard(3, 3,
                  {{{0, 1}},
                   {{1, 0}, BlockType::Normal, charged},
                   {{1, 1}, BlockType::Special, 0, 1.0f},
                   {{1, 2}},
                   {{2, 1}}}),
        makeBoard(3, 2,
                  {{{0, 1}},
                   {{1, 0}, BlockType::Normal, charged},
                   {{1, 1}, BlockType::Special, 0, -1.0f},
                   {{2, 1}, BlockType::Normal, charged}}),
        {
            {"SP1", {enableInput({1, 1}, true), setTarget({1, 1}), awaitPush}},
            {"count 1", {awaitPush}},
            {"count 2", {awaitPush}},
            {"count 3", {awaitPush}},
            {"SP2", {stopInput, hideTarget, tooltip(0, tellAfterPush, -0.9f), clearAfterPush}},
            {"SP3", {fadeBoardOut}},
            {"SP4", {swapBoards, fadeBoardIn}},
            {"SP5", {enableInput({1, 1}, false), setTarget({1, 1}), awaitPush}},
            {"count 1'", {awaitPush}},
            {"count 2'", {awaitPush}},
            {"count 3'", {awaitPush}},
            {"SP6", {hideTarget, tooltip(1, tellAfterPush)}},
            {"SP7", {lastTooltip(2, 0.0f)}},
            {"end", {end}},
        },
    };
}

} // namespace

// The static array is built once, on the first call, and C++ makes concurrent first calls wait for
// it. Its order must match TutorialType's values 0 to 5. An out-of-range value such as 7 fails the
// range test and yields scripts[0], the Normal script.
const TutorialScript& tutorialScript(TutorialType type) {
    static const std::array<TutorialScript, tutorialTypeCount> scripts{
        normalScript(),      extraScript(),     squareScript(),
        directionalScript(), explosiveScript(), specialScript(),
    };
    const int index = static_cast<int>(type);
    return scripts[static_cast<std::size_t>(index >= 0 && index < tutorialTypeCount ? index : 0)];
}
