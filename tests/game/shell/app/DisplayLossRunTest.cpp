// The game program on an X server of the test's own, which ends while the game shows its
// menu, as the X server of a session that ends or a remote display that drops: the game
// takes the loss as a close that can no longer draw. The progress that changed since the
// last save reaches "Stats", the log names the loss and is copied as after any orderly run,
// and the game ends with status 0 (Xlib alone would end it with status 1, nothing saved).
#include "tests/game/shell/app/GameRun.h"
#include "tests/support/XServer.h"

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

class DisplayLossRunTest : public vn::test::GameRunTest {
protected:
    DisplayLossRunTest() { useServer(server); }

    vn::test::XServer server;
};

TEST_F(DisplayLossRunTest, AServerThatEndsUnderTheMenuIsAnOrderlyEnd) {
    ASSERT_TRUE(server.running());
    writeProgress(45);
    vn::test::OpenWatch opens(data);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(loadProgress(opens));
    // The pages are built in the frame after the loader has read the file; the menu's fix of
    // Continue (level 45 is not in the demo) is a change that only the final save writes.
    std::this_thread::sleep_for(2s);

    disconnect();
    ASSERT_TRUE(server.end());
    const int status = game->waitForEnd(60s);
    expectOrderlyEnd(status, "| Warning | Platform | The connection to the display \"" +
                                 server.display() + "\" is lost");
    EXPECT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
    const rapidjson::Document saved = progress("Stats");
    ASSERT_TRUE(saved.IsObject());
    EXPECT_EQ(saved["last"].GetInt(), 1);
    EXPECT_EQ(game->standardError().find("X connection to"), std::string::npos)
        << game->standardError();
}

} // namespace
