/*
 * Plays one attempt on a value Board. push copies the board, applies the push and compares every
 * block with the copy to learn whether the turn counts. It then either restores the copy or
 * records previous states, the gain and the star before deciding the outcome. undo swaps each
 * block's state with its previousState, so it reaches back only one counted push.
 */
#include "game/rules/Attempt.h"

#include <algorithm>

Attempt::Attempt(Board board, int moves, int goal)
    : currentBoard(std::move(board)), startMoves(moves), moves(moves), goalCount(goal),
      undoMark(moves) {
    currentBoard.resetBombs();
    chargedCount = currentBoard.chargedCount();
}

Turn Attempt::push(GridCell cell) {
    Turn turn;
    if (result != Outcome::Playing || !currentBoard.at(cell)) {
        return turn;
    }

    // Resetting first means the copy taken as before, which a free push restores, holds every bomb
    // at 0.
    currentBoard.resetBombs();
    const Board before = currentBoard;
    currentBoard.push(cell);

    for (const BoardBlock* block : currentBoard.blocks()) {
        const BoardBlock* old = before.at({block->column, block->row});
        if (block->type != BlockType::Explosive && block->state != old->state) {
            ++turn.changed;
            turn.normalChanged = turn.normalChanged || block->type == BlockType::Normal;
        }
    }
    // Explosive blocks are left out of changed, so a push that only sets off bombs ends here.
    if (!isCountedPush(turn.changed)) {
        currentBoard = before; // nothing to show for it: not even a previous state moves
        turn.result = PushResult::Free;
        return turn;
    }

    turn.result = PushResult::Counted;
    for (const BoardBlock* block : before.blocks()) {
        currentBoard.at({block->column, block->row})->previousState = block->state;
    }
    const bool firstMove = moves == startMoves;
    const int previousCharged = chargedCount;
    chargedCount = currentBoard.chargedCount();
    turn.gain = std::max(0, chargedCount - previousCharged);
    // The star is judged only on the first counted move, by whether its cell then holds a charged
    // Normal block.
    if (firstMove && star) {
        const BoardBlock* starBlock = currentBoard.at(*star);
        collected = starBlock && starBlock->type == BlockType::Normal && starBlock->state == 1;
    }
    --moves;
    undoAvailable = true;
    decide();
    return turn;
}

bool Attempt::undo() {
    if (result != Outcome::Playing || !undoAllowed(moves, undoMark, undoAvailable)) {
        return false;
    }
    ++undos;
    undoAvailable = false;
    undoMark = moves;
    for (const BoardBlock* block : currentBoard.blocks()) {
        BoardBlock* changing = currentBoard.at({block->column, block->row});
        // Swapping rather than copying keeps the undone state in previousState, and clearing
        // undoAvailable above stops a second undo from swapping it back.
        std::swap(changing->state, changing->previousState);
    }
    currentBoard.resetBombs();
    chargedCount = currentBoard.chargedCount();
    ++moves;
    // Being back at the start means the star's move itself was undone, so the star is lost.
    if (moves == startMoves) {
        collected = false;
    }
    decide();
    return true;
}

void Attempt::decide() {
    result = decideTurn(moves, chargedCount, goalCount);
}
