// The game program, started as a player starts it, with a setting changed on an option page
// that is still open when the game ends: Options > Audio, the music one step louder (75% to
// 80%), then the window's close button, or the session's end (SIGTERM and SIGHUP one right
// after the other). The page writes "Config" only when it is left; the way out writes it
// too, so the change is kept either way.
#include "tests/game/shell/app/GameRun.h"

#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

enum class Way { closeButton, sessionEnd };

class SettingsRunTest : public vn::test::GameRunTest, public testing::WithParamInterface<Way> {};

TEST_P(SettingsRunTest, AVolumeChangedOnAnOpenPageIsSavedOnTheWayOut) {
    writeProgress(45);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));

    // The main page: Continue, Play, Album, Options, Extras, Quit Game. Options' first page
    // is Audio, whose first row is the music's volume. Each key waits until the window shows
    // what the one before did.
    for (const char* row : {"Play", "Album", "Options"}) {
        ASSERT_NO_FATAL_FAILURE(pressOnPage(XK_Down, std::string("the highlight on ") + row));
    }
    ASSERT_NO_FATAL_FAILURE(pressOnPage(XK_Return, "the options page"));
    ASSERT_NO_FATAL_FAILURE(pressOnPage(XK_Return, "the audio page"));
    ASSERT_NO_FATAL_FAILURE(pressOnPage(XK_Right, "the music at 80%"));
    ASSERT_EQ(folder.read("data/Glimmerfall/Config").find("\"music\""), std::string::npos)
        << "the page was left, or the settings written before the way out:\n"
        << folder.read("data/Glimmerfall/Config");

    int status = -1;
    if (GetParam() == Way::closeButton) {
        vn::test::requestClose(display, window);
        status = game->waitForEnd(60s);
    } else {
        ::kill(game->pid, SIGTERM);
        std::this_thread::sleep_for(10ms);
        status = endWith(SIGHUP);
    }
    expectOrderlyEnd(status, "| Info    | Glimmerfall | Version 1.1.0 (Demo)\n");
    const std::string config = folder.read("data/Glimmerfall/Config");
    EXPECT_NE(config.find("\"music\" : 0.8,"), std::string::npos) << config;
    EXPECT_NE(config.find("\"language\" : \"english\""), std::string::npos) << config;
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsRunTest, testing::Values(Way::closeButton, Way::sessionEnd),
                         [](const auto& info) {
                             return std::string(info.param == Way::closeButton ? "CloseButton"
                                                                                : "SessionEnd");
                         });

} // namespace
