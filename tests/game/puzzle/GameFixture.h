#pragma once

#include "engine/vn.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

// The test levels, by number, as level files. Each is small enough to search through:
//
//   1    a 5 x 4 board of Normal blocks (level 1's fixed cells around (3, 2))
//   3    level 1's board with the star on the top block of the last column
//   5    3 x 2 Normal blocks and an isolated Ghost below them: its push changes nothing
//   90   level 90's collectable cell (0, 1) holds an isolated Ghost
//   13   every kind of block
//   7, 12, 20, 100  level 5's board under other numbers (their move rules, chapter ends)
//   2    level 1's board; 11, 31, 41, 71 level 5's: the other first-visit tutorial levels
[[nodiscard]] const std::map<int, std::string>& testLevels();

// The asset archive the build packs, with the test levels in place of the game's and
// only the pictures of those levels.
[[nodiscard]] const std::vector<char>& sceneArchive();

// A headless core (the GPU layer's null backend, 1920 x 1080) readied as a pass of the
// game readies it, with the scene archive, progress that can be saved (into a temporary
// data folder) and the keyboard scheme. Time and input are driven by the test.
class GameFixture : public testing::Test {
protected:
    GameFixture();
    ~GameFixture() override;

    // Makes a game scene for an attempt at level current (initialising it).
    scenes::Game* play(int level, bool fresh = false);
    // A retry: the scene starts playable (GameData::failures = failures > 0).
    scenes::Game* retry(int level, int failures);

    // Simulates seconds in steps of length (60 Hz unless given) as the main loop does:
    // scheduler, tweener, update, a frame drawn, the post-render event, and the frame's end
    // (actionTaken cleared); returns the game time simulated.
    float step(float seconds, float length = 1.0f / 60.0f);
    // Steps until the board of a first attempt has landed.
    void waitForLanding();

    // The shell's named events.
    void switchControls(Controls scheme);
    void move(Direction direction, bool repeat = false);
    void select();
    void cancel();
    void skip();
    void pausePressed();
    // The pointer at a view position, and a left click there.
    void pointAt(vn::Vector2<float> view);
    void click();
    // Moves the pointer onto the block in a cell (in the board's zoomed view).
    void pointAtCell(vn::Vector2<int> cell);

    // The attempt's board as "state state ..." in grid order, and the blocks' own.
    [[nodiscard]] std::string modelStates() const;
    [[nodiscard]] std::string blockStates() const;

    // A shortest line of cells whose pushes win from the current board, by the attempt's
    // own model; empty when none does within the moves left.
    [[nodiscard]] std::vector<GridCell> winningLine() const;
    // Selects the block in a cell with the keyboard's moves, as a player would.
    void selectCell(vn::Vector2<int> cell);
    // Selects and pushes.
    void pushCell(vn::Vector2<int> cell);

    [[nodiscard]] scenes::Game* game() const { return current; }
    [[nodiscard]] Block* block(vn::Vector2<int> cell) const { return current->blockAt(cell); }

    shelltest::DataFolder dataFolder;
    vn::test::TemporaryFolder assetFolder;
    GameData gameData;
    std::unique_ptr<vn::Core> core;
    scenes::Game* current = nullptr; // owned by the core
};

} // namespace gametest
