/*
 * Shows a save icon on the core's current scene. showSaveIcon first removes any icon still named
 * SaveIcon. It then places a new sprite near the bottom-right corner and plays a grow-and-fade-in,
 * a hold and a shrink-and-fade-out that ends with the sprite removing itself. addRings adds three
 * faint copies that grow outwards one after another. The name is how a later call and the scene
 * transition find an icon that is still showing.
 */
#include "game/shell/transitions/SaveIcon.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"

namespace {

constexpr int iconZ = 1000000;
const char* const iconName = "SaveIcon";
const char* const iconFrame = "#Collectable.png";

void addRings(vn::Scene* scene, vn::Sprite* icon, float interfaceScale) {
    for (int i = 0; i < 3; ++i) {
        // A child of the icon at z-order -1, so it goes when the icon is detached.
        auto* ring = scene->create<vn::Sprite>(std::string(iconFrame), icon, -1);
        // Placed in the scene's space, so the icon's own shrinking leaves it alone.
        ring->setTransformationalParent(scene);
        ring->set3D(false);
        ring->setOpacity(0.3125f);
        ring->setPosition(icon->getPosition());
        ring->setProjection(vn::Projection::Orthographic);
        // Starts at nothing and grows to spread in absolute scene units, since the icon's
        // quarter-size start does not reach it.
        ring->setScale(0.0f);
        const float spread = 2.375f * interfaceScale;
        // Ring i waits 0.1875 + 0.2875·i s (0.1875, 0.475 and 0.7625 s). It then fades from 0.3125
        // to 0 and grows over 1.125 s together, and removes itself; the last is gone after 1.8875
        // s.
        ring->play(
            new vn::Group(true,
                          new vn::Group(false,
                                        vn::tweens::Fade::to(ring, 0.0f, 1.125f, vn::ease::sineOut),
                                        vn::tweens::Scale::to(ring, {spread, spread}, 1.125f,
                                                              vn::ease::quadraticOut),
                                        0.1875f + 0.2875f * static_cast<float>(i)),
                          vn::tweens::removeSelf(ring)),
            0);
    }
}

} // namespace

void showSaveIcon(vn::Core* core) {
    vn::Scene* scene = core->getScene();
    if (scene == nullptr) {
        return;
    }
    // The core's user data is taken to be the GameData.
    const auto* data = static_cast<const GameData*>(core->getUserData());
    const float s = data->scale;
    const vn::Vector2<float> resolution = data->resolution;

    if (vn::Node* previous = scene->getChild(iconName)) {
        // Its rings go with it rather than linger unseen until the scene ends.
        previous->detachAll();
        previous->detachSelf(true);
    }

    auto* icon = scene->create<vn::Sprite>(std::string(iconFrame), scene, iconZ);
    icon->set3D(false);
    icon->setOpacity(0.0f);
    icon->setName(iconName);
    icon->setProjection(vn::Projection::Orthographic);
    // The corner position below is worked out at the full size k; only then does the icon drop to
    // a quarter of it.
    icon->setScale(data->interfaceScale);
    const vn::Vector2<float> size = icon->getSize();
    const float k = icon->getScale(vn::Axis::X);
    // With a 1920×1080 resolution, s = 1, a 64-unit frame and k = 1, the centre lands at (1920 −
    // 88 − 32, 1080 − 88 − 32) = (1800, 960).
    icon->setPosition({resolution.x - 88.0f * s - size.x / 2.0f * k,
                       resolution.y - 88.0f * s - size.y / 2.0f * k});
    icon->scale(0.25f);

    // In sequence: 0.5625 s growing to k while fading in, then after a 0.9875 s hold 0.5625 s
    // shrinking back to k·0.25 while fading out, then removal: about 2.11 s in all.
    icon->play(
        new vn::Group(
            false,
            new vn::Group(
                true,
                new vn::Group(false, vn::tweens::Fade::to(icon, 1.0f, 0.5625f, vn::ease::sineOut),
                              vn::tweens::Scale::to(icon, {k, k}, 0.5625f, vn::ease::sineOut)),
                new vn::Group(
                    false, vn::tweens::Fade::to(icon, 0.0f, 0.5625f, vn::ease::sineIn),
                    vn::tweens::Scale::to(icon, {k * 0.25f, k * 0.25f}, 0.5625f, vn::ease::sineIn),
                    0.9875f),
                vn::tweens::removeSelf(icon))),
        0);

    // Made after the icon is placed, so each ring copies its final position.
    addRings(scene, icon, data->interfaceScale);
}
