#pragma once

#include "engine/vn.h"

class Particle;

// What a power orb asks of the scene it lives in. The game scene and the menu implement
// it; orbs find it with a run-time type check of their scene, and in any other scene
// they keep to their parent and their own motion. Main thread.
class OrbHost {
public:
    enum class Kind {
        Puzzle, // the game scene: orbs are absorbed by blocks and trade light for glow
        Menu,   // the menu's backdrop: "#MenuParticle.png", glows under getGlowNode
    };

    virtual ~OrbHost() = default;

    [[nodiscard]] virtual Kind getOrbSceneKind() const = 0;

    // Puzzle: the layer above the board that overlay orbs and their glows hang from.
    [[nodiscard]] virtual vn::Node* getOrbOverlay() { return nullptr; }
    // Menu: the node at whose z 1 the orbs' glows hang.
    [[nodiscard]] virtual vn::Node* getGlowNode() { return nullptr; }

    // Puzzle: the end of a burst. Absorbs the orb, or removes it when it flew far off the
    // screen; true when it is no longer a drifting orb. force absorbs it wherever it is.
    virtual bool checkParticle(Particle* orb, bool force) {
        static_cast<void>(orb);
        static_cast<void>(force);
        return false;
    }
    // Puzzle: whether an orb's box (in the board's space) overlaps a block.
    [[nodiscard]] virtual bool isOverBlock(const vn::Rect<float>& box) {
        static_cast<void>(box);
        return false;
    }
};
