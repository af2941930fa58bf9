/*
 * Drives a puzzle block sprite: its icon, its state animations, presses and particle effects. push
 * hands the level grid to applyPush through BlockPushGrid, which routes every state change back
 * into setState, queues the block sounds and counts pushes. setState animates some changes at
 * once, while others only set transitionPending (Explosive states above 0, or the grid's
 * markTransition) for playTransition to show later. Selection, dissolving and particles read the
 * level colour and scale from the GameData on the core and find neighbours in the shared LevelGrid
 * by column and row.
 */
#include "game/puzzle/Block.h"

#include "game/rules/PushRules.h"
#include "game/shell/BlockSounds.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"

#include <cmath>

namespace {

// Tags of the block's tweens: 4 is what pausing the scene freezes, 100 the press.
constexpr int stateTag = 4;
constexpr int pressTag = 100;
// Tag of the dissolve fade.
constexpr int fadeTag = 0;
// Stopped on the scene, not on the block, when an explosive block is settled after deselection.
constexpr int shiverTag = 500; // the scene's

const vn::Color white{255, 255, 255, 255};

// Icon frame per type; Normal and Ghost get none, so they have no icon sprite.
const char* iconFrame(BlockType type) {
    switch (type) {
    case BlockType::Directional:
        return "#Directional.png";
    case BlockType::Explosive:
        return "#Explosive.png";
    case BlockType::Special:
        return "#Special.png";
    case BlockType::Square:
        return "#Square.png";
    default:
        return nullptr;
    }
}

vn::TweenBase* call(std::function<void()> function) {
    // Wraps a plain function as a callback tween, dropping the void* argument the tween passes.
    return vn::tweens::call([function = std::move(function)](void*) { function(); }, nullptr);
}

// The endless spin of a Special block's icon, the way its charges turn.
void spin(vn::Sprite* icon, float direction) {
    // Played under stateTag, so any stopTween(stateTag) on the icon also ends the spin; one linear
    // turn per 20 seconds, reversed for a negative direction.
    icon->play(vn::tweens::Rotate::by(icon, direction < 0.0f ? -360.0f : 360.0f, 20.0f,
                                      vn::ease::linear, -1),
               stateTag);
}

} // namespace

// The game's grid of Block sprites as the push rules see it: every change the rules
// make goes through the block's own setState, so it animates; sounds are queued and
// pushes counted on the way.
class BlockPushGrid {
public:
    using Handle = Block*;

    BlockPushGrid(LevelGrid& grid, GameData& data, bool quick)
        : grid(grid), data(data), quick(quick) {}

    // Outside the grid gives null, which the push rules see as no block; the grid is indexed by
    // column, then row.
    Handle blockAt(int column, int row) const {
        if (column < 0 || column >= static_cast<int>(grid.size()) || row < 0 ||
            row >= static_cast<int>(grid[column].size())) {
            return nullptr;
        }
        return grid[column][row];
    }
    BlockType typeOf(Handle block) const { return block->type; }
    int stateOf(Handle block) const { return block->state; }
    int columnOf(Handle block) const { return block->column; }
    int rowOf(Handle block) const { return block->row; }
    float rotationOf(Handle block) const { return block->rotationDirection; }
    // Always animated and never an undo, so pushes show the change and, unless quick, count
    // decolouring.
    void setState(Handle block, int state) { block->setState(state, true, false, quick); }
    void setPreviousState(Handle block, int state) { block->previousState = state; }
    void markTransition(Handle block) { block->transitionPending = true; }
    void beginPush(Handle block) {
        // The sounds are placed by the block's pan; quick pushes pass 0.5 instead of 1.
        queueBlockSounds(block->type, block->pan(), quick ? 0.5f : 1.0f);
    }
    // One counter per block type, indexed with toIndex.
    void countPush(Handle block) { ++data.pushCounts[toIndex(block->type)]; }

private:
    LevelGrid& grid;
    GameData& data;
    bool quick;
};

// Compile-time check that the adapter meets the PushGrid requirements applyPush relies on.
static_assert(PushGrid<BlockPushGrid>);

float random(float min, float max) {
    // The generator's output scaled by 2^-32: an output of 2^31 gives u = 0.5, halfway between min
    // and max.
    const float u = static_cast<float>(static_cast<double>(vn::getGenerator()()) * 0x1p-32);
    return min + (max - min) * u;
}

Block::Block(Type type, LevelGrid* grid, vn::Node* parent)
    : vn::Sprite(std::string(type == Type::Ghost ? "#Ghost.png" : "#Block.png"), parent,
                 type == Type::Normal ? 1 : 0),
      gameData(static_cast<GameData*>(getCore()->getUserData())), grid(grid), type(type) {
    // Blocks and their icons draw into the same render target.
    setRenderTarget(gameData->renderTarget3.get());
    if (const char* frame = iconFrame(type)) {
        // The icon hangs from the block's parent, not the block, with 3 as its third argument;
        // setTransformationalParent makes it follow the block's transform, and it starts at half
        // the block's size, its centre.
        icon = getScene()->create<vn::Sprite>(std::string(frame), parent, 3);
        icon->setPosition(getSize() * 0.5f);
        icon->setTransformationalParent(this);
        icon->setRenderTarget(gameData->renderTarget3.get());
    }
}

bool Block::push(bool quick, bool animateSelf) {
    // While a Directional or Square icon still has a stateTag tween, the push is refused and false
    // tells the caller nothing changed.
    if ((type == Type::Directional || type == Type::Square) && icon && icon->getTween(stateTag)) {
        return false; // the last turn or effect is still showing
    }
    if (grid) {
        BlockPushGrid board(*grid, *gameData, quick);
        applyPush(board, this);
    }
    if (animateSelf) {
        // The rest scale is 0.925 of the interface scale; the press dips to 0.98125 of it (0.9077
        // for interfaceScale 1) and eases back to it. Stopping pressTag first restarts the press
        // on rapid pushes.
        const float s = gameData->interfaceScale * 0.925f;
        stopAllTweens(pressTag);
        play(new vn::Group(true,
                           vn::tweens::Scale::to(this, {s * 0.98125f, s * 0.98125f}, 0.175f,
                                                 vn::ease::backOut),
                           vn::tweens::Scale::to(this, {s, s}, 0.425f, vn::ease::cubicOut)),
             pressTag);
    }
    return true;
}

void Block::setState(int newState, bool animate, bool undo, bool quick) {
    switch (type) {
    case Type::Normal:
        // A Normal block ignores a repeat of its state: no tint and no count.
        if (newState == state) {
            return;
        }
        stopTween(stateTag);
        // State 1 tints to the level colour, any other state back to white, over 0.15 s; stopping
        // stateTag first keeps two tints from running at once.
        play(vn::tweens::Tint::to(this, newState == 1 ? gameData->color : white, 0.15f,
                                  vn::ease::sine),
             stateTag);
        // Only a forward, non-quick change to 0 counts towards the stats, so undos and quick
        // pushes leave it alone.
        if (!undo && newState == 0 && !quick) {
            ++gameData->stats.blocksDecolored;
        }
        break;
    case Type::Directional:
        if (icon) {
            if (animate) {
                // For Directional blocks the state is the arrow's angle in degrees; animateArrow
                // runs before state is updated, so it still sees the old state.
                animateArrow(newState, undo);
            } else {
                icon->setRotation(static_cast<float>(newState));
            }
        }
        break;
    case Type::Explosive:
        // Set for any state above 0 and kept once set; only playTransition clears it.
        transitionPending = transitionPending || newState > 0;
        break;
    default:
        break;
    }
    // Every type stores the new state, even where nothing is drawn.
    state = newState;
}

void Block::animateArrow(int angle, bool undo) {
    icon->stopTween(stateTag);
    const float rotation = icon->getRotation();
    // Only an undo that changes the state uses the icon's current rotation to pick the way round.
    const bool undoing = undo && state != previousState;
    float via = -1.0f; // turning through -90 or 360 keeps to the shorter way
    // From previousState 0 to 270 the arrow turns to -90, a quarter turn back instead of three
    // forward, then the callback sets 270, the same direction; from 270 to 0 it turns on to 360
    // and is then set to 0.
    if (angle == 270 && (previousState == 0 || (undoing && rotation < 180.0f))) {
        via = -90.0f;
    } else if (angle == 0 && (previousState == 270 || (undoing && rotation > 180.0f))) {
        via = 360.0f;
    }
    // -1 marks a direct turn to the target angle.
    if (via != -1.0f) {
        vn::Sprite* arrow = icon;
        icon->play(
            new vn::Group(true, vn::tweens::Rotate::to(icon, via, 0.225f, vn::ease::sine),
                          call([arrow, angle] { arrow->setRotation(static_cast<float>(angle)); })),
            stateTag);
    } else {
        icon->play(vn::tweens::Rotate::to(icon, static_cast<float>(angle), 0.225f, vn::ease::sine),
                   stateTag);
    }
}

void Block::playTransition(bool skip) {
    if (!transitionPending) {
        return;
    }
    // Cleared even when the animation is skipped, so a skipped transition is never shown later.
    transitionPending = false;
    if (skip || !icon) {
        return;
    }
    if (type == Type::Special) {
        icon->stopTween(stateTag);
        vn::Sprite* spinning = icon;
        const float direction = rotationDirection;
        // A half turn in 0.75 s in the block's rotation direction, then the endless spin resumes;
        // icon and direction are copied into the callback instead of being read from the block
        // later.
        icon->play(new vn::Group(true,
                                 vn::tweens::Rotate::by(icon, direction < 0.0f ? -180.0f : 180.0f,
                                                        0.75f, vn::ease::cubicOut),
                                 call([spinning, direction] { spin(spinning, direction); })),
                   stateTag);
        return;
    }
    // Only Explosive and Square go on to the pop-in below; a Directional block just clears the
    // flag.
    if (type != Type::Explosive && type != Type::Square) {
        return;
    }
    // The icon restarts invisible at 0.75 scale and grows back to 1 while fading in over 0.375 s;
    // stopAllTweens clears anything left from before.
    icon->setOpacity(0.0f);
    icon->setScale(0.75f);
    icon->stopAllTweens();
    icon->play(new vn::Group(false,
                             vn::tweens::Scale::to(icon, {1.0f, 1.0f}, 0.375f, vn::ease::cubic),
                             vn::tweens::Fade::to(icon, 1.0f, 0.375f, vn::ease::cubic), 0.135f),
               stateTag);

    // A copy of the icon grows, fades and takes on the colour of the blast.
    auto* flash = getScene()->create<vn::Sprite>(std::string(iconFrame(type)),
                                                 static_cast<vn::Node*>(this), 0);
    // The flash is a child of the block, not of the icon's parent, placed at the icon's position;
    // iconFrame is never null here since only Explosive and Square reach this point.
    flash->setName("Icon");
    flash->setPosition(icon->getPosition());
    flash->setRenderTarget(gameData->renderTarget3.get());
    const bool bomb = type == Type::Explosive;
    // The bomb's flash grows to 1.625 and tints to the level colour; the square's grows to 1.825
    // and tints white. Both fade out in 0.325 s, after which the sprite removes itself.
    const float grown = bomb ? 1.625f : 1.825f;
    flash->play(
        new vn::Group(
            true,
            new vn::Group(false,
                          vn::tweens::Scale::to(flash, {grown, grown}, 0.375f, vn::ease::cubic),
                          vn::tweens::Fade::to(flash, 0.0f, 0.325f, vn::ease::cubic),
                          vn::tweens::Tint::to(flash, bomb ? gameData->color : white, 0.325f,
                                               vn::ease::cubic)),
            vn::tweens::removeSelf(flash)),
        stateTag);
}

void Block::setRotationDirection(float direction) {
    // Only a Special block with an icon spins; the icon's X scale is set to the direction, so -1
    // mirrors it to match its spin.
    if (type == Type::Special && icon) {
        spin(icon, direction);
        icon->setScale(vn::Axis::X, direction);
    }
    // Stored for every type; playTransition and BlockPushGrid read it.
    rotationDirection = direction;
}

void Block::setSelected(bool select, bool quiet) {
    // Repeating the current selection changes nothing, not even selectionTime.
    if (select == selected) {
        return;
    }
    if (type == Type::Explosive) {
        if (select && !quiet) {
            // The shake is skipped while another stateTag tween runs; it swings 2.5 degrees each
            // way over 0.4 s in all (0.05 + 3 x 0.1 + 0.05) and ends upright.
            if (!getTween(stateTag)) {
                play(new vn::Group(true,
                                   vn::tweens::Rotate::to(this, -2.5f, 0.05f, vn::ease::sineIn),
                                   vn::tweens::Rotate::to(this, 2.5f, 0.1f, vn::ease::linear),
                                   vn::tweens::Rotate::to(this, -2.5f, 0.1f, vn::ease::linear),
                                   vn::tweens::Rotate::to(this, 2.5f, 0.1f, vn::ease::linear),
                                   vn::tweens::Rotate::to(this, 0.0f, 0.05f, vn::ease::sineOut)),
                     stateTag);
            }
            gameData->audio.playSound(Sound::SelectionExplosive, pan(), NAN, 1.0f);
            // The vibration is started four times, at 0, 0.15, 0.3 and 0.45 s, alongside the
            // shake.
            for (const float delay : {0.0f, 0.15f, 0.3f, 0.45f}) {
                vibrate(getCore(), &explosiveSelectedVibration, delay);
            }
        } else if (std::abs(getRotation()) <= 0.25f) {
            setRotation(0.0f);
            stopTween(stateTag);
            if (vn::Scene* scene = getScene()) {
                scene->stopTween(shiverTag);
            }
        }
    }
    // selectionTime restarts on each change of selection.
    selected = select;
    selectionTime = 0.0f;
}

Block* Block::getNeighbour(int dx, int dy) const {
    if (!grid) {
        return nullptr;
    }
    const int c = column + dx;
    const int r = row + dy;
    // Null without a grid or past its edge, which dissolve treats as an open side.
    if (c < 0 || c >= static_cast<int>(grid->size()) || r < 0 ||
        r >= static_cast<int>((*grid)[c].size())) {
        return nullptr;
    }
    return (*grid)[c][r];
}

void Block::emitParticles(bool, bool undo) {
    // Only a forward change of a Normal block's state bursts; undos and unchanged states emit
    // nothing.
    if (undo || type != Type::Normal || state == previousState) {
        return;
    }
    // Particles need the scene to be a BlockHost; otherwise nothing is emitted or counted.
    auto* host = dynamic_cast<BlockHost*>(getScene());
    if (!host) {
        return;
    }
    const vn::Color color = state == 1 ? gameData->color : white;
    for (int i = 0; i < 15; ++i) {
        // Each orb is the state's colour mixed towards white by up to 0.75.
        const vn::Color orb = vn::Color::merge(color, white, 0.75f * random(0.0f, 1.0f));
        // Fifteen directions 24 degrees apart cover the full circle, each jittered by up to 48
        // either way: i = 5 aims anywhere from 72 to 168 degrees.
        const float direction = static_cast<float>(i) * 24.0f + 96.0f * random(0.0f, 1.0f) - 48.0f;
        host->emitParticle(getPosition(), true, direction, orb, -1, false, 1.0f, true);
    }
    // Both the level's and the overall particle counters grow by the 15 emitted.
    gameData->levelParticles += 15;
    gameData->stats.particles += 15;
}

void Block::dissolve() {
    auto* host = dynamic_cast<BlockHost*>(getScene());
    const float s = gameData->scale;
    // origin is the top-left corner of the 96 x 96 (scaled) square centred on the block's
    // position.
    const vn::Vector2<float> origin = getPosition() - vn::Vector2<float>(48.0f * s, 48.0f * s);
    if (host) {
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                // One particle per 16 x 16 cell of a 6 x 6 grid, placed at random inside its cell:
                // 36 in all.
                const vn::Vector2<float> at{
                    origin.x + (16.0f * static_cast<float>(a) + 16.0f * random(0.0f, 1.0f)) * s,
                    origin.y + (16.0f * static_cast<float>(b) + 16.0f * random(0.0f, 1.0f)) * s};
                const vn::Color orb = vn::Color::merge(gameData->color, white, random(0.0f, 1.0f));
                host->emitParticle(at, false, 0.0f, orb, 0, false, 1.0f, true);
            }
        }
        // The order matches emitSideParticles' side numbers: 0 left, 1 right, 2 top, 3 bottom;
        // only sides with no neighbour get an edge line.
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}; // left, right, top, bottom
        for (int side = 0; side < 4; ++side) {
            if (!getNeighbour(steps[side][0], steps[side][1])) {
                emitSideParticles(host, gameData, side, origin, 96.0f * s);
            }
        }
    }
    // The fade runs even without a BlockHost, so the block still disappears.
    stopAllTweens(fadeTag);
    play(vn::tweens::Fade::to(this, 0.0f, 0.25f, vn::ease::sine), fadeTag);
}

float Block::pan() {
    const vn::Rect<float>& box = getBoundingBox(false);
    const float width = gameData->resolution.x;
    // A zero or negative width returns 0 rather than dividing by it.
    if (width <= 0.0f) {
        return 0.0f;
    }
    // The horizontal centre relative to the screen's, scaled so the edges give ±1 and then divided
    // by 0.875: with width 1000, a centre at 937.5 gives 437.5 x 2 / 1000 / 0.875 = 1.
    return ((box.x + box.width / 2.0f) - width / 2.0f) * 2.0f / width / 0.875f;
}

void emitSideParticles(BlockHost* host, GameData* gameData, int side, vn::Vector2<float> origin,
                       float size) {
    const float s = gameData->scale;
    const vn::Vector2<float> centre = gameData->resolution * 0.5f;
    // k from 0 to 96 in steps of 3 gives 33 particles per side, each jittered by up to 1 along the
    // edge and 2.5 across it, scaled.
    for (int k = 0; k <= 96; k += 3) {
        const float along = (static_cast<float>(k) + random(-1.0f, 1.0f)) * s;
        const float across = random(-2.5f, 2.5f) * s;
        vn::Vector2<float> at;
        // Sides 0 and 1 run down the square at x = origin.x and origin.x + size; 2 runs along the
        // top, and 3 or any other value along the bottom.
        switch (side) {
        case 0:
            at = {origin.x + across, origin.y + along};
            break;
        case 1:
            at = {origin.x + size + across, origin.y + along};
            break;
        case 2:
            at = {origin.x + along, origin.y + across};
            break;
        default:
            at = {origin.x + along, origin.y + size + across};
            break;
        }
        const vn::Color orb =
            vn::Color::merge(gameData->color, {255, 255, 255, 255}, 0.75f * random(0.0f, 1.0f));
        // Each particle flies away from the screen centre; 57.29578 turns radians into degrees.
        const float direction = std::atan2(at.y - centre.y, at.x - centre.x) * 57.29578f; // degrees
        host->emitParticle(at, false, direction, orb, 0, false, 1.0f, true);
    }
}
