#pragma once

#include "engine/vn.h"

// What the game scene's orb swarm reads of the board around it. The game scene
// implements it from its layers, HUD and grid. Main thread.
class OrbBoard {
public:
    virtual ~OrbBoard() = default;

    // The board's layers: 0 the board itself, 1 to 5 the parallax layers behind it.
    [[nodiscard]] virtual vn::Node* getLayer(int index) = 0;
    // The node the whole board view hangs from, centred on the screen; screen orbs hang
    // from it.
    [[nodiscard]] virtual vn::Node* getOutput() = 0;
    // The open tutorial overlay (orbs made meanwhile live in it), or null.
    [[nodiscard]] virtual vn::Node* getTutorialNode() = 0;
    // The level has ended: nothing is absorbed any more.
    [[nodiscard]] virtual bool hasEnded() const = 0;
    // Whether a point lies strictly inside the progress bar's box or the pause area.
    [[nodiscard]] virtual bool isOnHud(vn::Vector2<float> point) = 0;
    // Whether the board absorbs an orb at point: with anyCell as soon as the grid has a
    // cell at all, else when a block's hit rectangle strictly contains the point.
    [[nodiscard]] virtual bool absorbsAt(vn::Vector2<float> point, bool anyCell) = 0;
};
