#pragma once

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/support/DisplaySuite.h"

#include <string>

namespace uitest {

// Interface nodes drawn under Xvfb with the game's own content: a 1920 x 1080 window,
// the game-wide record as the core's user data, the sprite sheets and the text font of
// the archive the build packed. Screens worth a look are kept as PNG files in
// build/tests/screenshots, named after the screen.
class InterfaceDisplaySuite : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;

    // Opens the window with a new SceneType and readies the record and the content.
    template <class SceneType>
    SceneType* openInterface(const std::string& title) {
        auto* scene = openCore<SceneType>(title, {1920, 1080});
        prepare();
        return scene;
    }
    // A picture filling the view behind everything: the game's grey background texture,
    // tinted.
    void addBackdrop(vn::Scene* scene, vn::Color tint);
    // Simulates seconds in 60 Hz steps as the main loop does (without drawing).
    void step(float seconds);
    // Draws the next frame, keeps it as build/tests/screenshots/<name>.png and returns it.
    vn::test::Screenshot keepScreenshot(const std::string& name);
    // How many pixels of the rectangle (view coordinates) are brighter than level in
    // every channel.
    static int brightPixels(const vn::test::Screenshot& shot, vn::Rect<float> area, int level);

    GameData gameData;

private:
    void prepare();
};

} // namespace uitest
