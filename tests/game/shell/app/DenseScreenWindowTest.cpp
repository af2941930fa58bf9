// A screen of twice the usual density on X (Xft.dpi 192, as a desktop set to 200 % says):
// the windowing library reports a content scale of 2 there, yet measures windows and
// screens in pixels. The game's window sizes, which are pixels, go to it as they are: the
// window opened, the check against the display and the sizes the video options list are
// those of a screen of ordinary density.
#include "engine/vn.h"
#include "game/shell/DisplaySource.h"
#include "game/shell/GameData.h"
#include "game/shell/Resolutions.h"
#include "game/shell/app/Program.h"
#include "tests/support/DisplaySuite.h"
#include "tests/support/TwiceDenseScreen.h"

#include <GLFW/glfw3.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

testing::Environment* const screen =
    testing::AddGlobalTestEnvironment(new vn::test::TwiceDenseScreen);

class DenseScreenWindowTest : public vn::test::DisplaySuite {
protected:
    static void SetUpTestSuite() { startEngine("Glimmerfall"); }
    static void TearDownTestSuite() { stopEngine(); }
};

TEST_F(DenseScreenWindowTest, WindowSizesStayPixels) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    ASSERT_GT(count, 0);
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    glfwGetMonitorContentScale(monitors[0], &scaleX, &scaleY);
    ASSERT_FLOAT_EQ(scaleY, 2.0f) << "the screen's density was not taken";
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[0]);
    ASSERT_NE(mode, nullptr);
    const std::string screenSize = formatResolution(mode->width, mode->height);

    EXPECT_FLOAT_EQ(getDisplaySource().getContentScale(0), 1.0f);
    GameData data;
    VideoSettings& video = data.config.video;
    video.fullscreen = false;
    video.display = 0;
    video.vsync = false;
    video.noise = false;
    video.minimize = false;
    video.x = mode->width + 2;
    video.y = mode->height;
    EXPECT_EQ(checkWindowSettings(nullptr, video),
              "a window of " + formatResolution(video.x, video.y) +
                  " does not fit the display of " + screenSize);
    video.fullscreen = true;
    initializeResolutions(&data);
    std::vector<std::string> list;
    int selected = -1;
    updateResolutions(&data, video, list, selected);
    EXPECT_EQ(list, std::vector<std::string>{screenSize}) << "full screen at the screen's pixels";

    video.fullscreen = false;
    video.x = 1280;
    video.y = 800;
    EXPECT_EQ(checkWindowSettings(nullptr, video), "");
    core = std::make_unique<vn::Core>();
    core->setUserData(&data);
    {
        const vn::test::LeakCheckPause pause;
        openWindow(core.get(), data);
    }
    int width = 0;
    int height = 0;
    glfwGetWindowSize(core->getWindow(), &width, &height);
    EXPECT_EQ(vn::Vector2<int>(width, height), vn::Vector2<int>(1280, 800));
    glfwGetFramebufferSize(core->getWindow(), &width, &height);
    EXPECT_EQ(vn::Vector2<int>(width, height), vn::Vector2<int>(1280, 800));
    EXPECT_EQ(core->getResolution(), vn::Vector2<float>(1280.0f, 800.0f));
}

} // namespace
