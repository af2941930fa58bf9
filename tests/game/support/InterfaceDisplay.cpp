/*
 * Runs interface nodes on the display server with the content the build packed. The suite starts
 * the engine once and switches asset storage to the built archive. prepare points the core at the
 * suite's GameData and loads the texts, the scale and the first two sprite sheets. step advances
 * the scheduler, the tweener and the events without drawing; keepScreenshot then draws a frame,
 * copies it into the screenshot folder and returns it, and brightPixels counts pixels in it.
 */
#include "tests/game/support/InterfaceDisplay.h"

#include "tests/assets/BuiltArchive.h"
#include "tests/support/LeakCheckPause.h"

#include <algorithm>
#include <filesystem>

namespace uitest {

void InterfaceDisplaySuite::SetUpTestSuite() {
    startEngine("InterfaceDisplay");
    content::test::useBuiltArchive();
}

void InterfaceDisplaySuite::TearDownTestSuite() {
    stopEngine();
}

void InterfaceDisplaySuite::TearDown() {
    // Render targets go while their renderer lives.
    gameData.renderTarget3.reset();
    DisplaySuite::TearDown();
}

void InterfaceDisplaySuite::prepare() {
    core->setUserData(&gameData);
    gameData.texts.load(&gameData, 0); // also the font names of the archive
    gameData.resolution = core->getResolution();
    // The interface scales with the width: 1 at 1920 pixels, 0.5 at 960.
    gameData.scale = gameData.resolution.x / 1920.0f;
    gameData.interfaceScale = gameData.scale;
    vn::AssetManager* assets = core->getAssetManager();
    // The interface's frames lie in the first two sheets.
    for (const char* sheet : {"@Textures/Textures.1", "@Textures/Textures.2"}) {
        assets->loadFrames(sheet, true, false);
    }
}

void InterfaceDisplaySuite::addBackdrop(vn::Scene* scene, vn::Color tint) {
    auto* picture = scene->create<vn::Sprite>(std::string("@Textures/Background.ktx"),
                                              static_cast<vn::Node*>(scene), -10);
    picture->setProjection(vn::Projection::Orthographic);
    picture->setPosition(gameData.resolution * 0.5f);
    const vn::Vector2<float> size = picture->getSize();
    // The larger of the two ratios makes the picture cover the view both ways. A 1024 × 1024
    // texture at 1920 × 1080 gets max(1.875, 1.055) = 1.875, so its top and bottom fall outside
    // the view.
    picture->setScale(std::max(gameData.resolution.x / size.x, gameData.resolution.y / size.y));
    picture->setColor(tint);
}

void InterfaceDisplaySuite::step(float seconds) {
    constexpr float length = 1.0f / 60.0f;
    // Rounds to the nearest whole step, with at least one: 0.25 s gives 15 steps, and 0.001 s
    // still gives 1.
    const int steps = std::max(1, static_cast<int>(seconds / length + 0.5f));
    for (int i = 0; i < steps; ++i) {
        core->getScheduler()->tick(length);
        core->getTweener()->tick(length);
        core->getEventDispatcher()->update.dispatch(length);
        core->getEventDispatcher()->postRender.dispatch();
    }
    vn::deleteRemovedTweens();
}

vn::test::Screenshot InterfaceDisplaySuite::keepScreenshot(const std::string& name) {
    core->refillRequests();
    // A frame first, as the main loop draws one after every step: a frame skipped after a
    // settings write draws nothing and would leave the picture before it on the screen.
    {
        const vn::test::LeakCheckPause pause;
        core->redraw();
    }
    vn::test::Screenshot shot = drawScreenshot();
    const std::filesystem::path kept =
        std::filesystem::path(GLIMMERFALL_SCREENSHOTS) / (name + ".png");
    std::filesystem::create_directories(kept.parent_path());
    // The kept file is a copy of shot.png from the suite's folder and replaces any earlier PNG of
    // the same name.
    std::filesystem::copy_file(folder->file("shot.png"), kept,
                               std::filesystem::copy_options::overwrite_existing);
    return shot;
}

int InterfaceDisplaySuite::brightPixels(const vn::test::Screenshot& shot, vn::Rect<float> area,
                                        int level) {
    int count = 0;
    // The rectangle is cut to the screenshot's bounds, so only its visible part is counted. A
    // rectangle wholly outside gives 0. Coordinates are truncated to whole pixels.
    const int left = std::max(0, static_cast<int>(area.x));
    const int top = std::max(0, static_cast<int>(area.y));
    const int right = std::min(shot.width, static_cast<int>(area.x + area.width));
    const int bottom = std::min(shot.height, static_cast<int>(area.y + area.height));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const vn::test::Pixel p = shot.at(x, y);
            // All three colour channels must be strictly above level; alpha is ignored.
            if (p.r > level && p.g > level && p.b > level) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace uitest
