#include "game/puzzle/Block.h"

#include "game/puzzle/Game.h"
#include "game/puzzle/rules/PushRules.h"
#include "game/shell/BlockSounds.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"

#include <array>
#include <cmath>
#include <string>

namespace {

constexpr int stateTag = 4; // state animations; frozen while the game is paused
constexpr int pressTag = 100;
constexpr int fadeTag = 0;
constexpr int bombShiverTag = 500; // the scene's

const vn::Color white{255, 255, 255, 255};

// A uniform number in [0, 1): the generator's next 32-bit value times 2^-32.
float unit() {
    return static_cast<float>(static_cast<double>(vn::getGenerator()()) * 0x1p-32);
}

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

float panOf(Block* block, const GameData& data) {
    const float width = data.resolution.x;
    const vn::Rect<float>& box = block->getBoundingBox(false);
    return (box.x + box.width / 2.0f - width / 2.0f) * 2.0f / width / 0.875f;
}

scenes::Game* gameOf(vn::Node* node) {
    return dynamic_cast<scenes::Game*>(node->getScene());
}

// The rules' view of the grid of block sprites: every change the rules make is shown
// by the sprite it changes.
class BlockPushGrid {
public:
    using Handle = Block*;

    BlockPushGrid(LevelGrid& grid, bool quick) : grid(grid), quick(quick) {}

    Handle blockAt(int column, int row) {
        if (column < 0 || column >= static_cast<int>(grid.size())) {
            return nullptr;
        }
        const std::vector<Block*>& cells = grid[static_cast<std::size_t>(column)];
        return row >= 0 && row < static_cast<int>(cells.size())
                   ? cells[static_cast<std::size_t>(row)]
                   : nullptr;
    }
    BlockType typeOf(Handle block) const { return block->type; }
    int stateOf(Handle block) const { return block->state; }
    int columnOf(Handle block) const { return block->column; }
    int rowOf(Handle block) const { return block->row; }
    float rotationOf(Handle block) const { return block->rotationDirection; }
    void setState(Handle block, int state) { block->setState(state, true, false, quick); }
    void setPreviousState(Handle block, int state) { block->previousState = state; }
    void markTransition(Handle block) { block->transitionPending = true; }
    void beginPush(Handle block) {
        queueBlockSounds(block->type, panOf(block, *block->gameData), quick ? 0.5f : 1.0f);
    }
    void countPush(Handle block) {
        ++block->gameData->pushCounts[static_cast<std::size_t>(toIndex(block->type))];
    }

private:
    LevelGrid& grid;
    bool quick;
};

static_assert(PushGrid<BlockPushGrid>);

} // namespace

float random(float min, float max) {
    return min + unit() * (max - min);
}

Block::Block(BlockType type, LevelGrid* grid, vn::Node* parent)
    : vn::Sprite(std::string(type == BlockType::Ghost ? "#Ghost.png" : "#Block.png"), parent,
                 type == BlockType::Normal ? 1 : 0),
      gameData(static_cast<GameData*>(getCore()->getUserData())), grid(grid), type(type) {
    setRenderTarget(gameData->renderTarget3.get());
    if (const char* frame = iconFrame(type)) {
        icon = getScene()->create<vn::Sprite>(std::string(frame), parent, 3);
        icon->setPosition(getSize() * 0.5f);
        icon->setTransformationalParent(this);
        icon->setRenderTarget(gameData->renderTarget3.get());
    }
}

bool Block::push(bool quick, bool animateSelf) {
    if ((type == BlockType::Directional || type == BlockType::Square) && icon != nullptr &&
        icon->getTween(stateTag) != nullptr) {
        return false;
    }
    BlockPushGrid rules(*grid, quick);
    applyPush(rules, this);

    if (animateSelf) {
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
    case BlockType::Normal: {
        if (newState == state) {
            return;
        }
        stopTween(stateTag);
        play(vn::tweens::Tint::to(this, newState == 1 ? gameData->color : white, 0.15f,
                                  vn::ease::sine),
             stateTag);
        if (!undo && newState == 0 && !quick) {
            ++gameData->stats.blocksDecolored;
        }
        break;
    }
    case BlockType::Directional: {
        if (icon == nullptr) {
            break;
        }
        if (!animate) {
            icon->setRotation(static_cast<float>(newState));
            break;
        }
        icon->stopTween(stateTag);
        const float r = icon->getRotation();
        const bool undoing = undo && state != previousState;
        float via = 0.0f;
        bool wraps = false;
        if (newState == 270 && (previousState == 0 || (undoing && r < 180.0f))) {
            via = -90.0f;
            wraps = true;
        } else if (newState == 0 && (previousState == 270 || (undoing && r > 180.0f))) {
            via = 360.0f;
            wraps = true;
        }
        if (wraps) {
            vn::Sprite* arrow = icon;
            icon->play(new vn::Group(true,
                                     vn::tweens::Rotate::to(arrow, via, 0.225f, vn::ease::sine),
                                     vn::tweens::call(
                                         [arrow, newState](void*) {
                                             arrow->setRotation(static_cast<float>(newState));
                                         },
                                         arrow)),
                       stateTag);
        } else {
            icon->play(
                vn::tweens::Rotate::to(icon, static_cast<float>(newState), 0.225f, vn::ease::sine),
                stateTag);
        }
        break;
    }
    case BlockType::Explosive:
        if (newState > 0) {
            transitionPending = true;
        }
        break;
    default:
        break;
    }
    state = newState;
}

void Block::playTransition(bool skip) {
    if (!transitionPending) {
        return;
    }
    transitionPending = false;
    if (skip || icon == nullptr) {
        return;
    }
    if (type == BlockType::Special) {
        const float turn = rotationDirection < 0.0f ? -1.0f : 1.0f;
        vn::Sprite* spinning = icon;
        icon->stopTween(stateTag);
        icon->play(new vn::Group(
                       true,
                       vn::tweens::Rotate::by(spinning, 180.0f * turn, 0.75f, vn::ease::cubicOut),
                       vn::tweens::call(
                           [spinning, turn](void*) {
                               spinning->play(vn::tweens::Rotate::by(spinning, 360.0f * turn, 20.0f,
                                                                     vn::ease::linear, -1),
                                              stateTag);
                           },
                           spinning)),
                   stateTag);
        return;
    }
    if (type != BlockType::Explosive && type != BlockType::Square) {
        return;
    }
    const bool bomb = type == BlockType::Explosive;
    icon->setOpacity(0.0f);
    icon->setScale(0.75f);
    icon->stopAllTweens();
    icon->play(new vn::Group(false,
                             vn::tweens::Scale::to(icon, {1.0f, 1.0f}, 0.375f, vn::ease::cubic),
                             vn::tweens::Fade::to(icon, 1.0f, 0.375f, vn::ease::cubic), 0.135f),
               stateTag);

    auto* copy = getScene()->create<vn::Sprite>(std::string(iconFrame(type)),
                                                static_cast<vn::Node*>(this), 0);
    copy->setName("Icon");
    copy->setPosition(icon->getPosition());
    copy->setRenderTarget(gameData->renderTarget3.get());
    const float k = bomb ? 1.625f : 1.825f;
    copy->play(
        new vn::Group(true,
                      new vn::Group(false,
                                    vn::tweens::Scale::to(copy, {k, k}, 0.375f, vn::ease::cubic),
                                    vn::tweens::Fade::to(copy, 0.0f, 0.325f, vn::ease::cubic),
                                    vn::tweens::Tint::to(copy, bomb ? gameData->color : white,
                                                         0.325f, vn::ease::cubic)),
                      vn::tweens::removeSelf(copy)),
        stateTag);
}

void Block::setRotationDirection(float direction) {
    if (type == BlockType::Special && icon != nullptr) {
        icon->stopTween(stateTag);
        icon->play(vn::tweens::Rotate::by(icon, direction < 0.0f ? -360.0f : 360.0f, 20.0f,
                                          vn::ease::linear, -1),
                   stateTag);
        icon->setScale(vn::Axis::X, direction);
    }
    rotationDirection = direction;
}

void Block::setSelected(bool value, bool quiet) {
    if (value == selected) {
        return;
    }
    if (type == BlockType::Explosive) {
        if (value && !quiet) {
            if (getTween(stateTag) == nullptr) {
                play(new vn::Group(true,
                                   vn::tweens::Rotate::to(this, -2.5f, 0.05f, vn::ease::sineIn),
                                   vn::tweens::Rotate::to(this, 2.5f, 0.1f, vn::ease::linear),
                                   vn::tweens::Rotate::to(this, -2.5f, 0.1f, vn::ease::linear),
                                   vn::tweens::Rotate::to(this, 2.5f, 0.1f, vn::ease::linear),
                                   vn::tweens::Rotate::to(this, 0.0f, 0.05f, vn::ease::sineOut)),
                     stateTag);
            }
            gameData->audio.playSound(Sound::SelectionExplosive, panOf(this, *gameData),
                                      std::nanf(""), 1.0f);
            for (const float delay : {0.0f, 0.15f, 0.3f, 0.45f}) {
                vibrate(getCore(), &explosiveSelectedVibration, delay);
            }
        } else if (std::abs(getRotation()) <= 0.25f) {
            setRotation(0.0f);
            stopTween(stateTag);
            if (vn::Scene* scene = getScene()) {
                scene->stopTween(bombShiverTag);
            }
        }
    }
    selected = value;
}

Block* Block::getNeighbour(int dx, int dy) const {
    const int c = column + dx;
    const int r = row + dy;
    if (c < 0 || c >= static_cast<int>(grid->size())) {
        return nullptr;
    }
    const std::vector<Block*>& cells = (*grid)[static_cast<std::size_t>(c)];
    return r >= 0 && r < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(r)]
                                                        : nullptr;
}

void Block::emitParticles(bool /*first*/, bool undo) {
    if (type != BlockType::Normal || state == previousState || undo) {
        return;
    }
    scenes::Game* game = gameOf(this);
    const vn::Color colour = state == 1 ? gameData->color : white;
    for (int i = 0; i < 15; ++i) {
        const vn::Color orb = vn::Color::merge(colour, white, 0.75f * unit());
        const float direction = static_cast<float>(i) * 24.0f + 96.0f * unit() - 48.0f;
        if (game != nullptr) {
            game->emitParticle(getPosition(), true, direction, orb, -1, false, 1.0f, true);
        }
    }
    gameData->levelParticles += 15;
    gameData->stats.particles += 15;
}

void Block::dissolve() {
    const float s = gameData->scale;
    const vn::Vector2<float> origin = getPosition() - vn::Vector2<float>(48.0f * s, 48.0f * s);
    if (scenes::Game* game = gameOf(this)) {
        for (int a = 0; a < 6; ++a) {
            for (int b = 0; b < 6; ++b) {
                const vn::Vector2<float> at{
                    origin.x + (16.0f * static_cast<float>(a) + 16.0f * unit()) * s,
                    origin.y + (16.0f * static_cast<float>(b) + 16.0f * unit()) * s};
                game->emitParticle(at, false, 0.0f,
                                   vn::Color::merge(gameData->color, white, unit()), 0, false, 1.0f,
                                   true);
            }
        }
        const std::array<vn::Vector2<int>, 4> sides{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
        for (int side = 0; side < 4; ++side) {
            const vn::Vector2<int> d = sides[static_cast<std::size_t>(side)];
            if (getNeighbour(d.x, d.y) == nullptr) {
                emitSideParticles(game, gameData, side, origin, 96.0f);
            }
        }
    }
    play(vn::tweens::Fade::to(this, 0.0f, 0.25f, vn::ease::sine), fadeTag);
}

void emitSideParticles(vn::Scene* scene, GameData* data, int side, vn::Vector2<float> origin,
                       float size) {
    auto* game = dynamic_cast<scenes::Game*>(scene);
    if (game == nullptr) {
        return;
    }
    const float s = data->scale;
    const vn::Vector2<float> centre = data->resolution * 0.5f;
    for (int k = 0; k <= 96; k += 3) {
        const float along = (static_cast<float>(k) + random(-1.0f, 1.0f)) * s;
        const float across = random(-2.5f, 2.5f) * s;
        vn::Vector2<float> at;
        switch (side) {
        case 0:
            at = {origin.x + across, origin.y + along};
            break;
        case 1:
            at = {origin.x + size * s + across, origin.y + along};
            break;
        case 2:
            at = {origin.x + along, origin.y + across};
            break;
        default:
            at = {origin.x + along, origin.y + size * s + across};
            break;
        }
        const float direction = std::atan2(at.y - centre.y, at.x - centre.x) * 57.29578f;
        game->emitParticle(at, false, direction,
                           vn::Color::merge(data->color, {255, 255, 255, 255}, 0.75f * unit()), 0,
                           false, 1.0f, true);
    }
}
