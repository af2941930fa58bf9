#pragma once

#include "engine/vn.h"

#include <vector>

class Particle;

namespace scenes {
class Menu;
}

// The menu's use of the game's power orb (Particle): the one place where the menu scene
// touches it. Main thread.

// A menu orb: heading in radians, on the orb layer node (layer 0 to 3), showing
// "#MenuParticle.png" with its light and glow; owned by the menu. Null without a layer
// node.
[[nodiscard]] Particle* makeMenuOrb(scenes::Menu* menu, float heading, vn::Node* layerNode,
                                    int layer);
// The orb as a sprite, and its light in the light mask and its glow (either may be null).
[[nodiscard]] vn::Sprite* orbSprite(Particle* orb);
[[nodiscard]] vn::Sprite* orbLight(Particle* orb);
[[nodiscard]] vn::Sprite* orbGlow(Particle* orb);
// One step of the orb's drift.
void updateOrb(Particle* orb, float step);

// The opacity of every orb and of every orb's light.
void setOrbOpacity(const std::vector<Particle*>& orbs, float opacity);
