#include "game/menus/menu/MenuOrbs.h"

// Seam: the power orb node comes with the game scene's effects. Until then no orb is
// made, so nothing below is ever given one.

Particle* makeMenuOrb(scenes::Menu* /*menu*/, float /*heading*/, vn::Node* /*layerNode*/,
                      int /*layer*/) {
    return nullptr;
}

vn::Sprite* orbSprite(Particle* /*orb*/) {
    return nullptr;
}

vn::Sprite* orbLight(Particle* /*orb*/) {
    return nullptr;
}

vn::Sprite* orbGlow(Particle* /*orb*/) {
    return nullptr;
}

void updateOrb(Particle* /*orb*/, float /*step*/) {}

void setOrbOpacity(const std::vector<Particle*>& orbs, float opacity) {
    for (Particle* orb : orbs) {
        if (vn::Sprite* sprite = orbSprite(orb)) {
            sprite->setOpacity(opacity);
        }
        if (vn::Sprite* light = orbLight(orb)) {
            light->setOpacity(opacity);
        }
    }
}
