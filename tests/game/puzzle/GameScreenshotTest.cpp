// Level 1 of the packed archive in mid-play in the running game: the window's keys reach
// the scene through the game's input handlers, and the picture is kept as
// build/tests/screenshots/Level1-1920x1080.png for people to look at.
#include "engine/vn.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"
#include "game/shell/app/Program.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/KeyStroke.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A retry of level 1 (no intro, the board in place) on which the keyboard plays two moves
// once the scene's first ten frames, which take no input, are drawn: Enter pushes the
// start block, Left selects its neighbour, Enter pushes that. Then a screenshot, and the
// pass ends.
class PhotographedGame : public scenes::Game {
public:
    PhotographedGame(vn::Core* core, std::string path, int* pushes)
        : Game(false, 1, core), path(std::move(path)), pushes(pushes) {}

    void initialize() override {
        Game::initialize();
        getCore()->getEventDispatcher()->postRender.attach(this, [this] {
            ++frames;
            GLFWwindow* window = getCore()->getWindow();
            const auto key = [window](int code, bool pressed) {
                vn::test::sendKey(window, code, pressed);
            };
            switch (frames) {
            case 11:
            case 19:
                key(GLFW_KEY_ENTER, true);
                break;
            case 12:
            case 20:
                key(GLFW_KEY_ENTER, false);
                break;
            case 15:
                key(GLFW_KEY_LEFT, true);
                break;
            case 16:
                key(GLFW_KEY_LEFT, false);
                break;
            case 24:
                *pushes = initialMoves - movesLeft;
                break;
            case 32:
                getCore()->saveScreenshot(path);
                break;
            case 33:
                getCore()->exit();
                break;
            default:
                break;
            }
            return true;
        });
    }

private:
    std::string path;
    int* pushes;
    int frames = 0;
};

class GameScreenshotTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }

    shelltest::DataFolder dataFolder;
};

TEST_F(GameScreenshotTest, LevelOneInMidPlayAt1920x1080) {
    std::filesystem::create_directories(VN_SCREENSHOT_DIR);
    const std::string path = std::string(VN_SCREENSHOT_DIR) + "/Level1-1920x1080.png";
    std::filesystem::remove(path);

    GameData data;
    data.config.video.fullscreen = false;
    data.config.video.x = 1920;
    data.config.video.y = 1080;
    data.config.video.minimize = false;
    data.config.video.noise = false;
    data.controls = Controls::Keyboard;
    data.returnTo = "";
    data.texts.load(&data, 0);
    data.stats.reset(true);
    data.stats.last = 1;
    data.failures = 1; // a retry: the board stands in place with its HUD
    int pushes = 0;
    const ProgramSetup setup = {shelltest::packedAssetFiles(folder->path()),
                                [&](vn::Core* core, bool) -> vn::Scene* {
                                    return new PhotographedGame(core, path, &pushes);
                                }};
    {
        const vn::test::LeakCheckPause pause;
        runPasses(data, setup);
    }
    vn::setAssetStorageData({});

    EXPECT_EQ(pushes, 2) << "both presses pushed a block";
    const vn::test::Screenshot shot = vn::test::readScreenshot(path);
    ASSERT_TRUE(shot.loaded());
    ASSERT_EQ(shot.width, 1920);
    ASSERT_EQ(shot.height, 1080);
    // The board and its charged blocks: many colours, light and dark parts.
    const vn::test::Variety variety = vn::test::measureVariety(shot);
    EXPECT_GT(variety.colours, 50u);
    EXPECT_GT(variety.greenRange, 60);
}

} // namespace
