#pragma once

// The rules of a turn that do not depend on how the blocks are held: Attempt plays them
// on the pure board, and the game scene on its grid of Block sprites.

// How a level attempt stands.
enum class Outcome {
    Playing,
    Won,  // the goal was reached within the moves
    Lost, // the moves ran out below the goal
};

// How the level stands after a counted turn (or an undo) left `movesLeft` moves and
// `charged` charged Normal blocks: won as soon as the goal is reached, lost when no
// move is left below it, else still playing.
[[nodiscard]] constexpr Outcome decideTurn(int movesLeft, int charged, int goal) {
    if (charged >= goal) {
        return Outcome::Won;
    }
    return movesLeft <= 0 ? Outcome::Lost : Outcome::Playing;
}

// Whether the last counted push may be taken back: a move must be left, the last push
// must not have been undone already, and the moves left must differ from those at the
// start or at the last undo (undoMark), so that only the last push is ever undone.
[[nodiscard]] constexpr bool undoAllowed(int movesLeft, int undoMark, bool undoAvailable) {
    return movesLeft >= 1 && movesLeft != undoMark && undoAvailable;
}

// A push counts (spends a move) when it changed the state of a block other than a bomb;
// bombs go back to 0 after every push.
[[nodiscard]] constexpr bool isCountedPush(int changedBlocks) {
    return changedBlocks > 0;
}
