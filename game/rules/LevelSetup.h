#pragma once

#include "game/rules/LevelFile.h"

#include <cstdint>
#include <functional>
#include <optional>

// The difficulty setting (Config::difficulty).
enum class Difficulty { Casual = 0, Normal = 1, Expert = 2 };

// Failed attempts in a row at which a level starts to help: the hint, the extra moves
// and the star set aside. Never on Expert.
[[nodiscard]] int helpThreshold(Difficulty difficulty);

// What the game knows about the player and the level when an attempt starts.
struct AttemptHistory {
    int level = 1; // 1 to 100
    Difficulty difficulty = Difficulty::Normal;
    int failures = 0;              // failed attempts in a row at this level (GameData)
    bool solved = false;           // the level's progress state is 3 or 4
    bool extraTutorialDone = true; // Stats::tutorials[1]
    bool hintTooltipShown = false; // Stats::tooltips[1]
    LevelPoint starPosition;       // GameData::starPosition, from the first attempt
    int levelChoice = 0;           // GameData::levelChoice, the hint chosen when first offered
};

// The moves an attempt offers and the extra moves among them. Expert takes one off on
// levels 1 to 9, Normal on levels 6 to 9; level 1 offers 15 until it is solved; once the
// help threshold is reached on an unsolved level, Casual and Normal add one move (two on
// Casual below level 21 from twice the threshold on).
struct MoveAllowance {
    int moves = 0;
    int extraMoves = 0;
};
[[nodiscard]] MoveAllowance movesFor(const AttemptHistory& history, int fileMoves);

// The fewest moves any difficulty and history can offer: what the proofs that every
// level can be won are checked against.
[[nodiscard]] int tightestMoves(int level, int fileMoves);

// What an attempt at a level starts with: the pure half of the game scene's level
// loading (the scene adds the sprites, lights, layout on screen and HUD).
struct LevelSetup {
    LevelLayout layout;
    Board board;
    MoveAllowance allowance;
    int normalCount = 0;
    int goal = 0;
    float zoom = 1.0f; // 1, or smaller from 6 rows on

    bool starShown = false;           // the attempt has a star to collect
    LevelPoint starPosition;          // the star's position, for GameData::starPosition
    std::optional<GridCell> starCell; // the Normal block at starPosition

    std::optional<LevelPoint> hint; // the hint block's position, when the hint is shown
    std::optional<GridCell> hintCell;
    int levelChoice = 0; // for GameData::levelChoice

    LevelPoint start;                  // the start position, after the overrides
    std::optional<GridCell> startCell; // the block selected at the start, if any
};

// Works out an attempt's moves, goal, star, hint and start. random gives the engine
// generator's next 32-bit number; it is drawn once for the star, while the failures
// have not passed the threshold once for the hint, and then once for each arrow that
// turns at random (LevelBlock::randomDirection), in file order: an odd number turns it
// right (+1), an even one left (-1), as the game does.
[[nodiscard]] LevelSetup setUpLevel(const LevelFile& file, const AttemptHistory& history,
                                    const std::function<std::uint32_t()>& random);

// Level 2's start while its tutorial has not been done: the middle of the tutorial's
// board in the level's top-left corner.
inline constexpr LevelPoint levelTwoTutorialStart{285.0f, 170.0f};
