// The game program on an X server of the test's own, which ends while the game shows its
// menu, as the X server of a session that ends or a remote display that drops: the game
// takes the loss as a close that can no longer draw. The progress that changed since the
// last save reaches "Stats", the log names the loss and is copied as after any orderly run,
// and the game ends with status 0 (Xlib alone would end it with status 1, nothing saved).
#include "engine/core/Platform.h"
#include "tests/game/shell/app/GameRun.h"
#include "tests/support/XServer.h"

#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>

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
    // The pages are built in the frame after the loader has read the file; the menu's fix of
    // Continue (level 45 is not in the demo) is a change that only the final save writes.
    ASSERT_NO_FATAL_FAILURE(reachMainMenu(opens));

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

// A second copy, refused while the test holds the data folder, shows its "already running"
// box; the server ends under it: the copy still ends as a refused one, with status 1, and
// does not claim to save.
TEST_F(DisplayLossRunTest, ARefusedSecondCopyKeepsItsStatusWhenTheServerEndsUnderItsBox) {
    ASSERT_TRUE(server.running());
    vn::FileLock first;
    ASSERT_EQ(first.tryLockFolder(data), vn::FileLock::Result::Taken);
    // Not start(): it waits for the game's window, and a refused copy opens none.
    game = std::make_unique<vn::test::ProgramRun>(GLIMMERFALL_PROGRAM, gameEnvironment());
    ASSERT_GT(game->pid, 0);
    ASSERT_NE(vn::test::waitForBoxOf(display, game->pid, 40s), 0u)
        << "no box came; standard error:\n"
        << game->standardError();

    disconnect();
    ASSERT_TRUE(server.end());
    const int status = game->waitForEnd(30s);
    ASSERT_NE(status, -1) << "the copy did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    const std::string& errors = game->standardError();
    EXPECT_NE(errors.find("is lost (its server ended, or the session did): the game ends "
                          "without drawing again."),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("saves"), std::string::npos) << errors;
    EXPECT_FALSE(vn::nameTaken(data + "/Stats")) << "the refused copy wrote progress";
}

} // namespace
