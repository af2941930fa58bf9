#include "game/shell/app/Backdrop.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/cursor/Cursor.h"

namespace scenes {

Backdrop::Backdrop(vn::Core* core)
    : vn::Scene(core), gameData(static_cast<GameData*>(core->getUserData())) {
    background.kind = BackgroundKind::Menu;
}

void Backdrop::initialize() {
    GameData& data = *gameData;
    getRandomColor(&data, 30.0f, 360.0f, 4);
    setColorGrading(getCore(), data.color, data.hueIndex, 1.0f, 1.0f);
    initializeBackground(this, 3);

    gradeSprite = create<vn::Sprite>(&data.renderTarget3->getTexture(), this, -1);
    gradeSprite->set3D(false);
    gradeSprite->setAnchor({0.0f, 0.0f});
    gradeSprite->setRenderTarget(data.renderTarget7.get());
    gradeSprite->setProjection(vn::Projection::Orthographic);
    gradeSprite->setShader(data.colorProgram);

    outputSprite = create<vn::Sprite>(&data.renderTarget7->getTexture(), this, -1);
    outputSprite->set3D(false);
    outputSprite->setAnchor({0.0f, 0.0f});
    outputSprite->setProjection(vn::Projection::Orthographic);
    outputSprite->setShader("Sharpen");

    // The menu's light sits on its picture, a little above the middle.
    vn::Sprite* picture = background.picture;
    const float s = data.scale;
    background.menuLights->setColor(data.color);
    background.menuLights->setOpacity(picture->getOpacity() * 0.3f);
    background.menuLights->setPosition(picture->getPosition() +
                                       vn::Vector2<float>{10.0f * s, -45.0f * s});
    background.menuLights->setScale(2.275f * picture->getScale(vn::Axis::X));

    addCorners(this, 8, corners.data(), true, nullptr);
    initializeCursor(this);
}

} // namespace scenes
