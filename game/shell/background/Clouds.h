#pragma once

#include "engine/vn.h"

#include <array>

class GameData;

// An endless layer of clouds drifting sideways behind a scene: two "#Clouds.png" sprites
// side by side, tileWidth apart, moved on every simulation step; the one that scrolls out
// of view leap-frogs to the other side.
//
//   sprites[0]        sprites[1]
//   [ -tile/2 .. tile/2 ][ tile/2 .. 3 tile/2 ]     (x in the layer's space, at start)
//
// A pooled node owned by its scene; the two sprites are pooled, owned by the scene and
// children of the layer. It stands still while the game is paused. Main thread.
class Clouds : public vn::Node {
public:
    // Drawn into target, or into the shared background target (GameData::renderTarget3)
    // when target is null. scaleX and scaleY multiply the sprites' scale: a frame 512
    // pixels wide spans tileWidth; a negative factor mirrors the clouds.
    Clouds(vn::RenderTexture* target, vn::Node* parent, int z, float scaleX, float scaleY);
    ~Clouds() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Clouds); }

    // One scroll step of delta seconds; the layer's listener of the update event. At most
    // one sprite leap-frogs per step. Always true.
    bool update(float delta);

    // Shows or hides the two sprites; the layer's own visibility stays as it is.
    void setVisible(bool visible) override;

    [[nodiscard]] float getTileWidth() const { return tileWidth; }
    // Entry 0 is always the sprite further left.
    [[nodiscard]] const std::array<vn::Sprite*, 2>& getSprites() const { return sprites; }

    // Scroll factor; 1 drifts 25 x scale pixels a second to the right (12.5 x scale in a
    // given target); a negative value drifts left. Owners write it directly.
    float speed = 1.0f;

private:
    float tileWidth = 0.0f;
    std::array<vn::Sprite*, 2> sprites{};
    GameData* gameData;
    vn::RenderTexture* target; // may be null
};
