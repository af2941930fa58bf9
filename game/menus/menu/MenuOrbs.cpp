/*
 * Adapts Particle for the menu scene. It creates a menu orb through the menu's create, exposes the
 * orb's own sprite, its light and its glow, steps its drift, and sets the opacity of a whole list
 * of orbs.
 */
#include "game/menus/menu/MenuOrbs.h"

#include "game/menus/menu/Menu.h"
#include "game/shell/orbs/Particle.h"

Particle* makeMenuOrb(scenes::Menu* menu, float heading, vn::Node* layerNode, int layer) {
    if (layerNode == nullptr) {
        return nullptr;
    }
    return menu->create<Particle>(false, heading, true, layerNode, 0, layer, 1.0f, false);
}

vn::Sprite* orbSprite(Particle* orb) {
    // Particle converts to vn::Sprite* without a cast, so the orb itself is the sprite, and a null
    // orb gives a null sprite.
    return orb;
}

vn::Sprite* orbLight(Particle* orb) {
    return orb != nullptr ? orb->maskLight : nullptr;
}

vn::Sprite* orbGlow(Particle* orb) {
    return orb != nullptr ? orb->glow : nullptr;
}

void updateOrb(Particle* orb, float step) {
    // The value that update returns is discarded.
    static_cast<void>(orb->update(step, 1.0f, false));
}

// Null orbs and orbs without a light are skipped. The glow's opacity is not touched.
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
