/*
 * Checks the Selection marker that frames the block marked on a board. Its frame sprite and, when
 * it has moves, its counter label follow each block passed to moveTo, and each move leaves fading
 * copies at the old block. The fixture builds a board node with three block sprites in a row and
 * records every selection and its frame in made, so frameCopies finds the copies by elimination.
 * Tests call moveTo with a SelectionTarget and a Direction, step time, then read parents,
 * positions, opacities and colours; where the counter enters and where its copy drifts depend on
 * the direction and on gameData.controls.
 */
#include "game/menus/Selection.h"

#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uitest::InterfaceFixture;

// Blocks stand in as 96 x 96 sprites on a board node.
class SelectionTest : public InterfaceFixture {
protected:
    SelectionTest() {
        // The board is at z 2 under the scene; the blocks are 100 px apart at y 300 and sit at z 4
        // on it.
        board = scene->create<vn::Node>(static_cast<vn::Node*>(scene), 2);
        for (int i = 0; i < 3; ++i) {
            auto* block = scene->create<vn::Sprite>(std::string("#Selection.png"), board, 4);
            block->setPosition({400.0f + 100.0f * static_cast<float>(i), 300.0f});
            blocks.push_back(block);
        }
    }
    Selection* make(int moves) {
        auto* selection = scene->create<Selection>(moves, board, 1);
        // Both frame and selection go into made, so frameCopies leaves them out.
        made.push_back(selection->frame);
        made.push_back(selection);
        return selection;
    }
    static SelectionTarget on(vn::Node* block, BlockType type = BlockType::Normal,
                              bool charged = false, bool outsideMarked = false) {
        // Fields in aggregate order: block, type, charged, outsideMarked.
        return {block, type, charged, outsideMarked};
    }
    // Copies left behind: children of the board other than the blocks, the selections and
    // their frames.
    std::vector<vn::Node*> frameCopies(const Selection* selection) const {
        std::vector<vn::Node*> copies;
        for (vn::Node* child : board->getChildren()) {
            if (child != selection && std::find(made.begin(), made.end(), child) == made.end() &&
                std::find(blocks.begin(), blocks.end(), child) == blocks.end()) {
                copies.push_back(child);
            }
        }
        return copies;
    }
    static vn::Color rgb(const vn::Node* node) {
        const vn::Color c = node->getColor();
        // Alpha is forced to 255 so comparisons ignore fades and check only the tint.
        return {c.r, c.g, c.b, 255};
    }

    vn::Node* board = nullptr;
    std::vector<vn::Sprite*> blocks;
    std::vector<vn::Node*> made; // every selection and its frame
};

TEST_F(SelectionTest, FrameSitsOnTheMarkedBlockAndFadesIn) {
    Selection* selection = make(12);
    EXPECT_EQ(selection->frame->getParent(), board);
    // The frame starts transparent and fades in only once a block is marked.
    EXPECT_EQ(selection->frame->getOpacity(), 0.0f);
    EXPECT_EQ(selection->frame->getRenderTarget(), gameData.renderTarget3.get());
    ASSERT_NE(selection->counter, nullptr);
    EXPECT_EQ(selection->counter->getString(), "12");
    EXPECT_EQ(selection->counter->getCharacterSize(), 28u);
    // The counter's node hangs from the scene at z 9, above the board.
    EXPECT_EQ(selection->counterNode->getParent(), scene);
    EXPECT_EQ(selection->counterNode->getZOrder(), 9);

    selection->moveTo(on(blocks[1]), Direction::Down, false);
    // Moving from no block leaves no copy behind.
    EXPECT_TRUE(frameCopies(selection).empty()) << "nothing was marked: no trail";
    EXPECT_EQ(selection->target, blocks[1]);
    EXPECT_EQ(selection->frame->getParent(), board);
    // One above the block's z of 4, so the frame draws over it.
    EXPECT_EQ(selection->frame->getZOrder(), 5);
    EXPECT_EQ(selection->frame->getTransformationalParent(), blocks[1]);
    // (48, 48) is the middle of a 96 px block in that block's space.
    EXPECT_EQ(selection->frame->getPosition(), vn::Vector2<float>(48.0f, 48.0f));
    EXPECT_EQ(selection->counterNode->getTransformationalParent(), blocks[1]);
    step(0.5f);
    // The frame fades in to 0.45, not to full opacity.
    EXPECT_FLOAT_EQ(selection->frame->getOpacity(), 0.45f);
    EXPECT_FLOAT_EQ(selection->counter->getOpacity(), 1.0f);
    EXPECT_EQ(selection->counter->getPosition(), vn::Vector2<float>(88.0f, 88.0f))
        << "at rest at the block's lower right";
}

TEST_F(SelectionTest, CounterSlidesInAlongTheMoveAndItsCopyDriftsBack) {
    const struct {
        Direction direction;
        Controls controls;
        vn::Vector2<float> start; // of the new counter, before it slides to (88, 88)
        vn::Vector2<float> drift; // of the copy left behind
    } cases[] = {
        {Direction::UpRight, Controls::Keyboard, {98, 78}, {-10, 10}},
        {Direction::Left, Controls::Gamepad, {73, 88}, {15, 0}},
        {Direction::Down, Controls::Keyboard, {88, 103}, {0, -15}},
        {Direction::UpRight, Controls::Mouse, {98, 78}, {0, 15}}, // the pointer: straight down
        {Direction::None, Controls::Keyboard, {88, 88}, {0, 0}},
    };
    for (const auto& c : cases) {
        gameData.controls = c.controls;
        Selection* selection = make(7);
        // The first move goes to the first block with the last flag set, and step lets the counter
        // come to rest.
        selection->moveTo(on(blocks[0]), Direction::None, true);
        step(0.5f);
        const vn::Vector2<float> rest = selection->counter->getPosition();
        selection->moveTo(on(blocks[1]), c.direction, false);
        // The new counter starts 15 px from (88, 88) along the move, or 10 px on each axis for a
        // diagonal: Left gives 88 - 15 = 73 for x, and UpRight gives (98, 78).
        EXPECT_EQ(selection->counter->getPosition(), c.start);

        // The copies stay at the old block.
        ASSERT_EQ(frameCopies(selection).size(), 1u);
        EXPECT_EQ(frameCopies(selection)[0]->getTransformationalParent(), blocks[0]);
        // The counter's copy is the last child added to the scene.
        vn::Node* counterCopy = scene->getChildren().back();
        ASSERT_NE(dynamic_cast<vn::Label*>(counterCopy), nullptr);
        EXPECT_EQ(counterCopy->getTransformationalParent(), blocks[0]);
        EXPECT_EQ(counterCopy->getPosition(), rest);
        step(0.2f);
        EXPECT_TRUE(frameCopies(selection).empty()) << "the frame copy removed itself";
        // 0.2 s into the 0.25 s drift (sine in and out: 90 % of the way).
        const vn::Vector2<float> drifted = counterCopy->getPosition() - rest;
        // For Left, the copy has moved 0.9045 * 15, about 13.6 px, to the right; the 0.5 px
        // tolerance absorbs frame timing.
        EXPECT_NEAR(drifted.x, 0.9045f * c.drift.x, 0.5f);
        EXPECT_NEAR(drifted.y, 0.9045f * c.drift.y, 0.5f);
        step(0.5f);
        EXPECT_EQ(selection->counter->getPosition(), vn::Vector2<float>(88.0f, 88.0f));
        // Marking nothing between cases, then stepping, lets the copies and fades clear before the
        // next case.
        selection->moveTo(on(nullptr), Direction::None, false);
        step(0.5f);
    }
}

// Ghost blocks get grey, and a charged Normal block gets gameData.color; an uncharged Normal block
// and a charged Explosive block keep white.
TEST_F(SelectionTest, FrameColourFollowsTheBlock) {
    gameData.color = {255, 120, 0, 255};
    const struct {
        BlockType type;
        bool charged;
        vn::Color color;
    } cases[] = {
        {BlockType::Ghost, false, {96, 96, 96, 255}},
        {BlockType::Normal, true, {255, 120, 0, 255}},
        {BlockType::Normal, false, vn::Color()},
        {BlockType::Explosive, true, vn::Color()},
    };
    Selection* selection = make(0);
    for (const auto& c : cases) {
        selection->moveTo(on(blocks[2], c.type, c.charged), Direction::None, false);
        EXPECT_EQ(rgb(selection->frame), c.color) << toName(c.type);
    }
    // setColor changes the tint over time; 0.2 s is enough for it to arrive.
    selection->setColor({0, 0, 255, 255});
    step(0.2f);
    EXPECT_EQ(rgb(selection->frame), vn::Color(0, 0, 255, 255));
}

TEST_F(SelectionTest, CounterIsGreyOnABlockOutsideTheMarkedSetUntilTheNextTurn) {
    Selection* selection = make(9);
    selection->moveTo(on(blocks[0], BlockType::Normal, false, true), Direction::Right, true);
    // On a block outside the marked set the counter turns grey at once and stays fully opaque.
    EXPECT_EQ(rgb(selection->counter), vn::Color(128, 128, 128, 255));
    EXPECT_EQ(selection->counter->getOpacity(), 1.0f);
    selection->setMoves(8);
    EXPECT_EQ(selection->counter->getString(), "8");
    step(0.3f);
    // setMoves starts the next turn: the counter shows the new count and returns to white within
    // 0.3 s.
    EXPECT_EQ(rgb(selection->counter), vn::Color());

    selection->moveTo(on(blocks[1], BlockType::Normal, false, true), Direction::Right, false);
    step(0.6f);
    // Moving onto another block outside the set greys the counter again.
    EXPECT_EQ(rgb(selection->counter), vn::Color(128, 128, 128, 255));
}

TEST_F(SelectionTest, SelectionWithoutMovesHasNoCounter) {
    Selection* selection = make(0);
    EXPECT_EQ(selection->counter, nullptr);
    EXPECT_EQ(selection->counterNode, nullptr);
    // Neither setMoves nor moves create a counter for a selection made with zero moves.
    selection->setMoves(4);
    selection->moveTo(on(blocks[0]), Direction::Up, false);
    selection->moveTo(on(blocks[1]), Direction::Up, false);
    step(0.5f);
    EXPECT_EQ(selection->target, blocks[1]);
}

TEST_F(SelectionTest, MarkingNothingHidesTheFrameAndCounter) {
    Selection* selection = make(5);
    selection->moveTo(on(blocks[0]), Direction::None, false);
    step(0.1f);
    selection->moveTo(on(nullptr), Direction::Up, false);
    EXPECT_EQ(selection->target, nullptr);
    // The frame was still fading in when it left, and even that partial frame leaves a copy that
    // fades out.
    EXPECT_EQ(frameCopies(selection).size(), 1u) << "a copy of the fading-in frame fades out";
    step(0.5f);
    EXPECT_EQ(selection->frame->getOpacity(), 0.0f);
    EXPECT_EQ(selection->counter->getOpacity(), 0.0f);
    EXPECT_TRUE(frameCopies(selection).empty());
}

TEST_F(SelectionTest, FrameFollowsBlocksUnderAnotherParent) {
    Selection* selection = make(0);
    auto* other = scene->create<vn::Node>(static_cast<vn::Node*>(scene), 3);
    auto* block = scene->create<vn::Sprite>(std::string("#Box.png"), other, 8);
    selection->moveTo(on(blocks[0]), Direction::None, false);
    selection->moveTo(on(block), Direction::None, false);
    // The frame is re-parented to the block's own parent, at the block's z plus one (8 + 1 = 9),
    // while its owner stays the scene.
    EXPECT_EQ(selection->frame->getParent(), other);
    EXPECT_EQ(selection->frame->getZOrder(), 9);
    EXPECT_EQ(selection->frame->getOwner(), static_cast<vn::Owner*>(scene));
    // The frame sits at (16, 16) on this sprite, instead of the 48 used for the board's blocks.
    EXPECT_EQ(selection->frame->getPosition(), vn::Vector2<float>(16.0f, 16.0f));
}

} // namespace
