#pragma once

#include "engine/vn.h"
#include "game/rules/BlockType.h"

#include <vector>

class Block;
class GameData;

// A board of blocks as the scenes hold it: columns of blocks indexed by row, all
// columns of the same length; a null entry is a hole. Cell (c, r) lies on the grid
// when 0 <= c < columns and 0 <= r < the length of column c. Rows grow downwards.
using LevelGrid = std::vector<std::vector<Block*>>;

// What a block asks of the scene it lies in: the power orbs it emits when its charge
// changes and when a solved board dissolves. The game scene implements it with its orb
// emitter; in a scene without it (the menu's tutorial overlay) blocks emit no orbs.
class BlockHost {
public:
    virtual ~BlockHost() = default;

    // One orb at a position in the scene's board space: burst (flung out) or not, with
    // a direction in degrees, a colour, a target (-1: none, 0: the dissolve's), kept
    // for the next attempt or not, a speed factor and whether it carries a light.
    virtual void emitParticle(vn::Vector2<float> position, bool burst, float direction,
                              vn::Color color, int target, bool keep, float speedScale,
                              bool lit) = 0;
};

// One block of a board: a sprite that shows a block of the puzzle and pushes it by the
// puzzle's rules (game/rules/PushRules.h, the code the pure Board and the level
// tools run too), animating what the rules decide: charges tinting in and out, arrows
// turning, icon effects after a turn, a bomb's shiver, the bursts of orbs and the
// dissolve of a solved board.
//
// Blocks come from the core's pool of their size, owned by their scene, with the board
// node as parent; the scene keeps them in its LevelGrid and sets `column`, `row` and
// `hitRect`. Sounds of a push are queued, not played: the scene plays or drops them
// once the push is resolved. Main thread only.
class Block : public vn::Sprite {
public:
    using Type = BlockType;

    // The sprite "#Ghost.png" for a Ghost block, else "#Block.png" (z 1 for Normal
    // blocks, 0 for the others), with the kind's icon for Directional, Explosive,
    // Special and Square blocks: a sprite on the board at z 3 that follows the block.
    // Both draw into GameData::renderTarget3.
    Block(Type type, LevelGrid* grid, vn::Node* parent);
    ~Block() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Block); }

    // Pushes the block: the rules act on the grid (chains of bombs included), each
    // changed block animates, the block sounds are queued (at half volume when quick)
    // and GameData::pushCounts counts the pushed blocks per kind; with animateSelf the
    // block presses in. False, with nothing changed, while a Directional or Square
    // block's icon still turns or flashes (tag 4). Every bomb must have been reset to 0
    // since the last push.
    bool push(bool quick, bool animateSelf);

    // Sets the state and shows it: a Normal block tints to GameData::color or white (a
    // Normal block ignores its current state; discharging outside an undo or a quick
    // push counts in Stats::blocksDecolored), a Directional block's arrow turns the
    // shorter way (at once without animate), a bomb going off marks its icon effect.
    void setState(int state, bool animate, bool undo, bool quick);

    // Plays the icon effect a turn left pending (a bomb that went off, a pushed Square
    // or Special block); with skip only drops it.
    void playTransition(bool skip);

    // The way the arrow or the charges turn; a Special block's icon spins that way and
    // is mirrored for -1.
    void setRotationDirection(float direction);

    // Marks the block selected or not; a bomb selected without quiet shivers, sounds
    // and rumbles.
    void setSelected(bool selected, bool quiet);

    // The block at (column + dx, row + dy), or null for a hole or a cell off the grid.
    [[nodiscard]] Block* getNeighbour(int dx, int dy) const;

    // A Normal block whose charge changed in the last turn bursts 15 orbs of its new
    // colour (not on undo). The first argument plays no part.
    void emitParticles(bool first, bool undo);

    // A solved board's block goes away: a 6 x 6 lattice of orbs, a line of orbs along
    // every side without a neighbour, then a fade.
    void dissolve();

    bool transitionPending = false; // an icon effect waits for the end of the turn
    bool selected = false;
    float selectionTime = 0.0f; // seconds since the block was last selected or unselected
    // Directional: -1 turns the arrow left, else right. Special: the charges turn
    // clockwise when positive; also the icon's horizontal scale.
    float rotationDirection = 0.0f;
    int previousState = 0; // the state before the last counted turn (undo)
    // Normal: 0 discharged, 1 charged. Directional: the arrow's angle (0 up, 90 right,
    // 180, 270). Explosive: 1 once it went off in the current push.
    int state = 0;
    int column = 0;
    int row = 0;
    vn::Rect<float> hitRect; // where a click pushes it, in screen pixels
    vn::Sprite* icon = nullptr;
    GameData* gameData;
    LevelGrid* grid;
    Type type;

private:
    friend class BlockPushGrid;

    void animateArrow(int angle, bool undo);
    [[nodiscard]] float pan();
};

// 33 orbs along one side of a dissolving block's square: side 0 left, 1 right, 2 top,
// 3 bottom; origin is the square's top-left corner and size its side, in board space.
void emitSideParticles(BlockHost* host, GameData* gameData, int side, vn::Vector2<float> origin,
                       float size);

// A uniform number in [min, max) from the engine's generator.
[[nodiscard]] float random(float min, float max);
