// The launcher that gives a test program an X server of its own
// (tests/support/run-on-own-display), run on stand-in shell scripts that report the display
// they were given and what they can do with it.

#include "tests/support/ShellCommand.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <future>
#include <set>
#include <string>

namespace {

using Outcome = vn::test::CommandResult;

// Runs the launcher on a stand-in made of the given lines of shell, with the given
// arguments after it. The launcher starts /bin/sh on the stand-in's file, which is never
// executed itself: a file being written while another thread starts a process is "busy"
// for as long as that process holds its copy of the writing descriptor.
Outcome launch(const std::string& script, const std::string& arguments = "") {
    vn::test::TemporaryFolder folder;
    folder.write("program", script);
    return vn::test::runCommand("'" VN_SOURCE_DIR "/tests/support/run-on-own-display' /bin/sh '" +
                                folder.file("program") + "' " + arguments + " 2>&1");
}

std::string outerDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

TEST(RunOnOwnDisplayTest, TheProgramGetsAServerOfItsOwnWithTheSharedServersScreen) {
    const Outcome run = launch("echo \"display $DISPLAY\"\n"
                               "xdpyinfo | grep 'dimensions:'\n"
                               "xdpyinfo | grep 'depth of root window'\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("display " + outerDisplay() + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("1920x1080 pixels"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("24 planes"), std::string::npos) << run.output;
}

TEST(RunOnOwnDisplayTest, OnlyTheProgramsCookieConnects) {
    const Outcome run = launch("XAUTHORITY=/nonexistent xdpyinfo >/dev/null 2>&1 &&\n"
                               "    echo 'connected without the cookie'\n"
                               "xdpyinfo >/dev/null && echo 'connected with it'\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "connected with it\n");
}

TEST(RunOnOwnDisplayTest, TheProgramsStatusIsTheStatusAndTheServerGoesWithIt) {
    const Outcome run = launch("echo \"$DISPLAY\"\nexit 7\n");
    EXPECT_EQ(run.status, 7) << run.output;
    ASSERT_FALSE(run.output.empty());
    const std::string display = run.output.substr(0, run.output.find('\n'));
    // Nothing answers on that display any more.
    const std::string probe = "DISPLAY='" + display + "' xdpyinfo >/dev/null 2>&1";
    EXPECT_NE(std::system(probe.c_str()), 0) << display;
}

TEST(RunOnOwnDisplayTest, ProgramsStartedAtOnceGetDisplaysOfTheirOwn) {
    const std::string script = "echo \"$DISPLAY\"\nsleep 1\nxdpyinfo >/dev/null\n";
    std::array<std::future<Outcome>, 4> runs;
    for (auto& run : runs) {
        run = std::async(std::launch::async, [&script] { return launch(script); });
    }
    std::set<std::string> displays;
    for (auto& run : runs) {
        const Outcome outcome = run.get();
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        displays.insert(outcome.output);
    }
    EXPECT_EQ(displays.size(), runs.size());
}

TEST(RunOnOwnDisplayTest, ListingTheTestsStartsNoServer) {
    const Outcome run = launch("echo \"display ${DISPLAY:-}\"\n", "--gtest_list_tests");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "display " + outerDisplay() + "\n");
}

} // namespace
