#pragma once

#include "game/rules/Board.h"
#include "game/rules/TurnRules.h"

#include <optional>
#include <vector>

// What one push did.
enum class PushResult {
    Refused, // no block in the cell, or the attempt is already decided
    Free,    // nothing but bombs changed: the push costs no move
    Counted, // a counted turn: one move spent, the level decided when it is over
};

struct Turn {
    PushResult result = PushResult::Refused;
    int changed = 0;            // blocks other than bombs whose state changed
    bool normalChanged = false; // one of them is a Normal block
    int gain = 0;               // charged blocks gained (never below 0)
};

// One attempt at a level as the game plays it: a board, the moves left and the goal,
// counted and free pushes, the one-level undo, the star of the first move and the
// decision. Pure and copyable; the game scene plays its turns the same way and the
// level tools replay their proofs through it.
class Attempt {
public:
    // moves: the moves this attempt offers (at least 1); goal: the charged Normal
    // blocks needed.
    Attempt(Board board, int moves, int goal);

    // The star lies on the Normal block in this cell: the first counted move collects
    // it when it leaves that block charged.
    void setStar(GridCell cell) { star = cell; }

    // Pushes the block in a cell. Before the push every bomb is reset; a push that
    // changes no block but bombs is free; a counted push remembers every block's state
    // for undo, spends a move and decides the level: won as soon as the goal is
    // reached, lost when the last move leaves it unreached.
    Turn push(GridCell cell);

    // Takes back the last counted push. Refused (false, no change) when the attempt is
    // decided, no move is left, the last counted push was already undone, or nothing
    // was played since the start or the last undo.
    bool undo();

    [[nodiscard]] const Board& board() const { return currentBoard; }
    [[nodiscard]] int movesLeft() const { return moves; }
    [[nodiscard]] int initialMoves() const { return startMoves; }
    [[nodiscard]] int goal() const { return goalCount; }
    [[nodiscard]] int charged() const { return chargedCount; }
    [[nodiscard]] Outcome outcome() const { return result; }
    [[nodiscard]] bool starCollected() const { return collected; }
    [[nodiscard]] int undoCount() const { return undos; }

private:
    void decide();

    Board currentBoard;
    std::optional<GridCell> star;
    int startMoves;
    int moves;
    int goalCount;
    int chargedCount = 0;
    int undoMark;
    int undos = 0;
    bool undoAvailable = true;
    bool collected = false;
    Outcome result = Outcome::Playing;
};
