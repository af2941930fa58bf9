#pragma once

#include "game/rules/LevelSetup.h"

class GameData;

// The game's side of reading levels: the level files come from the asset archive as
// "Levels/<n>", and what an attempt starts with depends on the player's settings and
// progress. The game scene builds its blocks, lights and layout from the LevelSetup;
// tools and tests use the same rules through the rules library alone.

// The level file "Levels/<level>" from the asset archive, read and checked as the game
// reads levels (LevelFileReading::Game: arrows may turn at random, Special blocks take
// any number). Throws LevelFileError for a missing or malformed file, naming the level
// and the line. Any thread.
[[nodiscard]] LevelFile readLevelFile(int level);

// What the settings (difficulty), the progress (the level's state, the Extra tutorial,
// the hint tooltip) and the attempts so far (GameData::failures, starPosition,
// levelChoice) say about an attempt at a level.
[[nodiscard]] AttemptHistory attemptHistory(const GameData& data, int level);

// An attempt at a level as the game scene's level loading begins it: reads the level,
// works out moves, goal, star, hint and start with the engine's generator, and keeps
// the star's position and the hint chosen for later attempts (GameData::starPosition,
// GameData::levelChoice). Throws LevelFileError. Main thread (the generator).
[[nodiscard]] LevelSetup prepareLevel(GameData& data, int level);

// The box for a level that cannot be read: the game's files are damaged, so the game
// ends there, as for any other damaged asset (fatal vn::showError under "Asset
// Manager", with the message that names the level and the line).
[[noreturn]] void showLevelError(const LevelFileError& error);
