/*
 * Connects the level rules to the running game. It reads a level file from the asset archive and
 * gathers the player's settings and progress into an attempt history. It hands both to the rules
 * together with the engine's random generator. It then stores the returned star position and level
 * choice in GameData so that the next attempt sees them.
 */
#include "game/puzzle/LevelLoader.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

LevelFile readLevelFile(int level) {
    const auto [data, size] = vn::getAsset(fmt::format("Levels/{}", level));
    if (!data) {
        throw LevelFileError(
            fmt::format("Level {}: the file \"Levels/{}\" is missing.", level, level));
    }
    const std::string text(static_cast<const char*>(data), size);
    // The asset buffer is released as soon as its bytes have been copied into text, and parsing
    // works on that copy.
    std::free(data);
    return parseLevelFile(level, text, LevelFileReading::Game);
}

AttemptHistory attemptHistory(const GameData& data, int level) {
    AttemptHistory history;
    history.level = level;
    // Stored difficulty values outside 0 to 2 are clamped, so 5 reads as 2 and -1 reads as 0.
    history.difficulty = static_cast<Difficulty>(std::clamp(data.config.difficulty, 0, 2));
    history.failures = data.failures;
    // A level number outside 1 to levelCount counts as state 0 and never indexes the levels array.
    const int state = level >= 1 && level <= Stats::levelCount ? data.stats.levels[level - 1] : 0;
    history.solved = state == 3 || state == 4;
    history.extraTutorialDone = data.stats.tutorials[1];
    history.hintTooltipShown = data.stats.tooltips[1];
    history.starPosition = {data.starPosition.x, data.starPosition.y};
    history.levelChoice = data.levelChoice;
    return history;
}

LevelSetup prepareLevel(GameData& data, int level) {
    const LevelFile file = readLevelFile(level);
    std::mt19937& generator = vn::getGenerator();
    const LevelSetup setup =
        setUpLevel(file, attemptHistory(data, level), [&generator] { return generator(); });
    data.starPosition = vn::Vector2<float>(setup.starPosition.x, setup.starPosition.y);
    data.levelChoice = setup.levelChoice;
    return setup;
}

void showLevelError(const LevelFileError& error) {
    vn::showError("Asset Manager", error.what(), true, nullptr);
    std::exit(EXIT_FAILURE); // not reached: a fatal error ends the process
}
