// The game program, started as a player starts it, with a setting changed on an option page
// that is still open when the game ends: Options > Audio, the music one step louder (75% to
// 80%), then the window's close button, or the session's end (SIGTERM and SIGHUP one right
// after the other). The page writes "Config" only when it is left; the way out writes it
// too, so the change is kept either way.
#include "tests/game/shell/app/GameRun.h"
#include "tests/support/Pixels.h"

#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

enum class Way { closeButton, sessionEnd };

class SettingsRunTest : public vn::test::GameRunTest, public testing::WithParamInterface<Way> {
protected:
    // Whether the menu's panel has come in on the left: dark where the background is blue.
    bool panelShown() {
        const vn::test::Screenshot shot = vn::test::grabWindow(display, window);
        if (!shot.loaded()) {
            return false;
        }
        const vn::test::Pixel panel = shot.at(shot.width * 17 / 100, shot.height / 5);
        return panel.b < 50;
    }

    // Keys one after the other, with time for the menu's animations between them.
    void press(std::initializer_list<unsigned long> keys) {
        for (const unsigned long key : keys) {
            vn::test::pressKey(display, window, key);
            std::this_thread::sleep_for(700ms);
        }
    }
};

TEST_P(SettingsRunTest, AVolumeChangedOnAnOpenPageIsSavedOnTheWayOut) {
    writeProgress(45);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadProgress(opens));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!panelShown()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the menu never came";
        std::this_thread::sleep_for(100ms);
    }
    // Its rows take their places.
    std::this_thread::sleep_for(1s);

    // The main page: Continue, Play, Album, Options. Options' first page is Audio, whose
    // first row is the music's volume.
    press({XK_Down, XK_Down, XK_Down, XK_Return});
    std::this_thread::sleep_for(1s);
    press({XK_Return});
    std::this_thread::sleep_for(1s);
    press({XK_Right});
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
