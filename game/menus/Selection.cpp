/*
 * Draws the selection frame that follows a chosen block, with an optional moves counter beside it.
 * The frame and counter render into the game's third render target. moveTo leaves fading copies at
 * the old block through leaveTrail, re-parents the frame under the new block's parent and animates
 * the counter in from the move's direction. Because leaveTrail attaches its copies to the current
 * target, it must run before moveTo replaces target. setMoves and setColor only retint what moveTo
 * has placed.
 */
#include "game/menus/Selection.h"

#include "game/shell/GameData.h"

#include <string>

namespace {

// Tags for the frame and counter tweens. The fade tag also carries the counter's slide.
constexpr int fadeTag = 0;
constexpr int tintTag = 4;

const vn::Color white;
// The counter's colour when the target is marked outside.
const vn::Color dimmedCounter{128, 128, 128, 255};
// The frame colour for a ghost block.
const vn::Color ghostFrame{96, 96, 96, 255};

} // namespace

Selection::Selection(int moves, vn::Node* parent, int z)
    : vn::Node(parent, z), gameData(static_cast<GameData*>(getCore()->getUserData())) {
    const float s = gameData->scale;
    vn::Scene* scene = getScene();
    vn::RenderTexture* target = gameData->renderTarget3.get();

    frame = scene->create<vn::Sprite>(std::string("#Selection.png"), parent, z);
    frame->setOpacity(0.0f);
    frame->setPremultiplyAdditive(true);
    frame->setRenderTarget(target);

    // With no moves there is no counter, and counter and counterNode stay null; every later method
    // checks counter before using either.
    if (moves > 0) {
        // A child of the scene itself at z 9, not of parent, positioned by following the target.
        // Its visibility is taken from cursorVisible only here.
        counterNode = scene->create<vn::Node>(static_cast<vn::Node*>(scene), 9);
        counterNode->setVisible(gameData->cursorVisible);
        counter = scene->create<vn::Label>(std::to_string(moves), gameData->fontName,
                                           static_cast<unsigned>(static_cast<int>(28.0f * s)),
                                           counterNode, 0);
        counter->enableShadow({2.0f * s, 2.0f * s}, {0, 0, 0, 255});
        counter->setOpacity(0.0f);
        counter->setRenderTarget(target);
        counter->setSubpixelRendering(true);
    }
}

vn::Vector2<float> Selection::trail(Direction direction) const {
    vn::Vector2<float> offset;
    switch (direction) {
    case Direction::Up:
        // Straight moves trail 15 units and diagonal ones 10 on each axis. An unlisted direction
        // gives no offset.
        offset = {0.0f, -15.0f};
        break;
    case Direction::Down:
        offset = {0.0f, 15.0f};
        break;
    case Direction::Left:
        offset = {-15.0f, 0.0f};
        break;
    case Direction::Right:
        offset = {15.0f, 0.0f};
        break;
    case Direction::UpLeft:
        offset = {-10.0f, -10.0f};
        break;
    case Direction::UpRight:
        offset = {10.0f, -10.0f};
        break;
    case Direction::DownLeft:
        offset = {-10.0f, 10.0f};
        break;
    case Direction::DownRight:
        offset = {10.0f, 10.0f};
        break;
    default:
        break;
    }
    // Layout distances over sprite scale: 1 with the current scale rules.
    const float f =
        gameData->interfaceScale != 0.0f ? gameData->scale / gameData->interfaceScale : 1.0f;
    return offset * f;
}

void Selection::leaveTrail(vn::Vector2<float> offset) {
    const float s = gameData->scale;
    // Same scale factor as trail.
    const float f = gameData->interfaceScale != 0.0f ? s / gameData->interfaceScale : 1.0f;
    vn::Scene* scene = getScene();

    auto* frameCopy = scene->create<vn::Sprite>(std::string("#Selection.png"), frame->getParent(),
                                                frame->getZOrder());
    frameCopy->setColor(frame->getColor());
    frameCopy->setOpacity(frame->getOpacity());
    frameCopy->setPosition(frame->getPosition());
    frameCopy->setPremultiplyAdditive(true);
    frameCopy->setRenderTarget(frame->getRenderTarget());
    // The copies are attached to the block still held in target, so they stay at the old block.
    frameCopy->setTransformationalParent(target);
    frameCopy->play(new vn::Group(true,
                                  vn::tweens::Fade::to(frameCopy, 0.0f, 0.175f, vn::ease::linear),
                                  vn::tweens::removeSelf(frameCopy)),
                    fadeTag);

    if (counter == nullptr) {
        return;
    }
    auto* counterCopy = scene->create<vn::Label>(
        counter->getString(), counter->getFont(), counter->getCharacterSize(),
        counterNode->getParent(), counterNode->getZOrder());
    counterCopy->enableShadow({2.0f * s, 2.0f * s}, {0, 0, 0, 255});
    counterCopy->setColor(counter->getColor());
    counterCopy->setOpacity(counter->getOpacity());
    counterCopy->setScale(counter->getScale());
    counterCopy->setPosition(counterNode->getPosition() + counter->getPosition());
    counterCopy->setRenderTarget(counter->getRenderTarget());
    counterCopy->setSubpixelRendering(true);
    counterCopy->setTransformationalParent(target);
    // Under mouse control the old counter sinks 15 × f downward. Otherwise it drifts against the
    // new move's offset, away from where the new counter appears.
    const vn::Vector2<float> drift = gameData->controls == Controls::Mouse
                                         ? vn::Vector2<float>(0.0f, 15.0f * f)
                                         : vn::Vector2<float>(-offset.x, -offset.y);
    // Fade and drift run together, and the copy removes itself after both.
    counterCopy->play(
        new vn::Group(
            true,
            new vn::Group(false, vn::tweens::Fade::to(counterCopy, 0.0f, 0.125f, vn::ease::linear),
                          vn::tweens::Move::by(counterCopy, drift, 0.25f, vn::ease::sine)),
            vn::tweens::removeSelf(counterCopy)),
        fadeTag);
}

void Selection::moveTo(const SelectionTarget& next, Direction direction, bool instant) {
    const vn::Vector2<float> offset = trail(direction);
    // No trail on the first placement, or while the frame is still invisible.
    if (target != nullptr && frame->getOpacity() > 0.0f) {
        leaveTrail(offset);
    }
    target = next.block;
    // Both start hidden; a null block leaves them hidden with their animations stopped.
    frame->setOpacity(0.0f);
    if (counter != nullptr) {
        counter->setOpacity(0.0f);
    }
    if (target == nullptr) {
        frame->stopAllTweens();
        if (counter != nullptr) {
            counter->stopAllTweens();
        }
        return;
    }

    // The frame moves under the block's parent, just above the block. It leaves its
    // owner first, so that taking it out of its old parent does not release it.
    vn::Scene* scene = getScene();
    frame->setOwner(nullptr, true);
    if (vn::Node* parent = frame->getParent()) {
        parent->detach(frame, true, true);
    }
    scene->add(frame);
    // Drawn just above the block, and positioned relative to it through the transformational
    // parent.
    target->getParent()->attach(frame, target->getZOrder() + 1, false);
    frame->setTransformationalParent(target);
    frame->stopTween(tintTag);

    vn::Color color = white;
    // Ghost blocks get the dark frame, charged normal blocks the game colour, and everything else
    // white.
    if (next.type == BlockType::Ghost) {
        color = ghostFrame;
    } else if (next.type == BlockType::Normal && next.charged) {
        color = gameData->color;
    }
    frame->setColor(color);
    const vn::Vector2<float> size = target->getSize();
    // The block's centre in its own coordinates.
    frame->setPosition(size * 0.5f);
    frame->stopAllTweens();
    // Stopping all tweens also ends any tint started by setColor, since the colour was set
    // directly above.
    frame->play(vn::tweens::Fade::to(frame, 0.45f, 0.175f, vn::ease::linear, 0, 0.025f), fadeTag);

    if (counter == nullptr) {
        return;
    }
    const float f =
        gameData->interfaceScale != 0.0f ? gameData->scale / gameData->interfaceScale : 1.0f;
    counterNode->setTransformationalParent(target);
    // The counter is placed at the block's centre plus 40 × f on each axis, shifted by the move's
    // trail, and then slides back by the trail. For a 100 × 100 block, f 1 and a move right, it
    // goes from (105, 90) to (90, 90).
    counter->setPosition(
        {size.x * 0.5f + offset.x + 40.0f * f, size.y * 0.5f + offset.y + 40.0f * f});
    const vn::Color counterColor = next.outsideMarked ? dimmedCounter : white;
    const vn::Vector2<float> back{-offset.x, -offset.y};
    // Instant placement jumps straight to the end state of the animation below.
    if (instant) {
        counter->move(back);
        counter->setColor(counterColor);
        counter->setOpacity(1.0f);
        return;
    }
    counter->stopAllTweens();
    counter->play(new vn::Group(false, vn::tweens::Fade::to(counter, 1.0f, 0.25f, vn::ease::linear),
                                vn::tweens::Move::by(counter, back, 0.25f, vn::ease::sineOut),
                                0.25f),
                  fadeTag);
    counter->play(vn::tweens::Tint::to(counter, counterColor, 0.25f, vn::ease::linear, 0, 0.25f),
                  tintTag);
}

void Selection::setMoves(int moves) {
    if (counter == nullptr) {
        return;
    }
    counter->setString(std::to_string(moves), false);
    const vn::Color color = counter->getColor();
    // Alpha is left out of the comparison, so only the tint decides. A dimmed counter returns to
    // white over 0.25 s once its number changes.
    if (vn::Color(color.r, color.g, color.b, 255) != white) {
        counter->stopTween(tintTag);
        counter->play(vn::tweens::Tint::to(counter, white, 0.25f, vn::ease::linear), tintTag);
    }
}

void Selection::setColor(vn::Color color) {
    // Before the frame exists the colour goes to the node itself. Afterwards it tints the frame
    // over 0.15 s, and the node is left unchanged.
    if (frame == nullptr) {
        vn::Node::setColor(color);
        return;
    }
    frame->stopTween(tintTag);
    frame->play(vn::tweens::Tint::to(frame, color, 0.15f, vn::ease::sine), tintTag);
}
