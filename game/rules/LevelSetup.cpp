/*
 * Works out what one attempt at a level starts with: the moves (the file's count adjusted for
 * difficulty, level and failures), the goal, a zoom for tall layouts, the star, the hint, arrows
 * whose turn is drawn, and the start cell. helpThreshold gates the help in both movesFor and
 * setUpLevel, and tightestMoves asks movesFor for the solved Expert case. setUpLevel calls random
 * in a fixed order: star, then hint, then arrows in file order.
 */
#include "game/rules/LevelSetup.h"

#include <limits>

int helpThreshold(Difficulty difficulty) {
    switch (difficulty) {
    case Difficulty::Casual:
        return 4;
    case Difficulty::Normal:
        return 5;
    case Difficulty::Expert:
        break;
    }
    // Expert falls through to the int maximum, so its failures never reach the threshold.
    return std::numeric_limits<int>::max();
}

MoveAllowance movesFor(const AttemptHistory& history, int fileMoves) {
    const int level = history.level;
    // Example: a file count of 20 on Normal level 7 gives 20 - 1 - 1 = 18.
    int moves = fileMoves - 1;
    if ((history.difficulty == Difficulty::Expert && level >= 1 && level <= 9) ||
        (history.difficulty == Difficulty::Normal && level >= 6 && level <= 9)) {
        moves -= 1;
    }
    // This replaces the file's count before any extra moves are added, so an unsolved level 1 can
    // offer 16 or 17.
    if (level == 1 && !history.solved) {
        moves = 15;
    }
    MoveAllowance allowance;
    const int threshold = helpThreshold(history.difficulty);
    if (!history.solved && history.failures >= threshold &&
        history.difficulty != Difficulty::Expert) {
        // Example on Casual (threshold 4) at level 10: 5 failures give 1 extra move, 8 failures
        // give 2.
        allowance.extraMoves = history.difficulty == Difficulty::Casual && level < 21 &&
                                       history.failures >= 2 * threshold
                                   ? 2
                                   : 1;
    }
    allowance.moves = moves + allowance.extraMoves;
    return allowance;
}

int tightestMoves(int level, int fileMoves) {
    AttemptHistory history;
    history.level = level;
    history.difficulty = Difficulty::Expert;
    // Solved Expert gets the deduction on levels 1 to 9, no level-1 override and never extra
    // moves.
    history.solved = true;
    return movesFor(history, fileMoves).moves;
}

LevelSetup setUpLevel(const LevelFile& file, const AttemptHistory& history,
                      const std::function<std::uint32_t()>& random) {
    LevelSetup setup;
    setup.layout = layoutOf(file);
    setup.allowance = movesFor(history, file.moves);
    setup.normalCount = countNormalBlocks(file);
    setup.goal = goalFor(setup.normalCount, file.goalAdjustment);
    // Example: 6 rows give 0.95 and 8 rows give 0.85.
    if (setup.layout.rows >= 6) {
        setup.zoom = 1.0f - static_cast<float>(setup.layout.rows - 5) * 0.05f;
    }

    const int failures = history.failures;
    const int threshold = helpThreshold(history.difficulty);
    const bool expert = history.difficulty == Difficulty::Expert;

    // The star: a fresh pick on every attempt decides only whether there is a star; its
    // block is the one picked on the first attempt.
    const auto starCount = static_cast<std::uint32_t>(file.stars.size());
    // Drawn on every attempt, even when no star is shown, so later draws keep their place in the
    // sequence.
    const std::uint32_t starPick = random() % starCount;
    setup.starPosition = history.starPosition;
    if (failures < threshold || expert || history.solved) {
        setup.starShown = true;
        // Only the first attempt takes a fresh position; later ones keep the one carried in the
        // history.
        if (failures == 0) {
            setup.starPosition = file.stars[starPick];
        }
        for (const LevelBlock& block : file.blocks) {
            // starCell stays empty when no Normal block lies exactly at the star position.
            if (block.type == BlockType::Normal && block.position == setup.starPosition) {
                setup.starCell = setup.layout.cellOf(block.position);
                break;
            }
        }
    }

    // The hint: from the threshold on, unsolved levels show the candidate picked at the
    // attempt that reached it.
    const auto hintCount = static_cast<std::uint32_t>(file.hints.size());
    // Below the threshold the draw happens but goes unused; past it there is no draw and the
    // stored choice is reused.
    const std::uint32_t hintPick = failures <= threshold
                                       ? random() % hintCount
                                       : static_cast<std::uint32_t>(history.levelChoice);
    setup.levelChoice = history.levelChoice;
    // A stored choice outside this file's candidates (a negative one wraps to a huge value) shows
    // no hint.
    if (!history.solved && failures >= threshold && hintPick < hintCount) {
        if (failures == threshold) {
            setup.levelChoice = static_cast<int>(hintPick);
        }
        setup.hint = file.hints[hintPick];
        setup.hintCell = setup.layout.cellOf(*setup.hint);
    }

    // Arrows whose line names no side turn one way or the other, drawn in file order as
    // the blocks are made, after the star and the hint.
    LevelFile drawn = file;
    // The copy keeps file unchanged; each random arrow takes one draw, odd turning it right.
    for (LevelBlock& block : drawn.blocks) {
        if (block.randomDirection) {
            block.rotationDirection = random() % 2 == 1 ? 1.0f : -1.0f;
            block.randomDirection = false;
        }
    }
    setup.board = buildBoard(drawn);

    setup.start = file.start;
    // The tutorial start wins over the hint start.
    if (history.level == 2 && !history.extraTutorialDone) {
        setup.start = levelTwoTutorialStart;
    } else if (setup.hint &&
               (history.difficulty == Difficulty::Casual ||
                (history.difficulty == Difficulty::Normal && !history.hintTooltipShown))) {
        setup.start = *setup.hint;
    }
    setup.startCell = findBlockCell(file, setup.start);
    return setup;
}
