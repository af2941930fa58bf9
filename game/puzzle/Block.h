#pragma once

#include "engine/vn.h"
#include "game/puzzle/rules/BlockType.h"

#include <vector>

class Block;
class GameData;

// The game scene's grid: columns of cells, each a block or null for a hole; all columns
// of one length.
using LevelGrid = std::vector<std::vector<Block*>>;

// One block on the board: a sprite that shows a block of the puzzle rules' model and
// animates what the rules do to it. A push goes through the rules' one push algorithm
// (rules/PushRules.h) over the grid of these sprites, so the sprites and the model can
// never disagree; this class adds how it looks and sounds:
//
//   Normal       tinted in the level colour while charged
//   Directional  its arrow icon turns along the shorter way
//   Explosive    its icon bursts when it goes off; it shivers when selected
//   Special      its icon spins for ever the way the charges turn
//   Square       its icon bursts when pushed
//   Ghost        a paler block of its own frame
//
// Kind icons hang on the board (z 3) with the block as their transformational parent.
// Sounds of a push are queued (BlockSounds.h) for the turn to play. A pooled node owned
// by its scene, like its icon. Main thread.
class Block : public vn::Sprite {
public:
    // The block of a kind on parent (the board), in grid (the scene's grid).
    Block(BlockType type, LevelGrid* grid, vn::Node* parent);
    ~Block() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Block); }

    // Pushes the block by the rules: its targets change, bombs go off in chains, sounds
    // are queued and GameData::pushCounts counts the pushed blocks. quick: a chained or
    // scripted push (softer sounds, quicker animations); animateSelf: the block presses
    // in. False, with nothing changed, while a Directional or Square block's icon still
    // animates its last push.
    bool push(bool quick, bool animateSelf);
    // Sets the state and shows it (undo: the change takes back a turn).
    void setState(int state, bool animate, bool undo, bool quick);
    // Plays the icon effect a push left pending (a bomb went off, a Square or Special
    // block was pushed); with skip only drops it.
    void playTransition(bool skip);
    // The way the arrow or the charges turn (+1 or -1); a Special block's icon spins
    // that way for ever and is mirrored for -1.
    void setRotationDirection(float direction);
    // Marks or unmarks the block as the selected one; a bomb shivers and rumbles when it
    // becomes selected, unless quiet.
    void setSelected(bool selected, bool quiet);
    // The block at (column + dx, row + dy), or null for a hole or off the grid.
    [[nodiscard]] Block* getNeighbour(int dx, int dy) const;
    // A Normal block whose charge changed in the last counted turn bursts into orbs of
    // its new colour; nothing for an undo.
    void emitParticles(bool first, bool undo);
    // The solved board's end: the block turns into orbs and fades away.
    void dissolve();

    bool transitionPending = false;
    bool selected = false;
    float rotationDirection = 0.0f;
    int previousState = 0; // the state before the last counted turn (undo goes back)
    // Normal: 0 discharged, 1 charged. Directional: the arrow's angle. Explosive: 1 while
    // gone off during the current push.
    int state = 0;
    int column = 0;
    int row = 0;
    vn::Rect<float> hitRect;    // the square a pointer press must hit, in board space
    vn::Sprite* icon = nullptr; // the kind's icon; null for Normal and Ghost blocks
    GameData* gameData;
    LevelGrid* grid;
    BlockType type;
};

// A uniform number in [min, max) from the engine's generator.
[[nodiscard]] float random(float min, float max);

// The orbs along one free edge of a dissolving block: side 0 left, 1 right, 2 top,
// 3 bottom of the square of `size` layout units at origin (its top-left corner).
void emitSideParticles(vn::Scene* scene, GameData* data, int side, vn::Vector2<float> origin,
                       float size);
