/*
 * Builds the mouse cursor and its shadow as two sprites of the same frame, and stores both in
 * GameData. The frame depends on the resolution, and the shadow sits one z below the cursor and is
 * tinted black.
 */
#include "game/shell/cursor/Cursor.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"

#include <string>

namespace {

vn::Sprite* makePointer(vn::Scene* scene, const char* frame, int z, const char* name) {
    const auto& data = *static_cast<const GameData*>(scene->getCore()->getUserData());
    auto* sprite = scene->create<vn::Sprite>(std::string(frame), scene, z);
    sprite->set3D(false);
    sprite->setAnchor({0.0f, 0.0f});
    sprite->setName(name);
    // Hidden by opacity on the "Start" screen and for any controls but the mouse; cursorVisible is
    // applied separately.
    const bool shown = data.returnTo != "Start" && data.controls == Controls::Mouse;
    sprite->setOpacity(shown ? 1.0f : 0.0f);
    // The letterbox offset moves a cursor position from inside the letterbox into window
    // coordinates.
    sprite->setPosition(data.cursorPosition + data.letterbox);
    sprite->setProjection(vn::Projection::WindowUnclipped);
    sprite->setVisible(data.cursorVisible);
    return sprite;
}

} // namespace

const char* cursorFrame(float width, bool halfResolution) {
    // Half resolution always takes the base frame. Otherwise width 1920 takes "#Cursor.png", 2560
    // takes "#Cursor1-5x.png" and 3840 takes "#Cursor2x.png".
    if (halfResolution || width <= 1920.0f) {
        return "#Cursor.png";
    }
    return width > 2560.0f ? "#Cursor2x.png" : "#Cursor1-5x.png";
}

vn::Sprite* initializeCursor(vn::Scene* scene) {
    auto& data = *static_cast<GameData*>(scene->getCore()->getUserData());
    const char* frame = cursorFrame(data.resolution.x, data.halfResolution);
    data.cursor = makePointer(scene, frame, 50, "Cursor");
    data.cursorShadow = makePointer(scene, frame, 49, "CursorShadow");
    data.cursorShadow->setColor({0, 0, 0, 255});
    return data.cursor;
}
