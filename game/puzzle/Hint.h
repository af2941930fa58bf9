#pragma once

#include "engine/vn.h"

#include <array>

class GameData;

// The hint marker: four corner brackets around the block to push first, each breathing
// towards the block and back.
//
//   0 ┌      ┐ 1
//      block
//   3 └      ┘ 2
//
// The game scene makes it (owned by the scene, hung on the board) and fades it in; the
// corner that the selection frame's move counter would cover is dimmed. Pausing the
// scene freezes the breathing (tag 4). A pooled node; its corners are pooled sprites
// owned by the scene. Main thread.
class Hint : public vn::Node {
public:
    // Transparent: the owner fades it in.
    Hint(vn::Node* parent, int zOrder);
    ~Hint() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Hint); }

    // Dims one corner (0 to 3; corner 2, on the block itself, the most); any other value
    // brings all four back to full opacity. Corners already where they belong keep their
    // fades.
    void dim(int corner);

    GameData* gameData;
    std::array<vn::Sprite*, 4> cornerSprites{}; // top left, top right, bottom right, bottom left
};
