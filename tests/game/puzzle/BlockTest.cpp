/*
 * Checks the Block sprite against the pure Board model, and tests its turn and flash timing,
 * charge tint, bomb shiver, particles and neighbour lookup. OrbScene is both the scene and the
 * BlockHost that blocks emit particles through, and it records each orb. The fixture lays out
 * blocks in a grid indexed by column and then row, built from a board model. pushAt repeats the
 * game scene's per-push resets before calling Block::push. Tests advance time with step so that
 * rotations, fades and flashes can run or finish.
 */
#include "game/puzzle/Block.h"

#include "game/rules/Board.h"
#include "game/shell/BlockSounds.h"
#include "tests/game/rules/BoardText.h"
#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using puzzletest::boardFromText;

// A scene that records the orbs its blocks emit.
class OrbScene : public vn::Scene, public BlockHost {
public:
    explicit OrbScene(vn::Core* core) : vn::Scene(core) {}

    // Only the emitParticle arguments that the tests check are kept.
    struct Orb {
        vn::Vector2<float> position;
        bool burst;
        float direction;
        int target;
    };
    // The colour and the trailing flags are ignored.
    void emitParticle(vn::Vector2<float> position, bool burst, float direction, vn::Color,
                      int target, bool, float, bool) override {
        orbs.push_back({position, burst, direction, target});
    }

    std::vector<Orb> orbs;
};

class BlockTest : public uitest::InterfaceFixture {
protected:
    BlockTest() {
        board = useScene<OrbScene>();
        boardNode = board->create<vn::Node>(static_cast<vn::Node*>(board), 0);
        // The level colour is set so that the charged tint can be compared with it later.
        gameData.color = {40, 200, 255, 255};
    }

    // The blocks of a board in a grid, as the level loader lays them out: 105 pixels
    // apart, directions and arrows as the board has them.
    void build(const Board& model) {
        // Sized from the model with nullptr for holes; each block is given the grid's address, and
        // getNeighbour reads it.
        grid.assign(model.columns(), std::vector<Block*>(model.rows(), nullptr));
        for (const BoardBlock* b : model.blocks()) {
            auto* block = board->create<Block>(b->type, &grid, boardNode);
            block->column = b->column;
            block->row = b->row;
            block->setPosition({200.0f + 105.0f * b->column, 200.0f + 105.0f * b->row});
            block->setRotationDirection(b->rotationDirection);
            block->setState(b->state, false, false, false);
            // previousState is set equal to the starting state, so nothing counts as changed
            // before the first push.
            block->previousState = b->state;
            grid[b->column][b->row] = block;
        }
    }

    // A player's push as the game scene makes it: bombs reset, counts zeroed, sounds
    // emptied; then the block's push.
    bool pushAt(GridCell cell) {
        // Bombs are reset to 0 before each push, as the game scene does.
        for (auto& column : grid) {
            for (Block* block : column) {
                if (block && block->type == BlockType::Explosive) {
                    block->setState(0, true, false, false);
                }
            }
        }
        gameData.pushCounts = {};
        queuedBlockSounds().clear();
        // Returns whether the block took the push; false means it refused, as it does while its
        // icon still moves.
        return grid[cell.column][cell.row]->push(false, true);
    }

    OrbScene* board = nullptr;
    vn::Node* boardNode = nullptr;
    LevelGrid grid;
};

// The sprites and the pure board, pushed the same way on random boards of every kind,
// end in the same states with the same counts: the view keeps no rules of its own.
TEST_F(BlockTest, BlocksFollowTheBoardModelPushForPush) {
    // The fixed seed keeps the boards and push targets the same on each run.
    std::mt19937 random(11);
    // sizeof minus 1 drops the terminating null, leaving 20 characters. The repeated letters make
    // their kinds more likely.
    const char kinds[] = "ooooooxxgsb+-^>vURDL";
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> rows(4, std::string(5, '.'));
        for (std::string& row : rows) {
            for (char& cell : row) {
                // About one cell in six is a hole; the rest draw a kind.
                cell = random() % 6 == 0 ? '.' : kinds[random() % (sizeof(kinds) - 1)];
            }
        }
        Board model = boardFromText(rows);
        // A board of only holes has nothing to push, so the round is skipped.
        if (model.blocks().empty()) {
            continue;
        }
        build(model);
        for (int push = 0; push < 8; ++push) {
            const auto blocks = model.blocks();
            const BoardBlock* target = blocks[random() % blocks.size()];
            const GridCell cell{target->column, target->row};
            SCOPED_TRACE(testing::Message() << "round " << round << ", push " << push << " at ("
                                            << cell.column << ", " << cell.row << ")");
            ASSERT_TRUE(pushAt(cell));
            model.push(cell);
            EXPECT_EQ(gameData.pushCounts, model.lastPushCounts());
            for (const BoardBlock* b : model.blocks()) {
                const Block* block = grid[b->column][b->row];
                // Bombs are skipped: a sprite bomb that went off keeps its state until pushAt
                // resets it, so it can differ from the model.
                if (b->type != BlockType::Explosive) {
                    ASSERT_EQ(block->state, b->state) << "(" << b->column << ", " << b->row << ")";
                }
            }
            EXPECT_FALSE(queuedBlockSounds().empty());
            step(0.6f); // arrows and icons settle
        }
        // Blocks are detached so that each round's scene holds only its own board.
        for (auto& column : grid) {
            for (Block* block : column) {
                if (block) {
                    block->detachSelf(true);
                }
            }
        }
    }
}

TEST_F(BlockTest, ArrowsAndSquaresRefuseWhileTheirIconMoves) {
    build(boardFromText({"o^o", "oso"}));
    // The first push starts the arrow's turn. A second push during the turn is refused, leaves
    // state 90 and queues no sound; after 0.25 s the arrow takes pushes again.
    ASSERT_TRUE(pushAt({1, 0}));
    EXPECT_FALSE(pushAt({1, 0})) << "the arrow still turns";
    EXPECT_EQ(grid[1][0]->state, 90);
    EXPECT_TRUE(queuedBlockSounds().empty()) << "a refused push queues nothing";
    step(0.25f);
    EXPECT_TRUE(pushAt({1, 0}));

    // After playTransition the flash lasts 0.135 + 0.375 = 0.51 s, so the square still refuses at
    // 0.4 s and accepts at 0.6 s.
    ASSERT_TRUE(pushAt({1, 1}));
    grid[1][1]->playTransition(false);
    step(0.4f);
    EXPECT_FALSE(pushAt({1, 1})) << "the square's flash (0.135 + 0.375 s)";
    step(0.2f);
    EXPECT_TRUE(pushAt({1, 1}));
}

TEST_F(BlockTest, ArrowsTurnTheShortWayAndEndAtTheirAngle) {
    build(boardFromText({"<", "U"}));
    Block* clockwise = grid[0][0]; // 270 -> 0 passes 360
    clockwise->previousState = clockwise->state;
    ASSERT_TRUE(pushAt({0, 0}));
    step(0.1f);
    // Above 270 mid-turn means the icon rotates up through 360 rather than back through 180.
    EXPECT_GT(clockwise->icon->getRotation(), 270.0f);
    step(0.3f);
    EXPECT_EQ(clockwise->state, 0);
    // The rotation ends at 0, not 360, so the angle is brought back into range once the turn ends.
    EXPECT_FLOAT_EQ(clockwise->icon->getRotation(), 0.0f);

    Block* counter = grid[0][1]; // 0 -> 270 passes -90
    counter->previousState = counter->state;
    ASSERT_TRUE(pushAt({0, 1}));
    step(0.1f);
    // Below 0 mid-turn means the turn runs down through -90 instead of the long way up to 270.
    EXPECT_LT(counter->icon->getRotation(), 0.0f);
    step(0.3f);
    EXPECT_EQ(counter->state, 270);
    EXPECT_FLOAT_EQ(counter->icon->getRotation(), 270.0f);

    // The undo from 270 back to 0 turns back clockwise through 360 and lands on 0.
    counter->setState(0, true, true, false);
    step(0.1f);
    EXPECT_GT(counter->icon->getRotation(), 270.0f) << "back the way it came, through 360";
    step(0.3f);
    EXPECT_FLOAT_EQ(counter->icon->getRotation(), 0.0f);
}

TEST_F(BlockTest, ChargesTintAndCountDischarges) {
    build(boardFromText({"xo"}));
    Block* block = grid[0][0];
    const std::uint32_t before = gameData.stats.blocksDecolored;
    block->setState(0, true, false, true); // quick: not counted
    block->setState(1, true, false, false);
    block->setState(0, true, true, false); // undo: not counted
    block->setState(1, true, false, false);
    block->setState(0, true, false, false);
    block->setState(0, true, false, false); // unchanged: nothing
    // Of the six calls, only the plain change from 1 to 0 adds to blocksDecolored.
    EXPECT_EQ(gameData.stats.blocksDecolored, before + 1);
    step(0.2f);
    // After 0.2 s the tint has faded to white; charging again brings back the level colour set in
    // the fixture.
    EXPECT_EQ(block->getColor().r, 255) << "white once discharged";

    block->setState(1, true, false, false);
    step(0.2f);
    EXPECT_EQ(block->getColor().g, gameData.color.g) << "the level's colour once charged";
}

TEST_F(BlockTest, BombsShiverWhenSelectedAndSettleWhenLeft) {
    build(boardFromText({"bo"}));
    Block* bomb = grid[0][0];
    // Selecting a bomb rotates it in a shiver that has ended at rotation 0 by 0.5 s. The quiet
    // flag selects it without the shiver.
    bomb->setSelected(true, false);
    step(0.1f);
    EXPECT_NE(bomb->getRotation(), 0.0f);
    EXPECT_TRUE(bomb->selected);
    step(0.4f);
    EXPECT_FLOAT_EQ(bomb->getRotation(), 0.0f);

    bomb->setSelected(false, false);
    bomb->setSelected(true, true); // quiet: no shiver
    step(0.05f);
    EXPECT_FLOAT_EQ(bomb->getRotation(), 0.0f);
    EXPECT_TRUE(bomb->selected);
}

TEST_F(BlockTest, ChargedBlocksBurstAndDissolvingBlocksScatter) {
    build(boardFromText({"oo", "o."}));
    Block* block = grid[0][0];
    block->setState(1, true, false, false);
    // Orbs come only when the state differs from previousState and the call is not an undo. Each
    // burst emits 15 orbs at the block's position with target -1, and levelParticles counts them.
    block->emitParticles(false, true);
    EXPECT_TRUE(board->orbs.empty()) << "never on undo";
    block->emitParticles(false, false);
    ASSERT_EQ(board->orbs.size(), 15u);
    EXPECT_EQ(gameData.levelParticles, 15);
    for (const OrbScene::Orb& orb : board->orbs) {
        EXPECT_TRUE(orb.burst);
        EXPECT_EQ(orb.target, -1);
        EXPECT_EQ(orb.position, block->getPosition());
    }
    block->previousState = 1;
    board->orbs.clear();
    block->emitParticles(false, false);
    EXPECT_TRUE(board->orbs.empty()) << "unchanged since the last turn";

    // (0, 0) has neighbours right and below: the lattice and the left and top sides.
    block->dissolve();
    // After the clear, dissolving alone emits 36 + 2 * 33 = 102 orbs, and the block has faded out
    // by 0.3 s.
    EXPECT_EQ(board->orbs.size(), 36u + 2u * 33u);
    step(0.3f);
    EXPECT_FLOAT_EQ(block->getOpacity(), 0.0f);
}

TEST_F(BlockTest, NeighboursStopAtHolesAndTheGridsEdge) {
    build(boardFromText({"o.", "oo"}));
    Block* corner = grid[0][1];
    // Offsets are a column and a row step: corner is column 0, row 1, so (0, -1) reaches the block
    // above it. Steps past the grid's edge give nullptr.
    EXPECT_EQ(corner->getNeighbour(0, -1), grid[0][0]);
    EXPECT_EQ(corner->getNeighbour(1, 0), grid[1][1]);
    EXPECT_EQ(corner->getNeighbour(-1, 0), nullptr);
    EXPECT_EQ(corner->getNeighbour(0, 1), nullptr);
    EXPECT_EQ(grid[1][1]->getNeighbour(0, -1), nullptr) << "a hole";
}

} // namespace
