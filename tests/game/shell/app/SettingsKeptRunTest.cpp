// The game program, started as a player starts it, with settings files it has no reason to
// change. "Video" names the second display, which is not connected (the player's external
// screen, unplugged since): the window opens full screen on the one display there is, and
// every way out (SIGTERM at the title or at the menu, the display server ending under the
// menu) leaves "Video" byte for byte as it was, so the choice holds once the screen is back.
// "Config" a link to a file that cannot be replaced, nothing changed: the close button ends
// the game at once, with no box about settings that cannot be saved.
//
// Each test runs on an X server of its own, with one small screen (640 x 360), so that the
// software renderer keeps up with a full-screen window.
#include "engine/core/Vector.h"
#include "tests/game/shell/app/GameRun.h"
#include "tests/support/XServer.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// As the game writes its files.
const std::string secondDisplay = "{\n"
                                  "    \"display\" : 1,\n"
                                  "    \"fullscreen\" : false,\n"
                                  "    \"minimize\" : false,\n"
                                  "    \"noise\" : false,\n"
                                  "    \"vsync\" : false,\n"
                                  "    \"x\" : 1024,\n"
                                  "    \"y\" : 600,\n"
                                  "    \"camera\" : true,\n"
                                  "    \"framerate\" : 30,\n"
                                  "    \"gamma\" : 2,\n"
                                  "    \"lowResolution\" : false\n"
                                  "}";

const std::string smallWindow = "{\n"
                                "    \"display\" : 0,\n"
                                "    \"fullscreen\" : false,\n"
                                "    \"minimize\" : false,\n"
                                "    \"noise\" : false,\n"
                                "    \"vsync\" : false,\n"
                                "    \"x\" : 640,\n"
                                "    \"y\" : 360,\n"
                                "    \"camera\" : true,\n"
                                "    \"framerate\" : 30,\n"
                                "    \"gamma\" : 0,\n"
                                "    \"lowResolution\" : false\n"
                                "}";

const std::string english = "{\n"
                            "    \"difficulty\" : 1,\n"
                            "    \"language\" : \"english\",\n"
                            "    \"music\" : 0.75,\n"
                            "    \"mute\" : false,\n"
                            "    \"sound\" : 0.75,\n"
                            "    \"vibration\" : 2\n"
                            "}";

class SettingsKeptRunTest : public vn::test::GameRunTest {
protected:
    SettingsKeptRunTest() { useServer(server); }
    // The connection goes before its server.
    ~SettingsKeptRunTest() override { disconnect(); }

    // The size of the game's window on the server.
    vn::Vector2<int> windowSize() {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0) {
            return {};
        }
        return {attributes.width, attributes.height};
    }

    vn::test::XServer server{640, 360};
};

enum class Way { signalAtTheTitle, signalAtTheMenu, serverEndsUnderTheMenu };

class SettingsKeptRunTestWays : public SettingsKeptRunTest,
                                public testing::WithParamInterface<Way> {};

TEST_P(SettingsKeptRunTestWays, AVideoChoiceTheDisplaysCannotTakeIsKept) {
    ASSERT_TRUE(server.running());
    folder.write("data/Glimmerfall/Video", secondDisplay);
    folder.write("data/Glimmerfall/Config", english);
    writeProgress(45);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    // The defaults' window: full screen on the first display.
    const auto deadline = std::chrono::steady_clock::now() + 3min;
    while (windowSize() != vn::Vector2<int>{640, 360} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(windowSize(), (vn::Vector2<int>{640, 360}));

    int status = -1;
    std::string logLine =
        "| Info    | Glimmerfall | The system asked the game to close (SIGTERM).\n";
    std::vector<std::string> progressFiles = {"Stats", "Stats.backup.1"};
    if (GetParam() == Way::signalAtTheTitle) {
        // One key, once the logos may be skipped, skips them; the title then waits for
        // another.
        std::this_thread::sleep_for(3s);
        vn::test::pressKey(display, window, XK_F1);
        std::this_thread::sleep_for(6s);
        ASSERT_FALSE(opens.opened("Stats")) << "the menu read the progress";
        status = endWith(SIGTERM);
        progressFiles.clear();
    } else {
        // The menu's loader has read the settings again once the main menu shows.
        ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));
        if (GetParam() == Way::signalAtTheMenu) {
            status = endWith(SIGTERM);
        } else {
            disconnect();
            ASSERT_TRUE(server.end());
            status = game->waitForEnd(60s);
            logLine = "| Warning | Platform | The connection to the display \"" + server.display() +
                      "\" is lost";
        }
    }
    expectOrderlyEnd(status, logLine, progressFiles);
    EXPECT_EQ(folder.read("data/Glimmerfall/Video"), secondDisplay);
    EXPECT_EQ(folder.read("data/Glimmerfall/Config"), english);
    const std::string log = lastLog();
    EXPECT_NE(log.find("| Warning | Glimmerfall | The video settings cannot be used: display 2 "
                       "is not connected (1 found); using the defaults.\n"),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsKeptRunTestWays,
                         testing::Values(Way::signalAtTheTitle, Way::signalAtTheMenu,
                                         Way::serverEndsUnderTheMenu),
                         [](const auto& info) {
                             switch (info.param) {
                             case Way::signalAtTheTitle:
                                 return std::string("SignalAtTheTitle");
                             case Way::signalAtTheMenu:
                                 return std::string("SignalAtTheMenu");
                             case Way::serverEndsUnderTheMenu:
                                 break;
                             }
                             return std::string("ServerEndsUnderTheMenu");
                         });

// "Config" leads to a file in a folder the player's account may not write (a synced folder
// gone read-only): the game reads it, and since nothing in it changed, the close button ends
// the game without trying to replace it. Under root the program is held to the permission
// bits, as a player's program is.
TEST_F(SettingsKeptRunTest, AnUnwritableSettingsFileThatDidNotChangeBringsNoBox) {
    ASSERT_TRUE(server.running());
    const std::string synced = folder.file("synced");
    fs::create_directories(synced);
    folder.write("synced/Config", english);
    fs::remove(data + "/Config");
    fs::create_symlink(synced + "/Config", data + "/Config");
    ASSERT_EQ(::chmod(synced.c_str(), 0555), 0);
    folder.write("data/Glimmerfall/Video", smallWindow);
    writeProgress(45);

    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start({}, vn::test::ProgramRun::Permissions::bits));
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));
    vn::test::requestClose(display, window);
    const int status = game->waitForEnd(30s);
    ::chmod(synced.c_str(), 0755);
    expectOrderlyEnd(status, "| Info    | Glimmerfall | Version 1.1.0 (Demo)\n");
    EXPECT_EQ(folder.read("synced/Config"), english);
    EXPECT_TRUE(fs::is_symlink(data + "/Config"));
    EXPECT_EQ(folder.read("data/Glimmerfall/Video"), smallWindow);
    const std::string log = lastLog();
    EXPECT_EQ(log.find("was not saved"), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot be saved"), std::string::npos) << log;
}

} // namespace
