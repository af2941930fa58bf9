#pragma once

#include "engine/vn.h"
#include "game/rules/BlockType.h"
#include "game/shell/Controls.h"

class GameData;

// What the selection frame reads of the block it marks and of the scene around it.
//
// Seam: the game's block sprite and the game scene fill it; once the block sprite is
// built, a moveTo taking the block itself fills it from the block and the scene's list of
// marked blocks.
struct SelectionTarget {
    vn::Node* block = nullptr; // null: mark nothing
    BlockType type = BlockType::Normal;
    bool charged = false; // a Normal block holding its charge
    // The scene marks a set of blocks that does not hold this one: the counter is grey.
    bool outsideMarked = false;
};

// The frame on the block the player has selected, and an optional counter of the moves
// left at its lower right. When the selection moves, fading copies stay behind at the old
// block and the counter slides in along the move:
//
//   old block               new block
//   [ frame copy ] ~fades   [ frame ]
//          3 ~drifts back        3 <- slides in from one trail offset away
//
// The frame sits beside the selection node (a child of the selection's parent, moved
// under each marked block's parent); the counter hangs from a holder node on the scene.
// All are pooled and owned by the scene. Main thread.
class Selection : public vn::Node {
public:
    // moves > 0 gives a counter showing them.
    Selection(int moves, vn::Node* parent, int z);
    ~Selection() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Selection); }

    // Marks the target's block (null: nothing); direction is the move that led there
    // (it shapes the trail); instant places the counter without sliding.
    void moveTo(const SelectionTarget& target, Direction direction, bool instant);
    // Shows a new number of moves left; a grey counter turns white again.
    void setMoves(int moves);
    // Tints the frame to color over 0.15 s.
    void setColor(vn::Color color) override;

    GameData* gameData;
    vn::Node* target = nullptr;      // the block marked; null at first
    vn::Sprite* frame = nullptr;     // "#Selection.png"
    vn::Label* counter = nullptr;    // null without moves
    vn::Node* counterNode = nullptr; // null without moves

private:
    // The trail of a move, in pixels: where the counter comes from.
    [[nodiscard]] vn::Vector2<float> trail(Direction direction) const;
    // Fading copies of the frame and counter at the block marked now.
    void leaveTrail(vn::Vector2<float> offset);
};
