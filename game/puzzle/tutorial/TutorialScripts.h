#pragma once

#include "game/rules/Board.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The six tutorials as data: for each, the board the player works on (and the board that
// replaces it halfway, for two of them) and the script, a chain of steps that the
// tutorial overlay (Tutorial.h) plays with its primitives. Pure: no engine, no nodes.

// The kind of tutorial, one per block kind it teaches: the index of Stats::tutorials and
// of Texts::tutorialTexts.
enum class TutorialType : int {
    Normal = 0,      // the ghost block charges its neighbours
    Extra = 1,       // chargeable blocks can be pushed; the order matters
    Square = 2,      // the square block charges all eight around it
    Directional = 3, // the arrow charges one neighbour and turns
    Explosive = 4,   // bombs discharge what is around them and set each other off
    Special = 5,     // the special block turns its neighbours' charges
};

inline constexpr int tutorialTypeCount = 6;

// The colours of the segments a tooltip's text marks between two bars.
enum class TutorialHighlight : std::uint8_t {
    None,    // no colour: the marked text keeps the label's colour
    Level,   // the level colour, the colour of charged blocks
    Control, // the colour of gamepad glyphs, or light grey for the keyboard
};

// One tooltip of a script.
struct TutorialTooltip {
    // Sentinel line: the line that tells the controls (Normal lines 3 and 4, chosen by
    // the control scheme, with the control names put in).
    static constexpr int controlLine = -1;

    int line = 0;       // the line of Texts::tutorialTexts[type], or controlLine
    float delay = 0.0f; // seconds before the bubble appears
    // Extra seconds between the bubble having faded out and the next step; -0.9 runs the
    // next step at the moment it is dismissed.
    float callbackDelay = 0.0f;
    TutorialHighlight colors = TutorialHighlight::None;
    bool finish = false; // the last tooltip: Texts::finishPrompt, else continuePrompt
};

// What a step does, in the order of its operations. The operations marked "next" hand
// the chain on to the following step; every step but the last has exactly one.
enum class StepAction : std::uint8_t {
    StopInput,      // the board takes no more input
    HideTarget,     // the target marker fades out; the required cell stays
    ClearAfterPush, // no push is awaited any more
    ResetCharges,   // every block becomes discharged again
    SwapBoards,     // the second board replaces the first
    EnableInput,    // the board takes input, the selection on `cell` (quietly if `silent`)
    SetTarget,      // the marker and the required cell move to `cell`; (-1, -1): none
    AwaitPush,      // next: after an accepted push on the required cell
    ShowTooltip,    // next: once `tooltip` was dismissed and has faded out
    FadeBoardOut,   // next: 0.8 s later, when the board has faded out
    FadeBoardIn,    // next: 1.375 s later, when the (new) board has faded in
    End,            // the overlay ends
};

struct StepOperation {
    StepAction action = StepAction::End;
    GridCell cell{};
    bool silent = false;
    TutorialTooltip tooltip{};
};

struct TutorialStep {
    std::string_view name; // as the scripts are told: "N1", "count 2", "X5"
    std::vector<StepOperation> operations;
};

// A cell for "no cell": SetTarget to it accepts no push at all.
inline constexpr GridCell noCell{-1, -1};

struct TutorialScript {
    TutorialType type = TutorialType::Normal;
    // Seconds from the overlay's start offset to the first step.
    float firstStep = 0.0f;
    // The board as the overlay builds it: kinds, charges, the special blocks' rotation
    // directions (directional blocks keep a new block's arrow, up, and direction 0).
    Board board;
    // The board that SwapBoards puts in place, as it stands after the swap; a board of 0
    // columns when the script has no swap.
    Board secondBoard;
    std::vector<TutorialStep> steps;
};

// The script of a kind. Unknown values give the Normal script.
[[nodiscard]] const TutorialScript& tutorialScript(TutorialType type);
