#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Backdrop.h"
#include "game/shell/app/Program.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/support/DisplaySuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The backdrop as the game's first pass shows it; a few frames after its bake it asks for
// a screenshot and ends the pass.
class PhotographedBackdrop : public scenes::Backdrop {
public:
    PhotographedBackdrop(vn::Core* core, std::string path)
        : Backdrop(core), path(std::move(path)) {}

    void initialize() override {
        Backdrop::initialize();
        getCore()->getEventDispatcher()->postRender.attach(this, [this] {
            ++frames;
            if (frames == 12) {
                getCore()->saveScreenshot(path);
            } else if (frames == 13) {
                getCore()->exit();
            }
            return true;
        });
    }

private:
    std::string path;
    int frames = 0;
};

class BackdropScreenshotTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    // Runs one pass at the window size and returns the screenshot, kept as
    // screenshots/Backdrop-{w}x{h}.png.
    vn::test::Screenshot photograph(vn::Vector2<int> size) {
        std::filesystem::create_directories(VN_SCREENSHOT_DIR);
        const std::string path = std::string(VN_SCREENSHOT_DIR) + "/Backdrop-" +
                                 std::to_string(size.x) + "x" + std::to_string(size.y) + ".png";
        std::filesystem::remove(path);
        GameData data;
        data.config.video.fullscreen = false;
        data.config.video.x = size.x;
        data.config.video.y = size.y;
        data.config.video.minimize = false;
        data.config.video.noise = false;
        data.controls = Controls::Mouse;
        data.returnTo = "";
        // The pointer's top-left corner right of and below the centre.
        data.cursorPosition = {size.x * 0.5f + 60.0f, size.y * 0.5f + 40.0f};
        const ProgramSetup setup = {shelltest::packedAssetFiles(folder->path()),
                                    [&](vn::Core* core, bool) -> vn::Scene* {
                                        return new PhotographedBackdrop(core, path);
                                    }};
        {
            const vn::test::LeakCheckPause pause;
            runPasses(data, setup);
        }
        vn::setAssetStorageData({});
        return vn::test::readScreenshot(path);
    }

    // The picture is more than one flat colour: many colours, and light and dark parts.
    static void expectContent(const vn::test::Screenshot& shot) {
        const vn::test::Variety variety = vn::test::measureVariety(shot);
        EXPECT_GT(variety.colours, 50u);
        EXPECT_GT(variety.greenRange, 40);
    }
};

TEST_F(BackdropScreenshotTest, BackgroundAndPointerAt1920x1080) {
    const vn::test::Screenshot shot = photograph({1920, 1080});
    ASSERT_TRUE(shot.loaded());
    ASSERT_EQ(shot.width, 1920);
    ASSERT_EQ(shot.height, 1080);
    expectContent(shot);
    // The pointer is white where the background is not.
    const vn::test::Pixel pointer = shot.at(960 + 60 + 8, 540 + 40 + 12);
    EXPECT_GT(pointer.r + pointer.g + pointer.b, 600) << pointer;
}

TEST_F(BackdropScreenshotTest, BackgroundAndPointerAt1280x720) {
    const vn::test::Screenshot shot = photograph({1280, 720});
    ASSERT_TRUE(shot.loaded());
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    expectContent(shot);
    const vn::test::Pixel pointer = shot.at(640 + 60 + 8, 360 + 40 + 12);
    EXPECT_GT(pointer.r + pointer.g + pointer.b, 600) << pointer;
}

} // namespace
