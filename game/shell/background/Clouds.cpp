/*
 * Keeps a cloud layer scrolling endlessly with two sprites one tileWidth apart. The constructor
 * sizes the tile, creates both sprites in the given target or renderTarget3, and attaches update
 * to the core's update event. Each update moves both sprites by the same step, then moves the
 * sprite that went past the edge two tiles over and swaps the entries, so index 0 stays the left
 * one.
 */
#include "game/shell/background/Clouds.h"

#include "game/shell/GameData.h"

#include <utility>

Clouds::Clouds(vn::RenderTexture* target, vn::Node* parent, int z, float scaleX, float scaleY)
    : vn::Node(parent, z), gameData(static_cast<GameData*>(getCore()->getUserData())),
      target(target) {
    const float width = gameData->resolution.x;
    const float height = gameData->resolution.y;
    // The tile is the screen width plus 400 x scale, halved when a target is given: width 1920 at
    // scale 1 gives 2320, or 1160 with a target.
    tileWidth = 400.0f * gameData->scale + width;
    if (target != nullptr) {
        tileWidth *= 0.5f;
    }
    vn::RenderTexture* drawTarget = target != nullptr ? target : gameData->renderTarget3.get();
    const float y = target != nullptr ? 0.25f * height : 0.5f * height;
    // A 512-pixel frame spans exactly one tile: 2320 / 512 gives about 4.53.
    const float factor = tileWidth / 512.0f;
    for (int i = 0; i < 2; ++i) {
        auto* sprite = getScene()->create<vn::Sprite>(std::string("#Clouds.png"),
                                                      static_cast<vn::Node*>(this), 0);
        sprite->setPosition({i == 0 ? 0.0f : tileWidth, y});
        sprite->setRenderTarget(drawTarget);
        sprite->setScale(vn::Vector2<float>(scaleX * factor, scaleY * factor));
        sprites[static_cast<std::size_t>(i)] = sprite;
    }
    set3D(false);
    getCore()->getEventDispatcher()->update.attach(this, &Clouds::update);
}

bool Clouds::update(float delta) {
    if (gameData->gameSceneFlag) {
        return true;
    }
    const float rate = target != nullptr ? 12.5f : 25.0f;
    // At scale 1, rate 25, speed 1 and delta 0.016, both sprites move 0.4 pixels.
    const float dx = gameData->scale * rate * delta * speed;
    sprites[0]->move(vn::Axis::X, dx);
    sprites[1]->move(vn::Axis::X, dx);

    const vn::Node* transformationalParent = getTransformationalParent();
    const float parentScale =
        transformationalParent != nullptr ? transformationalParent->getScale(vn::Axis::X) : 1.0f;
    if (speed > 0.0f) {
        // The edge is tileWidth times the parent's X scale, so the wrap point follows a scaled
        // layer; 2 x tileWidth is a move in the layer's own units.
        if (sprites[1]->getBoundingBox(true).x > tileWidth * parentScale) {
            sprites[1]->move(vn::Axis::X, -2.0f * tileWidth);
            std::swap(sprites[0], sprites[1]);
        }
    } else if (sprites[0]->getBoundingBox(true).x + tileWidth * parentScale < 0.0f) {
        sprites[0]->move(vn::Axis::X, 2.0f * tileWidth);
        std::swap(sprites[0], sprites[1]);
    }
    return true;
}

void Clouds::setVisible(bool visible) {
    for (vn::Sprite* sprite : sprites) {
        if (sprite != nullptr) {
            // The qualified call runs vn::Node's setVisible, not any override in Sprite; the null
            // check covers entries not yet created.
            sprite->vn::Node::setVisible(visible);
        }
    }
}
