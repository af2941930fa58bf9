// Level files: the input is a level file's text. Reading refuses what the game could not
// play with LevelFileError; what it accepts sets up an attempt whose board takes a push
// on every block, an undo and more pushes, and never crashes.
#include "fuzz/Seeds.h"
#include "game/rules/Attempt.h"
#include "game/rules/LevelSetup.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

std::vector<std::string> vn::fuzz::seeds() {
    std::vector<std::string> levels;
    for (const int level : {1, 2, 31, 41, 71, 100}) {
        std::ifstream in(std::string(GLIMMERFALL_LEVELS_DIR) + "/" + std::to_string(level),
                         std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        levels.push_back(text.str());
    }
    return levels;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const LevelFile file = parseLevelFile(50, text);
        AttemptHistory history;
        history.level = 50;
        history.failures = static_cast<int>(size % 12);
        history.difficulty = static_cast<Difficulty>(size % 3);
        std::uint32_t next = static_cast<std::uint32_t>(size);
        const LevelSetup setup =
            setUpLevel(file, history, [&next] { return next = next * 1664525u + 1013904223u; });
        Attempt attempt(setup.board, setup.allowance.moves, setup.goal);
        if (setup.starCell) {
            attempt.setStar(*setup.starCell);
        }
        for (const BoardBlock* block : setup.board.blocks()) {
            attempt.push({block->column, block->row});
            if (attempt.outcome() != Outcome::Playing) {
                break;
            }
        }
        attempt.undo();
        attempt.push({0, 0});
    } catch (const LevelFileError&) {
    }
    return 0;
}
