/*
 * Builds the hint marker's four corner sprites under this node and sets each one breathing: it
 * moves out by its scaled drift and back again, 0.8 s each way, under breathTag. The node itself
 * starts transparent. dim later fades single corners down and the others back up under a separate
 * tag, so dimming never stops the breathing.
 */
#include "game/puzzle/Hint.h"

#include "game/shell/GameData.h"

#include <string>

namespace {

constexpr int breathTag = 4; // frozen while the game is paused
constexpr int dimTag = 2;

struct Corner {
    const char* frame;
    vn::Vector2<float> position; // times GameData::scale
    vn::Vector2<float> drift;    // towards the block, times GameData::scale
};

// Listed in cornerSprites order, each drift pointing inward. At scale 1 the top-left sprite swings
// between (-50,-50) and (-40,-40).
constexpr std::array<Corner, 4> corners{{
    {"#HintTopLeft.png", {-50.0f, -50.0f}, {10.0f, 10.0f}},
    {"#HintTopRight.png", {50.0f, -50.0f}, {-10.0f, 10.0f}},
    {"#HintBottomRight.png", {50.0f, 50.0f}, {-10.0f, -10.0f}},
    {"#HintBottomLeft.png", {-50.0f, 50.0f}, {10.0f, -10.0f}},
}};

} // namespace

Hint::Hint(vn::Node* parent, int zOrder)
    : vn::Node(parent, zOrder), gameData(static_cast<GameData*>(getCore()->getUserData())) {
    setOpacity(0.0f);
    const float s = gameData->scale;
    vn::Scene* scene = getScene();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Corner& corner = corners[i];
        auto* sprite =
            scene->create<vn::Sprite>(std::string(corner.frame), static_cast<vn::Node*>(this), 0);
        sprite->setPosition(corner.position * s);
        sprite->setRenderTarget(gameData->renderTarget3.get());
        sprite->setScale(gameData->interfaceScale);
        // Sprites are pooled and may still carry tweens from earlier use. Clearing them first
        // leaves only this breathing loop.
        sprite->stopAllTweens();
        const vn::Vector2<float> drift = corner.drift * s;
        sprite->play(
            new vn::Group(true, vn::tweens::Move::by(sprite, drift, 0.8f, vn::ease::sine),
                          vn::tweens::Move::by(sprite, drift * -1.0f, 0.8f, vn::ease::sine), -1),
            breathTag);
        cornerSprites[i] = sprite;
    }
}

void Hint::dim(int corner) {
    for (int i = 0; i < static_cast<int>(cornerSprites.size()); ++i) {
        vn::Sprite* sprite = cornerSprites[static_cast<std::size_t>(i)];
        // The chosen corner goes to 0.2, or to 0.1 when it is corner 2, and every other corner
        // goes to 1. So dim(2) gives 1, 1, 0.1, 1, and dim(-1) gives 1 to all four.
        const float target = i != corner ? 1.0f : corner == 2 ? 0.1f : 0.2f;
        // A sprite already exactly at its target starts no new tween, so calling again with the
        // same corner leaves settled sprites untouched.
        if (sprite->getOpacity() == target) {
            continue;
        }
        // Only the dim tag is stopped, so an unfinished fade is replaced while the breathing loop
        // runs on.
        sprite->stopTween(dimTag);
        sprite->play(vn::tweens::Fade::to(sprite, target, 0.25f, vn::ease::linear), dimTag);
    }
}
