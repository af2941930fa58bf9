#pragma once

#include "engine/scene/Scene.h"
#include "game/shell/background/SceneBackground.h"

#include <array>

class GameData;

namespace vn {
class Sprite;
}

namespace scenes {

// The menu's backdrop on its own: the layered background with a fresh level colour,
// drawn through the colour grading ("Color" into GameData::renderTarget7) and sharpened
// onto the screen, the two corner vignettes and the pointer. It stands in for the first
// scene until the menu scene is in the build.
class Backdrop : public vn::Scene, public BackgroundScene {
public:
    explicit Backdrop(vn::Core* core);

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Backdrop); }
    void initialize() override;

    // Built by initialize.
    vn::Sprite* gradeSprite = nullptr;  // renderTarget3 through "Color" into renderTarget7
    vn::Sprite* outputSprite = nullptr; // renderTarget7 through "Sharpen" onto the screen
    std::array<vn::Sprite*, 2> corners{};

private:
    GameData* gameData;
};

} // namespace scenes
