// The way out once the display is lost: logged, the program's action run with the loss
// known, then the end with status 0 and nothing else run. Each case runs in a child
// process of its own (the way out ends the process), which an alarm ends should it hang.
#include "engine/core/DisplayLoss.h"

#include "engine/core/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr unsigned childLimit = 20;

void report(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}

TEST(DisplayLossTestDeathTest, TheLossIsLoggedAndTheActionRunsBeforeTheProcessEnds) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::setDisplayLostAction([] {
                report(vn::isDisplayLost() ? "action: display lost" : "action: display there");
            });
            report(vn::isDisplayLost() ? "before: display lost" : "before: display there");
            vn::leaveWithoutDisplay(":7");
            report("returned");
        },
        testing::ExitedWithCode(0),
        "before: display there\n"
        ".* \\| Warning \\| Platform \\| The connection to the display \":7\" is lost \\(its "
        "server ended, or the session did\\): the game saves and ends without drawing again\\.\n"
        "action: display lost\n$");
}

// A program with nothing to save says so, and ends with the status it set.
TEST(DisplayLossTestDeathTest, WithoutAnActionNothingIsSaidToBeSavedAndTheStatusIsTheOneSet) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::setDisplayLostAction({}, 1);
            vn::leaveWithoutDisplay(":7");
        },
        testing::ExitedWithCode(1),
        "\\): the game ends without drawing again\\.\n$");
}

// Without an action of the program's, the log is stopped as at any end: its copy is the
// last run's log.
TEST(DisplayLossTestDeathTest, WithoutAnActionTheLogIsStillClosed) {
    vn::test::TemporaryFolder folder;
    const std::string copy = folder.file("Glimmerfall/Logs/Glimmerfall.log");
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
            vn::startLogging("Glimmerfall", "Display loss");
            vn::leaveWithoutDisplay(":7");
        },
        testing::ExitedWithCode(0), "");
    EXPECT_NE(folder.read("Glimmerfall/Logs/Glimmerfall.log").find("is lost"), std::string::npos)
        << folder.read("Glimmerfall/Logs/Glimmerfall.log");
}

// A thread that finds the loss while another takes the way out waits for the process to
// end; the action is not run twice.
TEST(DisplayLossTestDeathTest, ASecondThreadWaitsForTheFirst) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::setDisplayLostAction([] {
                report("action");
                std::thread([] { vn::leaveWithoutDisplay(":7"); }).detach();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                report("action done");
            });
            vn::leaveWithoutDisplay(":7");
        },
        testing::ExitedWithCode(0), "is lost.*\naction\naction done\n$");
}

// An action that calls on the display again would find the loss again on its own thread:
// the process ends there, and the rest of the action is not run.
TEST(DisplayLossTestDeathTest, AnActionThatFindsTheLossAgainEndsTheProcessWithStatusOne) {
    EXPECT_EXIT(
        {
            ::alarm(childLimit);
            vn::setDisplayLostAction([] {
                report("action");
                vn::leaveWithoutDisplay(":7");
                report("action done");
            });
            vn::leaveWithoutDisplay(":7");
        },
        testing::ExitedWithCode(1), "action\n$");
}

} // namespace
